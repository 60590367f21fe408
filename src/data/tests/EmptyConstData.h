#pragma once
// A constant dictionary that holds nothing: every reader gets its default. The tests' own
// dictionaries derive from it and answer only the collections they fill: the value readers look
// into those collections, as the real dictionary's do.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ConstDict.h"

namespace qx::data::test {

class EmptyConstData : public IConstData {
  public:
    const std::string& Get(int32_t) override { return empty_; }
    std::shared_ptr<StringList> GetStringList(int32_t) override { return nullptr; }
    const std::string* GetStringListValue(int32_t, int32_t) override { return nullptr; }
    std::shared_ptr<StringDict> GetStringDict(int32_t) override { return nullptr; }
    const std::string* GetStringDictValue(int32_t id, int32_t key) override {
        auto map = GetStringDict(id);
        if (!map) return nullptr;
        auto at = map->find(key);
        return at == map->end() ? nullptr : &at->second;
    }
    std::shared_ptr<I32List> GetI32List(int32_t) override { return nullptr; }
    int32_t GetI32ListValue(int32_t, int32_t, int32_t d) override { return d; }
    std::shared_ptr<I32Dict> GetI32Dict(int32_t) override { return nullptr; }
    int32_t GetI32DictValue(int32_t id, int32_t key, int32_t d) override {
        auto map = GetI32Dict(id);
        if (!map) return d;
        auto at = map->find(key);
        return at == map->end() ? d : at->second;
    }
    std::shared_ptr<I64Dict> GetI64Dict(int32_t) override { return nullptr; }
    int64_t GetI64DictValue(int32_t, int32_t, int64_t d) override { return d; }
    int32_t GetI32(int32_t, int32_t d) override { return d; }

  protected:
    std::string empty_;
};

}  // namespace qx::data::test
