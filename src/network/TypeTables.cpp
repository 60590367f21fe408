/*
 * Turns type ids and class names into records, and records into JSON. A table read through the
 * loader maps a 16-bit id to an item with a class name; the name is looked up in the built-in
 * registries, then in the added ones, and the class found makes an empty record. The two managers
 * share that look-up and the JSON reader. The response manager guards its table with a mutex and
 * needs Load or SetData before a look-up, while the request manager loads on first use and takes
 * no lock.
 */
#include "network/TypeTables.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/Exception.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "netframework/NetFrameworkRegistry.h"
#include "netrecords/NetworkRegistry.h"
#include "netrecords/QXRequestWrapData.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "protocol/ProtocolRegistry.h"
#include "thrift/Members.h"
#include "thrift/Protocol.h"
#include "utility/QXJsonRecord.h"

namespace qx {
namespace {

// The added registries and the table loader, both under one mutex. A static reset empties both, so
// registries have to be added and the loader set again after it. The reset callback captures this,
// so the object must keep its address, which the function-local static in classState gives it.
struct ClassState {
    std::mutex mutex;
    std::vector<const thrift::RecordRegistry*> extra;
    NetTables::Loader loader;
    ClassState() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            extra.clear();
            loader = nullptr;
        });
    }
};

ClassState& classState() {
    static ClassState s;
    return s;
}

// The order is a precedence: Find takes the first match, so a name present in two registries
// resolves to the earlier one.
const std::vector<const thrift::RecordRegistry*>& BuiltIn() {
    static const std::vector<const thrift::RecordRegistry*> registries = {
        &com::tolvo::messages::ProtocolRegistry(), &com::tolvo::messages::NetworkRegistry(),
        &com::vantrel::framework::messages::NetFrameworkRegistry()};
    return registries;
}

// Declared ahead because the two functions recurse into each other: a struct value inside a record
// is itself written by RecordJson.
nlohmann::ordered_json RecordJson(const thrift::Record& record);

nlohmann::ordered_json ValueJson(const thrift::ValueRef& value) {
    using thrift::Kind;
    const auto& type = value.Type();
    switch (type.kind) {
        case Kind::Bool:
            // A value that yields no integer is written as false here, and as 0 for the number
            // kinds below.
            return value.Integer().value_or(0) != 0;
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64:
        case Kind::Enum:
            // Enums share this path, so they are written as their number and not as a name.
            return value.Integer().value_or(0);
        case Kind::Double:
            return value.Double().value_or(0.0);
        case Kind::String:
        case Kind::Binary: {
            const auto* text = value.Text();
            return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
        }
        case Kind::Struct: {
            const auto* nested = value.GetRecord();
            return nested ? RecordJson(*nested) : nlohmann::ordered_json();
        }
        case Kind::List:
        case Kind::Set: {
            // Null and empty stay distinct: a null list becomes null, an empty one []. A type
            // without an isNull test goes straight to the walk.
            if (type.isNull && type.isNull(value.Slot())) return nullptr;
            auto out = nlohmann::ordered_json::array();
            value.ForEach([&](const thrift::ValueRef*, const thrift::ValueRef& e) {
                out.push_back(ValueJson(e));
            });
            return out;
        }
        case Kind::Map: {
            if (type.isNull && type.isNull(value.Slot())) return nullptr;
            auto out = nlohmann::ordered_json::object();
            value.ForEach([&](const thrift::ValueRef* key, const thrift::ValueRef& v) {
                const auto k = ValueJson(*key);
                // JSON member names must be text. A text key is used as it is, since dump() would
                // add quotes to it; any other key is dumped, so the integer 5 becomes the name
                // "5".
                out[k.is_string() ? k.get<std::string>() : k.dump()] = ValueJson(v);
            });
            return out;
        }
    }
    return nullptr;
}

nlohmann::ordered_json RecordJson(const thrift::Record& record) {
    auto out = nlohmann::ordered_json::object();
    // The member tables read through a mutable reference; nothing here writes.
    auto& r = const_cast<thrift::Record&>(record);
    for (const auto& field : record.GetInfo().Fields()) {
        // An unset field leaves no member at all, unlike a set field whose value is null. Maps
        // keyed by records have no text form for their keys and are skipped here, before ValueJson
        // could meet them.
        if (!field.IsSet(record) || field.type->recordKeys) continue;
        out[field.propertyName] = ValueJson(thrift::ValueRef(r, field));
    }
    return out;
}

// Null means that no loader is set or that it has no such table. Whatever the loader or
// Deserialize raises passes through to the manager's Load, which logs it.
template <class Root>
std::shared_ptr<Root> ReadTable(const std::string& name) {
    auto bytes = NetTables::Read(name);
    if (!bytes) return nullptr;
    auto root = std::make_shared<Root>();
    thrift::Deserialize(*root, bytes->data(), bytes->size());
    return root;
}

// Reads in two steps: the outer text gives a type id and an inner JSON text, then the id picks the
// class through the manager's table and the inner text is read as that class. An empty result, an
// unknown id or a missing inner text gives null without a log entry; an unknown class raises, and
// the handler below logs it and answers null.
template <class Wrapper, class Manager>
std::shared_ptr<Wrapper> JsonToWrapper(const std::string& text, Manager& manager) {
    try {
        const auto wrap = utility::RecordFromJson<com::tolvo::messages::QXRequestWrapData>(text);
        if (!wrap) return nullptr;
        const auto item = manager.GetItem(wrap->get_RequestType());
        if (!item) return nullptr;
        const std::string clsName = item->get_ClsName().value_or(std::string());
        const auto* cls = RecordClasses::Find(clsName);
        if (!cls) throw InvalidOperationException("Could not load type '" + clsName + "'.");
        const auto& inner = wrap->get_Request();
        if (!inner) return nullptr;
        auto record = utility::RecordFromJson(*inner, *cls);
        if (!record) return nullptr;
        // The JSON reader leaves a required text, record or list unset when the text lacks it; such
        // a record cannot be framed, nor read by a handler that takes its required members as
        // there. Writing it tells (and raises).
        (void)thrift::Serialize(*record);
        auto rw = std::make_shared<Wrapper>();
        // Each branch names members that only one wrapper type has, so the choice must be made at
        // compile time; with a plain if neither instantiation would compile.
        if constexpr (std::is_same_v<Wrapper, RequestWrapper>) {
            rw->requestType = wrap->get_RequestType();
            rw->request = std::move(record);
        } else {
            // The outer record is the same for both directions, so a response's id is read from
            // its RequestType too.
            rw->responseType = wrap->get_RequestType();
            rw->response = std::move(record);
        }
        return rw;
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

}  // namespace

// Registries are compared by address, so adding one twice changes nothing. Only the pointer is
// kept: the registry must stay alive until a static reset clears the list.
void RecordClasses::Add(const thrift::RecordRegistry& registry) {
    auto& s = classState();
    std::lock_guard lock(s.mutex);
    if (std::find(s.extra.begin(), s.extra.end(), &registry) == s.extra.end())
        s.extra.push_back(&registry);
}

const thrift::RecordInfo* RecordClasses::Find(std::string_view fullName) {
    for (const auto* r : BuiltIn())
        if (const auto* info = r->Find(fullName)) return info;
    // The field-less heartbeat and error records also exist without a namespace, in the same
    // form; tables may name them that way.
    if (!fullName.empty() && fullName.find('.') == std::string_view::npos) {
        const std::string framework = "com.vantrel.framework.messages." + std::string(fullName);
        if (const auto* info =
                com::vantrel::framework::messages::NetFrameworkRegistry().Find(framework))
            return info;
    }
    // Added registries come last and so cannot replace a built-in class. Their Find runs with the
    // mutex held, so it must not call back into RecordClasses.
    auto& s = classState();
    std::lock_guard lock(s.mutex);
    for (const auto* r : s.extra)
        if (const auto* info = r->Find(fullName)) return info;
    return nullptr;
}

TBasePtr RecordClasses::Create(std::string_view fullName) {
    const auto* info = Find(fullName);
    return info ? info->create() : nullptr;
}

void NetTables::SetLoader(Loader loader) {
    auto& s = classState();
    std::lock_guard lock(s.mutex);
    s.loader = std::move(loader);
}

// The loader is copied under the lock and called outside it. It may therefore look up classes or
// set another loader without a deadlock, and a slow read does not hold up other look-ups.
std::optional<std::string> NetTables::Read(const std::string& name) {
    Loader loader;
    {
        auto& s = classState();
        std::lock_guard lock(s.mutex);
        loader = s.loader;
    }
    if (!loader) return std::nullopt;
    return loader(name);
}

// Without arguments dump() writes no whitespace; it raises when a text is not valid UTF-8.
std::string RecordToJson(const thrift::Record& record) { return RecordJson(record).dump(); }

// ----- responses -----

void ResponseProtocolManager::Load() {
    std::shared_ptr<ItemList> data;
    try {
        data = ReadTable<ItemList>("ResponseItemList");
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // Also reached after a failed or absent read, so a table from an earlier load does not stay in
    // use.
    SetData(std::move(data));
}

void ResponseProtocolManager::SetData(std::shared_ptr<ItemList> data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
    loaded_ = true;
}

// The caller gets a share of the table, so it can go on reading outside the lock while SetData
// puts another in place.
std::shared_ptr<ResponseProtocolManager::ItemList> ResponseProtocolManager::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

// Works on one table throughout, even if it is replaced meanwhile. Nothing is loaded here: before
// Load or SetData every id is unknown.
std::shared_ptr<ResponseProtocolManager::Item> ResponseProtocolManager::GetItem(int16_t id) const {
    auto data = Data();
    if (!data || !data->get_Items()) return nullptr;
    const auto& items = *data->get_Items();
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

const thrift::RecordInfo* ResponseProtocolManager::FindClass(int16_t id) const {
    auto item = GetItem(id);
    if (!item || !item->get_ClsName()) return nullptr;
    return RecordClasses::Find(*item->get_ClsName());
}

TBasePtr ResponseProtocolManager::InstanceProtocol(int16_t id) const {
    auto item = GetItem(id);
    if (!item) {
        XLogger::LogErrorFormat("Response Protocol Error Id [{0}]", id);
        return nullptr;
    }
    try {
        // InstanceClass raises for a class that no registry knows; the handler below turns that
        // into a log entry and null, so callers have only null to test for.
        return InstanceClass(item->get_ClsName().value_or(std::string()));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

// The second argument is accepted and ignored. Unlike RecordClasses::Create, an unknown name
// raises here.
TBasePtr ResponseProtocolManager::InstanceClass(const std::string& clsName, const std::string&) {
    auto record = RecordClasses::Create(clsName);
    if (!record) throw InvalidOperationException("Could not load type '" + clsName + "'.");
    return record;
}

ResponseWrapperPtr ResponseProtocolManager::Json2Response(const std::string& text) {
    return JsonToWrapper<ResponseWrapper>(text, Instance());
}

void ResponseProtocolManager::OnSingletonRelease() {
    QXSingleton<ResponseProtocolManager>::OnSingletonRelease();
    SetData(nullptr);
}

// ----- requests -----

void RequestProtocolManager::Load() {
    std::shared_ptr<ItemList> data;
    try {
        data = ReadTable<ItemList>("RequestItemList");
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    SetData(std::move(data));
}

// A null table counts as loaded too, so GetItem does not repeat a failed load on each call.
void RequestProtocolManager::SetData(std::shared_ptr<ItemList> data) {
    data_ = std::move(data);
    loaded_ = true;
}

std::shared_ptr<RequestProtocolManager::Item> RequestProtocolManager::GetItem(int16_t id) {
    if (!loaded_) Load();
    if (!data_ || !data_->get_Items()) return nullptr;
    const auto& items = *data_->get_Items();
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

const thrift::RecordInfo* RequestProtocolManager::FindClass(int16_t id) {
    auto item = GetItem(id);
    if (!item || !item->get_ClsName()) return nullptr;
    return RecordClasses::Find(*item->get_ClsName());
}

TBasePtr RequestProtocolManager::InstanceProtocol(int16_t id) {
    try {
        auto item = GetItem(id);
        // An unknown id is answered quietly, where the response manager logs an error.
        if (!item) return nullptr;
        return InstanceClass(item->get_ClsName().value_or(std::string()));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

TBasePtr RequestProtocolManager::InstanceClass(const std::string& clsName, const std::string&) {
    auto record = RecordClasses::Create(clsName);
    if (!record) throw InvalidOperationException("Could not load type '" + clsName + "'.");
    return record;
}

RequestWrapperPtr RequestProtocolManager::Json2Request(const std::string& text) {
    return JsonToWrapper<RequestWrapper>(text, Instance());
}

void RequestProtocolManager::OnSingletonRelease() {
    QXSingleton<RequestProtocolManager>::OnSingletonRelease();
    data_.reset();
    // Clearing the flag makes the next GetItem read the table again.
    loaded_ = false;
}

}  // namespace qx
