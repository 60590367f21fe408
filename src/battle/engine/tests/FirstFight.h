#pragma once
// The tutorial's first fight as the content build wrote it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "battle/engine/loader/FightLoaderSeams.h"
#include "protocol/RpgFightResponse.h"
#include "thrift/Protocol.h"

namespace qx::battle::battletest {

// Null when the content build has not written it.
inline FightScript BuiltFirstFight() {
    const auto path =
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / "FirstRpgFight.bytes";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    auto fight = std::make_shared<msg::RpgFightResponse>();
    thrift::Deserialize(*fight, bytes.data(), bytes.size());
    return fight;
}

}  // namespace qx::battle::battletest
