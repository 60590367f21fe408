/*
 * Builds thrift records from JSON text by walking the parsed document beside the field
 * descriptions of the record type. RecordFromJson makes a new record: it leaves the target type in
 * a thread-local, runs the converter, and from_json picks the type up there. FillRecordFromJson
 * parses strictly and writes into a record the caller already holds. Both paths meet in
 * FillRecord, which recurses through FillValue and MakeRecord for nested values. A path string
 * travels down with the walk so that an error can name the place it came from.
 */
#include "utility/QXJsonRecord.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "base/Exception.h"
#include "base/JsonInteger.h"
#include "thrift/Members.h"
#include "utility/QXSerialize.h"

namespace qx::utility {
namespace {

using json = nlohmann::ordered_json;
using thrift::Kind;
using thrift::ValueRef;

using WrongValue = FormatException;

// Compares names without regard to case, so a key "userId" matches a property "UserID". The casts
// matter because std::tolower is undefined for a negative char.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

[[noreturn]] void Wrong(const std::string& where, const thrift::TypeDesc& type, const json& value) {
    throw WrongValue(where + ": " + std::string(value.type_name()) + " is not " + type.label);
}

std::shared_ptr<thrift::Record> MakeRecord(const thrift::RecordInfo& info, const json& object,
                                           const std::string& where);
void FillValue(const ValueRef& ref, const json& value, const std::string& where);

// Tells two failures apart: an integer that does not fit int64_t, such as 18446744073709551615, is
// out of range, while a value of another kind goes to Wrong.
int64_t IntegerOf(const thrift::TypeDesc& type, const json& value, const std::string& where) {
    const auto integer = JsonIntegerIf<int64_t>(value);
    if (!integer && value.is_number_integer())
        throw ArgumentOutOfRangeException(where + ": " + value.dump() + " is out of range for " +
                                          type.label);
    if (!integer) Wrong(where, type, value);
    return *integer;
}

// JSON keys are always text, so a map with integer or enum keys needs its key parsed back into a
// number before the entry is made.
ValueRef PutKey(const ValueRef& map, const std::string& key, const std::string& where) {
    const auto& keyType = *map.Type().key;
    std::optional<ValueRef> entry;
    switch (keyType.kind) {
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64:
        case Kind::Enum: {
            std::size_t used = 0;
            long long number = 0;
            try {
                number = std::stoll(key, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // std::stoll stops at the first character it cannot use: "12a" gives used = 2 against
            // a size of 3 and is refused. The empty key needs its own test, since there used and
            // size are both 0.
            if (used != key.size() || key.empty())
                throw WrongValue(where + ": the key '" + key + "' is not a number");
            entry = map.PutInteger(number);
            break;
        }
        case Kind::String:
        case Kind::Binary:
            entry = map.PutText(key);
            break;
        default:
            break;
    }
    // Reached with no entry when the key type is neither integral nor text, or when the map did
    // not take the key.
    if (!entry) throw WrongValue(where + ": the key '" + key + "' does not fit " + keyType.label);
    return *entry;
}

void FillValue(const ValueRef& ref, const json& value, const std::string& where) {
    const auto& type = ref.Type();
    switch (type.kind) {
        case Kind::Bool:
            if (!value.is_boolean()) Wrong(where, type, value);
            ref.SetInteger(value.get<bool>() ? 1 : 0);
            return;
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64:
        case Kind::Enum:
            // The second range check: IntegerOf only ensures that the number fits 64 bits, and
            // SetInteger answers false when the member cannot take it.
            if (!ref.SetInteger(IntegerOf(type, value, where)))
                throw ArgumentOutOfRangeException(where + ": " + value.dump() +
                                                  " is out of range for " + type.label);
            return;
        case Kind::Double:
            // Integers pass too, so 3 is accepted for a double.
            if (!value.is_number()) Wrong(where, type, value);
            ref.SetDouble(value.get<double>());
            return;
        case Kind::String:
        case Kind::Binary:
            if (!value.is_string()) Wrong(where, type, value);
            ref.SetText(value.get<std::string>());
            return;
        case Kind::Struct:
            if (!value.is_object()) Wrong(where, type, value);
            // A nested object replaces the member with a fresh record and is not merged into the
            // old one: members it leaves out get what create() gives them.
            ref.SetRecord(MakeRecord(type.record(), value, where));
            return;
        case Kind::List:
        case Kind::Set: {
            if (!value.is_array()) Wrong(where, type, value);
            // Runs before the loop and so for [] as well: an empty array still acts on the member,
            // unlike an absent one.
            ref.MakeEmpty();
            const auto& element = *type.element;
            std::size_t index = 0;
            for (const auto& item : value) {
                const std::string at = where + "[" + std::to_string(index++) + "]";
                if (element.kind == Kind::Bool) {
                    if (!item.is_boolean()) Wrong(at, element, item);
                    ref.AppendBool(item.get<bool>());
                } else if (element.kind == Kind::Struct) {
                    if (!item.is_object()) Wrong(at, element, item);
                    ref.AppendRecord(MakeRecord(element.record(), item, at));
                } else if (auto slot = ref.Append()) {
                    FillValue(*slot, item, at);
                }
            }
            return;
        }
        case Kind::Map:
            // A map keyed by records is refused even for {}, as a JSON object has only text keys.
            if (!value.is_object() || type.recordKeys) Wrong(where, type, value);
            ref.MakeEmpty();
            for (auto it = value.begin(); it != value.end(); ++it) {
                const std::string at = where + "[" + it.key() + "]";
                FillValue(PutKey(ref, it.key(), at), it.value(), at);
            }
            return;
    }
}

// Keys that match no field are ignored. Members are written as the walk goes, so those before a
// bad value are already set when it throws.
void FillRecord(thrift::Record& record, const json& object, const std::string& where) {
    const auto& info = record.GetInfo();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A null leaves the member as it is, like a member the text leaves out.
        if (it.value().is_null()) continue;
        for (const auto& field : info.Fields()) {
            if (!SameName(field.propertyName, it.key())) continue;
            // The root has an empty path, so a top-level member reads "a" and not ".a"; deeper
            // ones read like "a.b[2]".
            FillValue(ValueRef(record, field), it.value(),
                      where.empty() ? it.key() : where + "." + it.key());
            break;
        }
    }
}

std::shared_ptr<thrift::Record> MakeRecord(const thrift::RecordInfo& info, const json& object,
                                           const std::string& where) {
    auto record = info.create();
    FillRecord(*record, object, where);
    return record;
}

// The type being converted; the converter's steps only hand from_json the document.
thread_local const thrift::RecordInfo* converting = nullptr;

}  // namespace

// One step of the converter: the document as a record of the type being converted; throws for a
// document that is no object or holds a value of another kind than its property.
struct ConvertedRecord {
    // Gives the converter one compile-time type to ask for, whatever record type is chosen at run
    // time.
    std::shared_ptr<thrift::Record> record;
};

// The JSON library finds this by argument-dependent lookup, so its name, signature and namespace
// must stay. `converting` must be set before it runs.
void from_json(const json& document, ConvertedRecord& out) {
    const thrift::RecordInfo& type = *converting;
    if (!document.is_object())
        throw WrongValue(std::string("a ") + document.type_name() + " is not " + type.name);
    out.record = MakeRecord(type, document, "");
}

std::shared_ptr<thrift::Record> RecordFromJson(const std::string& text,
                                               const thrift::RecordInfo& type, bool quoteText) {
    // Puts the previous type back on every way out, exceptions included, so a nested conversion on
    // the same thread does not disturb the outer one. `outer` is initialised before the
    // constructor body overwrites `converting`.
    struct Converting {
        const thrift::RecordInfo* outer = converting;
        explicit Converting(const thrift::RecordInfo& t) { converting = &t; }
        ~Converting() { converting = outer; }
    } scope(type);
    // The strict reader, the lenient one (comments allowed), then both over the text without
    // its comment lines; each failing step is logged.
    auto converted = quoteText
                         ? Serialize::JSON::ToObject<ConvertedRecord>(text)
                         : Serialize::JSON::ToObjectWithheld<ConvertedRecord>(text, type.name);
    // Null tells the caller that the converter produced no record.
    return converted ? converted->record : nullptr;
}

// Members that are absent or null in the text keep their present values.
void FillRecordFromJson(thrift::Record& record, const std::string& text) {
    const auto document = Serialize::JSON::ParseStrict(text);
    if (!document.is_object())
        throw WrongValue(std::string("a ") + document.type_name() + " is not " +
                         record.GetInfo().name);
    FillRecord(record, document, "");
}

}  // namespace qx::utility
