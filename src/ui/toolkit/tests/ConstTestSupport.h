#pragma once
// Constants for toolkit tests: a version manager without tables, so the dictionary holds only
// what the test gives it.
#include <memory>
#include <string>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"

namespace qx::toolkittest {

struct NoTables : IVersionManager {
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                      const thrift::RecordInfo&) override {
        return nullptr;
    }
};

inline void UseConstants(std::shared_ptr<com::tolvo::messages::ConstStringDict> dict) {
    auto versions = std::make_shared<NoTables>();
    IVersionManager::SetProvider([versions] { return versions; });
    ConstDict::Instance().data = std::move(dict);
}

}  // namespace qx::toolkittest
