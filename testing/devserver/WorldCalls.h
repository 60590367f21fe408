#pragma once
// A feature world called the way the login road calls it, for tests: one request as a client
// sends it, the records the world answers, and one of them read back.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/WarningResponse.h"
#include "testing/devserver/FeatureWorld.h"
#include "thrift/Protocol.h"

namespace qx::devserver {

using WorldRecords = std::vector<std::pair<int16_t, std::string>>;

// Whether `world` read `request` (type `type`) from `role`; what it answered is appended to `got`.
inline bool AskWorld(FeatureWorld& world, const std::string& role, int16_t type,
                     const thrift::Record& request, WorldRecords& got) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(request);
    return world.OnRequest(role, parsed, [&got](const WorldRecords& records) {
        got.insert(got.end(), records.begin(), records.end());
    });
}

// The first answered record of `type`, decoded; null when there is none.
template <class T>
std::shared_ptr<T> FindRecord(const WorldRecords& got, int16_t type) {
    for (const auto& [t, bytes] : got)
        if (t == type) {
            auto r = std::make_shared<T>();
            thrift::Deserialize(*r, bytes.data(), bytes.size());
            return r;
        }
    return nullptr;
}

// The text of the first warning (27) answered; empty when there is none.
inline std::string WarningText(const WorldRecords& got) {
    auto w = FindRecord<com::tolvo::messages::WarningResponse>(got, 27);
    return w ? w->get_WarningContent().value_or("") : std::string();
}

// The answered records' types, in order.
inline std::vector<int16_t> RecordTypes(const WorldRecords& got) {
    std::vector<int16_t> out;
    for (const auto& r : got) out.push_back(r.first);
    return out;
}

}  // namespace qx::devserver
