#pragma once
// Record classes by full name, the table source, and the request and response type tables that
// map a 16-bit type id to a record class.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/QXSingleton.h"
#include "network/Wrappers.h"
#include "thrift/RecordInfo.h"
#include "thrift/RecordRegistry.h"

namespace com::tolvo::messages {
class RequestItem;
class RequestItemList;
class ResponseItem;
class ResponseItemList;
}  // namespace com::tolvo::messages

namespace qx {

// Every record class the client knows: the protocol records, the transport's own, and any
// registry added (tests add theirs).
struct RecordClasses {
    static void Add(const thrift::RecordRegistry& registry);
    static const thrift::RecordInfo* Find(std::string_view fullName);
    static TBasePtr Create(std::string_view fullName);
};

// Where the transport's configuration tables come from: the bytes of the table's root record in
// the binary protocol, found by the root record's type name; none when absent. The table-loading
// service sets it at start-up.
struct NetTables {
    using Loader = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetLoader(Loader loader);
    static std::optional<std::string> Read(const std::string& name);
};

// The record as compact JSON, the form utility::RecordFromJson reads: one member per set field,
// named by its property, in declaration order; a null text, record or container as null; map keys
// as text. Maps keyed by records are left out.
std::string RecordToJson(const thrift::Record& record);

class ResponseProtocolManager : public QXSingleton<ResponseProtocolManager> {
  public:
    using ItemList = com::tolvo::messages::ResponseItemList;
    using Item = com::tolvo::messages::ResponseItem;
    // Reads "ResponseItemList" through NetTables. A failing table is logged and leaves no data.
    void Load();
    void SetData(std::shared_ptr<ItemList> data);
    std::shared_ptr<ItemList> Data() const;
    std::shared_ptr<Item> GetItem(int16_t id) const;
    // The class the table names for the id, or null.
    const thrift::RecordInfo* FindClass(int16_t id) const;
    // A new empty record of the named class; logs and answers null for an unknown id.
    TBasePtr InstanceProtocol(int16_t id) const;
    static ResponseWrapperPtr Json2Response(const std::string& text);
    static TBasePtr InstanceClass(const std::string& clsName, const std::string& assemblyName = {});
    void OnSingletonRelease() override;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<ItemList> data_;
    bool loaded_ = false;
};

class RequestProtocolManager : public QXSingleton<RequestProtocolManager> {
  public:
    using ItemList = com::tolvo::messages::RequestItemList;
    using Item = com::tolvo::messages::RequestItem;
    void Load();
    void SetData(std::shared_ptr<ItemList> data);
    std::shared_ptr<Item> GetItem(int16_t id);
    const thrift::RecordInfo* FindClass(int16_t id);
    TBasePtr InstanceProtocol(int16_t id);
    static RequestWrapperPtr Json2Request(const std::string& text);
    static TBasePtr InstanceClass(const std::string& clsName, const std::string& assemblyName = {});
    void OnSingletonRelease() override;

  private:
    std::shared_ptr<ItemList> data_;
    bool loaded_ = false;
};

}  // namespace qx
