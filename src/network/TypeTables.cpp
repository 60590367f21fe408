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

namespace qx {
namespace {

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

const std::vector<const thrift::RecordRegistry*>& BuiltIn() {
    static const std::vector<const thrift::RecordRegistry*> registries = {
        &com::tolvo::messages::ProtocolRegistry(), &com::tolvo::messages::NetworkRegistry(),
        &com::vantrel::framework::messages::NetFrameworkRegistry()};
    return registries;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const thrift::FieldInfo* FindMember(const thrift::RecordInfo& info, std::string_view name) {
    if (const auto* f = info.FindProperty(name)) return f;
    for (const auto& f : info.Fields())
        if (EqualsIgnoreCase(f.propertyName, name)) return &f;
    return nullptr;
}

// Writes a JSON value in the binary protocol as the declared type, so that containers (which the
// member tables cannot grow) are read by the record's own reader.
void WriteJson(thrift::TProtocol& out, const thrift::TypeDesc& type, const nlohmann::json& value);

void WriteJsonStruct(thrift::TProtocol& out, const thrift::RecordInfo& info,
                     const nlohmann::json& object) {
    if (!object.is_object()) throw FormatException("a record is read from a JSON object");
    out.writeStructBegin(info.name);
    std::vector<const thrift::FieldInfo*> written;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto* field = FindMember(info, it.key());
        if (!field || it.value().is_null()) continue;
        out.writeFieldBegin(field->wireName,
                            static_cast<thrift::TType>(thrift::WireType(field->type->kind)),
                            field->id);
        WriteJson(out, *field->type, it.value());
        out.writeFieldEnd();
        written.push_back(field);
    }
    // A required member left out keeps its default, as on a record filled member by member; a
    // text, record or container has no default that the wire can carry.
    for (const auto& field : info.Fields()) {
        if (!field.required || std::find(written.begin(), written.end(), &field) != written.end())
            continue;
        if (thrift::IntegerWidth(field.type->kind) == 0 && field.type->kind != thrift::Kind::Double)
            throw FormatException(std::string("required field ") + field.propertyName + " not set");
        out.writeFieldBegin(field.wireName,
                            static_cast<thrift::TType>(thrift::WireType(field.type->kind)),
                            field.id);
        WriteJson(
            out, *field.type,
            field.type->kind == thrift::Kind::Double ? nlohmann::json(0.0) : nlohmann::json(0));
        out.writeFieldEnd();
    }
    out.writeFieldStop();
    out.writeStructEnd();
}

int64_t JsonInteger(const nlohmann::json& value, thrift::Kind kind) {
    int64_t v = 0;
    if (value.is_boolean())
        v = value.get<bool>() ? 1 : 0;
    else if (value.is_number_integer()) {
        // An unsigned number past 63 bits would come back negative from get<int64_t>.
        const auto in = JsonIntegerIf<int64_t>(value);
        if (!in) throw ArgumentOutOfRangeException("Value was either too large or too small.");
        v = *in;
    } else if (value.is_string())
        v = std::stoll(value.get<std::string>());
    else
        throw FormatException("not an integer");
    const int width = thrift::IntegerWidth(kind);
    if (width > 0 && width < 8) {
        const int64_t limit = int64_t(1) << (width * 8 - 1);
        if (v < -limit || v >= limit)
            throw ArgumentOutOfRangeException("Value was either too large or too small.");
    }
    return v;
}

void WriteJson(thrift::TProtocol& out, const thrift::TypeDesc& type, const nlohmann::json& value) {
    using thrift::Kind;
    const auto wire = [](const thrift::TypeDesc& t) {
        return static_cast<thrift::TType>(thrift::WireType(t.kind));
    };
    switch (type.kind) {
        case Kind::Bool:
            out.writeBool(JsonInteger(value, Kind::Bool) != 0);
            break;
        case Kind::Byte:
            out.writeByte(static_cast<int8_t>(JsonInteger(value, Kind::Byte)));
            break;
        case Kind::I16:
            out.writeI16(static_cast<int16_t>(JsonInteger(value, Kind::I16)));
            break;
        case Kind::I32:
        case Kind::Enum:
            out.writeI32(static_cast<int32_t>(JsonInteger(value, Kind::I32)));
            break;
        case Kind::I64:
            out.writeI64(JsonInteger(value, Kind::I64));
            break;
        case Kind::Double:
            out.writeDouble(value.get<double>());
            break;
        case Kind::String:
        case Kind::Binary:
            out.writeString(value.get<std::string>());
            break;
        case Kind::Struct:
            WriteJsonStruct(out, type.record(), value);
            break;
        case Kind::List:
        case Kind::Set: {
            if (!value.is_array()) throw FormatException("a list is read from a JSON array");
            if (type.kind == Kind::List)
                out.writeListBegin(wire(*type.element), static_cast<uint32_t>(value.size()));
            else
                out.writeSetBegin(wire(*type.element), static_cast<uint32_t>(value.size()));
            for (const auto& e : value) WriteJson(out, *type.element, e);
            if (type.kind == Kind::List)
                out.writeListEnd();
            else
                out.writeSetEnd();
            break;
        }
        case Kind::Map: {
            if (!value.is_object()) throw FormatException("a map is read from a JSON object");
            if (type.recordKeys)
                throw NotSupportedException("maps keyed by records are not read from JSON");
            out.writeMapBegin(wire(*type.key), wire(*type.element),
                              static_cast<uint32_t>(value.size()));
            for (auto it = value.begin(); it != value.end(); ++it) {
                WriteJson(out, *type.key, nlohmann::json(it.key()));
                WriteJson(out, *type.element, it.value());
            }
            out.writeMapEnd();
            break;
        }
    }
}

// A container member: written as a one-field record and read back by the record's own reader
// into a fresh record, whose field is then copied over.
void FillContainer(thrift::Record& record, const thrift::FieldInfo& field,
                   const nlohmann::json& value) {
    const auto& info = record.GetInfo();
    auto temp = info.create();
    if (!value.is_null()) {
        auto out = thrift::BinaryProtocol::Writer();
        out->writeStructBegin(info.name);
        out->writeFieldBegin(field.wireName,
                             static_cast<thrift::TType>(thrift::WireType(field.type->kind)),
                             field.id);
        WriteJson(*out, *field.type, value);
        out->writeFieldEnd();
        out->writeFieldStop();
        out->writeStructEnd();
        const std::string bytes = out->Written();
        try {
            thrift::Deserialize(*temp, bytes.data(), bytes.size());
        } catch (const thrift::TProtocolException& e) {
            // The one-field record lacks the record's other required fields; the member itself
            // was read when its value is there.
            if (std::string(e.what()).rfind("required field", 0) != 0) throw;
        }
        if (field.type->isNull && field.type->isNull(field.Get(*temp)))
            throw FormatException(std::string("member ") + field.propertyName +
                                  " could not be read");
    }
    field.Set(record, field.Get(*temp));
}

nlohmann::ordered_json RecordJson(const thrift::Record& record);

nlohmann::ordered_json ValueJson(const thrift::ValueRef& value) {
    using thrift::Kind;
    const auto& type = value.Type();
    switch (type.kind) {
        case Kind::Bool:
            return value.Integer().value_or(0) != 0;
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64:
        case Kind::Enum:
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
        if (!field.IsSet(record) || field.type->recordKeys) continue;
        out[field.propertyName] = ValueJson(thrift::ValueRef(r, field));
    }
    return out;
}

void Fill(thrift::Record& record, const nlohmann::json& object) {
    if (!object.is_object()) throw FormatException("a record is read from a JSON object");
    const auto& info = record.GetInfo();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto* field = FindMember(info, it.key());
        if (!field) continue;
        auto ref = thrift::Property(record, field->propertyName);
        if (!ref) continue;
        const auto& value = it.value();
        using thrift::Kind;
        switch (ref->GetKind()) {
            case Kind::Bool:
                if (value.is_boolean())
                    ref->SetInteger(value.get<bool>() ? 1 : 0);
                else if (value.is_number_integer())
                    ref->SetInteger(value.get<int64_t>() != 0);
                break;
            case Kind::Byte:
            case Kind::I16:
            case Kind::I32:
            case Kind::I64:
            case Kind::Enum:
                if (value.is_number_integer()) {
                    const auto in = JsonIntegerIf<int64_t>(value);
                    if (!in || !ref->SetInteger(*in))
                        throw ArgumentOutOfRangeException(
                            "Value was either too large or too small for " + it.key());
                }
                break;
            case Kind::Double:
                if (value.is_number()) ref->SetDouble(value.get<double>());
                break;
            case Kind::String:
            case Kind::Binary:
                if (value.is_null())
                    ref->SetText(std::nullopt);
                else if (value.is_string())
                    ref->SetText(value.get<std::string>());
                break;
            case Kind::Struct: {
                if (value.is_null()) {
                    ref->SetRecord(nullptr);
                } else {
                    auto nested = field->type->record().create();
                    Fill(*nested, value);
                    ref->SetRecord(std::move(nested));
                }
                break;
            }
            default:
                FillContainer(record, *field, value);
                break;
        }
    }
}

template <class Root>
std::shared_ptr<Root> ReadTable(const std::string& name) {
    auto bytes = NetTables::Read(name);
    if (!bytes) return nullptr;
    auto root = std::make_shared<Root>();
    thrift::Deserialize(*root, bytes->data(), bytes->size());
    return root;
}

template <class Wrapper, class Manager>
std::shared_ptr<Wrapper> JsonToWrapper(const std::string& text, Manager& manager) {
    try {
        com::tolvo::messages::QXRequestWrapData wrap;
        Fill(wrap, nlohmann::json::parse(text));
        const auto item = manager.GetItem(wrap.get_RequestType());
        if (!item) return nullptr;
        const std::string clsName = item->get_ClsName().value_or(std::string());
        const auto* cls = RecordClasses::Find(clsName);
        if (!cls) throw InvalidOperationException("Could not load type '" + clsName + "'.");
        const auto& inner = wrap.get_Request();
        if (!inner) return nullptr;
        auto record = cls->create();
        if (!record) return nullptr;
        Fill(*record, nlohmann::json::parse(*inner));
        auto rw = std::make_shared<Wrapper>();
        if constexpr (std::is_same_v<Wrapper, RequestWrapper>) {
            rw->requestType = wrap.get_RequestType();
            rw->request = std::move(record);
        } else {
            rw->responseType = wrap.get_RequestType();
            rw->response = std::move(record);
        }
        return rw;
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

}  // namespace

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

std::string RecordToJson(const thrift::Record& record) { return RecordJson(record).dump(); }

void FillRecordFromJson(thrift::Record& record, const std::string& jsonText) {
    Fill(record, nlohmann::json::parse(jsonText));
}

// ----- responses -----

void ResponseProtocolManager::Load() {
    std::shared_ptr<ItemList> data;
    try {
        data = ReadTable<ItemList>("ResponseItemList");
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    SetData(std::move(data));
}

void ResponseProtocolManager::SetData(std::shared_ptr<ItemList> data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
    loaded_ = true;
}

std::shared_ptr<ResponseProtocolManager::ItemList> ResponseProtocolManager::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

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
        return InstanceClass(item->get_ClsName().value_or(std::string()));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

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
    loaded_ = false;
}

}  // namespace qx
