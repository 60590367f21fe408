#pragma once
// Shared pieces of the trigger, icon and colour tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "data/tests/EmptyConstData.h"
#include "framework/QXServices.h"

namespace qx::test {

// A constant dictionary of text maps and integer lists held in memory, registered as the service.
class TriggerConsts : public data::test::EmptyConstData {
  public:
    static std::shared_ptr<TriggerConsts> Install() {
        auto consts = std::make_shared<TriggerConsts>();
        QXServices::Instance().Regist<IConstData>(consts);
        return consts;
    }
    std::shared_ptr<StringDict> Dict(int32_t id) {
        auto map = std::make_shared<StringDict>();
        stringDicts.insert_or_assign(id, map);
        return map;
    }
    std::shared_ptr<StringDict> GetStringDict(int32_t id) override {
        auto it = stringDicts.find(id);
        return it == stringDicts.end() ? nullptr : it->second;
    }
    std::shared_ptr<I32List> GetI32List(int32_t id) override {
        auto it = i32Lists.find(id);
        return it == i32Lists.end() ? nullptr : it->second;
    }

    OrderedMap<int32_t, std::shared_ptr<StringDict>> stringDicts;
    OrderedMap<int32_t, std::shared_ptr<I32List>> i32Lists;
};

}  // namespace qx::test
