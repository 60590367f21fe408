#pragma once
// The constant dictionary: switches, numbers, texts, lists and small maps by numeric id, from the
// table "ConstStringDict".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"
#include "tables/ConstStringDict.h"

namespace qx {

using com::tolvo::messages::ConstStringDict;

// Lists and maps handed out are the table's own objects; absent answers are null (or the default).
class IConstData : public IService {
  public:
    using StringList = std::vector<std::string>;
    using StringDict = OrderedMap<int32_t, std::string>;
    using I32List = std::vector<int32_t>;
    using I32Dict = OrderedMap<int32_t, int32_t>;
    using I64Dict = OrderedMap<int32_t, int64_t>;

    virtual const std::string& Get(int32_t id) = 0;
    virtual std::shared_ptr<StringList> GetStringList(int32_t id) = 0;
    virtual const std::string* GetStringListValue(int32_t id, int32_t index) = 0;
    virtual std::shared_ptr<StringDict> GetStringDict(int32_t id) = 0;
    virtual const std::string* GetStringDictValue(int32_t id, int32_t key) = 0;
    virtual std::shared_ptr<I32List> GetI32List(int32_t id) = 0;
    virtual int32_t GetI32ListValue(int32_t id, int32_t index, int32_t defaultValue) = 0;
    virtual std::shared_ptr<I32Dict> GetI32Dict(int32_t id) = 0;
    virtual int32_t GetI32DictValue(int32_t id, int32_t key, int32_t defaultValue) = 0;
    virtual std::shared_ptr<I64Dict> GetI64Dict(int32_t id) = 0;
    virtual int64_t GetI64DictValue(int32_t id, int32_t key, int64_t defaultValue) = 0;
    virtual int32_t GetI32(int32_t id, int32_t defaultValue) = 0;
};

class ConstDict : public QXSingleton<ConstDict>, public IConstData {
  public:
    static constexpr const char* _VersionName = "ConstStringDict";

    void OnSingletonInit() override;
    void OnSingletonReset() override;
    // Reads the table through the version manager; readers see the old root until it is replaced.
    virtual void Load();

    const std::string& Get(int32_t id) override;
    std::shared_ptr<StringList> GetStringList(int32_t id) override;
    const std::string* GetStringListValue(int32_t id, int32_t index) override;
    std::shared_ptr<StringDict> GetStringDict(int32_t id) override;
    const std::string* GetStringDictValue(int32_t id, int32_t key) override;
    std::shared_ptr<I32List> GetI32List(int32_t id) override;
    int32_t GetI32ListValue(int32_t id, int32_t index, int32_t defaultValue) override;
    std::shared_ptr<I32Dict> GetI32Dict(int32_t id) override;
    int32_t GetI32DictValue(int32_t id, int32_t key, int32_t defaultValue) override;
    std::shared_ptr<I64Dict> GetI64Dict(int32_t id) override;
    int64_t GetI64DictValue(int32_t id, int32_t key, int64_t defaultValue) override;
    int32_t GetI32(int32_t id, int32_t defaultValue) override;

    std::shared_ptr<StringList> GetArray(int32_t id) { return GetStringList(id); }
    std::shared_ptr<StringDict> GetDict(int32_t id) { return GetStringDict(id); }

    std::shared_ptr<ConstStringDict> data;

  private:
    // The root, loading it first when there is none; may stay null when the table is missing.
    const ConstStringDict* Root();
};

}  // namespace qx
