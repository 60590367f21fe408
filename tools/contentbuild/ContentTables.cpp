/*
 * Turns JSON table sources into Thrift records and refuses whatever does not fit the record
 * classes. ReadTable parses the text with ParseStrict, looks the root class up in RecordClasses,
 * and fills the record from "fields" through FillRecord and from "rows" through FillRows. Both
 * paths meet in FillValue, which recurses through structs, lists and maps while a path such as
 * "items[2].id" grows for the error message. Faults found on the way are thrown by Fail as
 * ContentError. MakeIndex and TypeTableSource work the other way and build an index record and a
 * table source from what is known. Registries must be added to RecordClasses before a lookup can
 * find their records.
 */
#include "tools/contentbuild/ContentTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

#include "thrift/Members.h"
#include "thrift/Protocol.h"

namespace qx::contentbuild {
namespace {

using json = nlohmann::ordered_json;
using thrift::Kind;
using thrift::ValueRef;

// Where a fault lies: the file and the part of it ("row 3", "fields", or the whole file).
struct Where {
    // Held by reference, so the file name must outlive the Where; callers pass their own parameter
    // on.
    const std::string& file;
    std::string scope;
};

// Empty parts are left out along with their colon. With file "a.json", scope "row 3" and path "id"
// the message starts "a.json: row 3: id: ".
[[noreturn]] void Fail(const Where& where, const std::string& path, const std::string& what) {
    std::string message = where.file;
    if (!where.scope.empty()) message += ": " + where.scope;
    if (!path.empty()) message += ": " + path;
    throw ContentError(message + ": " + what);
}

// Signed and unsigned integers share one wording, because the parser's choice between them means
// nothing to the writer of a table.
std::string JsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a fraction";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

[[noreturn]] void WrongType(const Where& where, const std::string& path,
                            const thrift::TypeDesc& type, const json& value) {
    Fail(where, path, std::string("expected ") + type.label + ", found " + JsonKind(value));
}

// At the top of a record the path is empty and no dot is written: "" and "id" give "id", while
// "items[2]" and "id" give "items[2].id".
std::string Join(const std::string& path, const std::string& member) {
    return path.empty() ? member : path + "." + member;
}

std::string FieldList(const thrift::RecordInfo& info) {
    std::string names;
    for (const auto& f : info.Fields())
        names += (names.empty() ? "" : ", ") + std::string(f.wireName);
    return names.empty() ? "none" : names;
}

// Takes the text as a whole or not at all: "12x" leaves ptr short of the end, a number beyond 64
// bits sets ec, and from_chars accepts neither a leading space nor a plus sign.
std::optional<int64_t> ParseInteger(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Accepts either the name of a value or its number, and answers the number. A type without
// enumValues leaves count at 0, so nothing matches.
std::optional<int32_t> EnumValue(const thrift::TypeDesc& type, const json& value) {
    std::size_t count = 0;
    const thrift::EnumValue* values = type.enumValues ? type.enumValues(&count) : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (value.is_string() && value.get<std::string>() == values[i].name) return values[i].value;
        if (value.is_number_integer() && value.get<int64_t>() == values[i].value)
            return values[i].value;
    }
    return std::nullopt;
}

// Declared ahead because records hold values and values hold records. checkRequired is turned off
// by ReadTable, where a required field may still come from the rows.
void FillRecord(thrift::Record& record, const json& object, const Where& where,
                const std::string& path, bool checkRequired = true);
void FillValue(const ValueRef& ref, const json& value, const Where& where, const std::string& path);

// Builds a nested record or a row. Required fields are checked here, since FillRecord runs with
// its default.
std::shared_ptr<thrift::Record> MakeRecord(const thrift::TypeDesc& type, const json& value,
                                           const Where& where, const std::string& path) {
    if (!value.is_object()) WrongType(where, path, type, value);
    auto record = type.record().create();
    FillRecord(*record, value, where, path);
    return record;
}

// The entry of a map for a key written as a JSON member name.
ValueRef PutKey(const ValueRef& map, const std::string& key, const Where& where,
                const std::string& path) {
    // JSON member names are always text, so the key type decides how the text is read back into a
    // key.
    const thrift::TypeDesc& keyType = *map.Type().key;
    std::optional<ValueRef> entry;
    switch (keyType.kind) {
        case Kind::Bool:
            if (key != "true" && key != "false")
                Fail(where, path, "the key '" + key + "' is not true or false");
            entry = map.PutInteger(key == "true" ? 1 : 0);
            break;
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64: {
            auto number = ParseInteger(key);
            if (!number) Fail(where, path, "the key '" + key + "' is not a decimal integer");
            entry = map.PutInteger(*number);
            // An empty entry here means that the number was read but does not fit the narrower key
            // type.
            if (!entry)
                Fail(where, path,
                     "the key " + key + " is out of range for " + thrift::KindName(keyType.kind));
            break;
        }
        case Kind::Enum: {
            // The text is tried as a value's name first and as a number second. Text that is
            // neither becomes INT64_MIN, which lies outside the int32_t range that EnumValue
            // answers in, so it ends as no value.
            auto number = EnumValue(keyType, json(key));
            if (!number) number = EnumValue(keyType, json(ParseInteger(key).value_or(INT64_MIN)));
            if (!number)
                Fail(where, path, "the key '" + key + "' names no value of " + keyType.label);
            entry = map.PutInteger(*number);
            break;
        }
        case Kind::Double: {
            std::istringstream in(key);
            double number = 0;
            // Reading must succeed and also reach the end of the text: "1.5" does, while "1.5 "
            // stops at the space and is refused.
            if (!(in >> number) || !in.eof())
                Fail(where, path, "the key '" + key + "' is not a number");
            entry = map.PutDouble(number);
            break;
        }
        case Kind::String:
        case Kind::Binary:
            entry = map.PutText(key);
            break;
        // Structs, lists, sets and maps as keys end here.
        default:
            Fail(where, path,
                 std::string("maps keyed by ") + keyType.label + " are not written as JSON");
    }
    if (!entry) Fail(where, path, "the key '" + key + "' cannot be stored");
    return *entry;
}

// Serves lists and sets alike. The container is emptied before the loop, so "[]" yields an empty
// one and earlier contents do not remain.
void FillList(const ValueRef& ref, const json& value, const Where& where, const std::string& path) {
    if (!value.is_array()) WrongType(where, path, ref.Type(), value);
    ref.MakeEmpty();
    const thrift::TypeDesc& element = *ref.Type().element;
    std::size_t index = 0;
    for (const auto& item : value) {
        // Positions count from 0, so the third item of "items" is reported as "items[2]"; rows, in
        // contrast, are numbered from 1.
        const std::string at = path + "[" + std::to_string(index++) + "]";
        // Booleans and records are appended as finished values; the other kinds get a slot from
        // Append, which FillValue then fills.
        if (element.kind == Kind::Bool) {
            if (!item.is_boolean()) WrongType(where, at, element, item);
            ref.AppendBool(item.get<bool>());
        } else if (element.kind == Kind::Struct) {
            ref.AppendRecord(MakeRecord(element, item, where, at));
        } else {
            auto slot = ref.Append();
            if (!slot) Fail(where, at, std::string("cannot hold ") + element.label);
            FillValue(*slot, item, where, at);
        }
    }
}

void FillMap(const ValueRef& ref, const json& value, const Where& where, const std::string& path) {
    if (!value.is_object()) WrongType(where, path, ref.Type(), value);
    // Checked before the map is touched, because a JSON member name cannot spell a record.
    if (ref.Type().recordKeys)
        Fail(where, path,
             std::string("maps keyed by records (") + ref.Type().label +
                 ") are not written as JSON");
    ref.MakeEmpty();
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string at = path + "[" + it.key() + "]";
        // PutKey makes the entry and hands back a reference to its value, which FillValue then
        // fills in place.
        FillValue(PutKey(ref, it.key(), where, at), it.value(), where, at);
    }
}

// The kind of the target type, not the JSON value, picks the branch, so there is no conversion
// from text to number or from fraction to integer.
void FillValue(const ValueRef& ref, const json& value, const Where& where,
               const std::string& path) {
    const thrift::TypeDesc& type = ref.Type();
    // Refused for every kind up front: a field without a value is left out of the source, not
    // written as null.
    if (value.is_null()) Fail(where, path, std::string("null is not ") + type.label);
    switch (type.kind) {
        case Kind::Bool:
            if (!value.is_boolean()) WrongType(where, path, type, value);
            ref.SetInteger(value.get<bool>() ? 1 : 0);
            return;
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64: {
            if (!value.is_number_integer()) WrongType(where, path, type, value);
            // Must come before get<int64_t>, which would wrap silently: 9223372036854775808 would
            // turn into the lowest negative number and could pass as a valid one.
            if (value.is_number_unsigned() &&
                value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                Fail(where, path, "the value is out of range for " + std::string(type.label));
            const int64_t number = value.get<int64_t>();
            // SetInteger answers false when the number does not fit the field's width, such as 300
            // for a Byte.
            if (!ref.SetInteger(number))
                Fail(where, path,
                     "the value " + std::to_string(number) + " is out of range for " + type.label);
            return;
        }
        case Kind::Enum: {
            // A name or a number is accepted. In the message dump() keeps the quotes around a
            // text, which tells "1" from 1.
            auto number = EnumValue(type, value);
            if (!number) Fail(where, path, value.dump() + " names no value of " + type.label);
            ref.SetInteger(*number);
            return;
        }
        case Kind::Double:
            // Whole numbers count too, so 3 may be written for 3.0.
            if (!value.is_number()) WrongType(where, path, type, value);
            ref.SetDouble(value.get<double>());
            return;
        case Kind::String:
        case Kind::Binary:
            if (!value.is_string()) WrongType(where, path, type, value);
            // Binary fields take the characters of the text as their bytes; no decoding step is
            // applied.
            ref.SetText(value.get<std::string>());
            return;
        case Kind::Struct:
            ref.SetRecord(MakeRecord(type, value, where, path));
            return;
        case Kind::List:
        case Kind::Set:
            FillList(ref, value, where, path);
            return;
        case Kind::Map:
            FillMap(ref, value, where, path);
            return;
    }
}

// Goes by what the source names, not by values, so a required field written as 0 counts as given.
// Stops at the first one missing.
void CheckRequired(const thrift::RecordInfo& info, const std::set<std::string>& present,
                   const Where& where, const std::string& path) {
    for (const auto& field : info.Fields())
        if (field.required && !present.count(field.wireName))
            Fail(
                where, path,
                "missing the required field '" + std::string(field.wireName) + "' of " + info.name);
}

// Fields the object does not name keep what create() gave them. Names are matched by wire name,
// and an unknown one is an error that lists the valid names, so a misspelt field cannot be dropped
// unnoticed.
void FillRecord(thrift::Record& record, const json& object, const Where& where,
                const std::string& path, bool checkRequired) {
    const auto& info = record.GetInfo();
    // MakeRecord has already checked this for nested records, but ReadTable passes "fields"
    // straight in and relies on it.
    if (!object.is_object())
        Fail(where, path,
             std::string("expected an object of ") + info.name + ", found " + JsonKind(object));
    std::set<std::string> present;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto* field = info.FindWireName(it.key());
        if (!field)
            Fail(where, path,
                 "unknown field '" + it.key() + "' of " + info.name +
                     " (its fields: " + FieldList(info) + ")");
        FillValue(ValueRef(record, *field), it.value(), where, Join(path, it.key()));
        present.insert(field->wireName);
    }
    if (checkRequired) CheckRequired(info, present, where, path);
}

// Parses with every object's member names checked for repeats, which a plain parse would let
// the last one win silently.
json ParseStrict(const std::string& file, const std::string& text) {
    // A stack with one set of names per open object, the innermost at the back. In
    // {"a":{"x":1},"b":{"x":2}} each "x" falls into its own set, so neither counts as a repeat.
    std::vector<std::set<std::string>> members;
    const Where where{file, ""};
    auto check = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            members.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            if (!members.empty()) members.pop_back();
        } else if (event == json::parse_event_t::key && !members.empty()) {
            // At a key event the parser passes the member name itself as the parsed value.
            const auto name = parsed.get<std::string>();
            if (!members.back().insert(name).second)
                Fail(where, "", "the member '" + name + "' is given twice in one object");
        }
        // True keeps the element; false would make the parser discard it from the result.
        return true;
    };
    try {
        return json::parse(text, check);
    } catch (const json::parse_error& e) {
        // The catch covers just the parser's own error, so the ContentError for a repeated member
        // leaves the callback unchanged.
        Fail(where, "", std::string("not JSON: ") + e.what());
    }
}

// Rows into the root's "items": a list of records, or a map keyed by a field of each row.
void FillRows(thrift::Record& root, const json& rows, const std::string& keyMember,
              const Where& fileWhere) {
    const auto& info = root.GetInfo();
    const auto* items = info.FindWireName("items");
    if (!items)
        Fail(fileWhere, "rows", std::string("the root ") + info.name + " has no field 'items'");
    if (!rows.is_array()) Fail(fileWhere, "rows", "expected an array, found " + JsonKind(rows));
    // Refers to the field inside root, so whatever is added through it lands in the caller's
    // record.
    const ValueRef list(root, *items);
    const thrift::TypeDesc& type = *items->type;
    const bool isList = type.kind == Kind::List || type.kind == Kind::Set;
    const bool isMap = type.kind == Kind::Map && !type.recordKeys;
    // For a map, element is the type of its values, so a single test covers both shapes.
    if ((!isList && !isMap) || type.element->kind != Kind::Struct)
        Fail(fileWhere, "rows",
             std::string("rows fill a list or map of records; items of ") + info.name + " is " +
                 type.label);
    list.MakeEmpty();
    // Key text to the row that used it first, kept so that a repeat can name both rows.
    std::map<std::string, std::size_t> keys;
    std::size_t index = 0;
    for (const auto& row : rows) {
        ++index;
        const Where where{fileWhere.file, "row " + std::to_string(index)};
        // The row is filled and checked before its key is read, so the key field is itself a known
        // field of the record and stays stored in it.
        auto record = MakeRecord(*type.element, row, where, "");
        if (isList) {
            list.AppendRecord(record);
            continue;
        }
        // Needed before the lookup below, since operator[] on a const object requires the member
        // to exist.
        if (!row.contains(keyMember))
            Fail(where, "", "the row has no key field '" + keyMember + "'");
        const json& keyValue = row[keyMember];
        std::string key;
        // The key goes through text because PutKey reads text: 101 becomes "101" and is parsed
        // back to 101 for an integer key.
        if (keyValue.is_number_integer())
            key = std::to_string(keyValue.get<int64_t>());
        else if (keyValue.is_string())
            key = keyValue.get<std::string>();
        else
            Fail(where, keyMember, "a row key is an integer or a text, not " + JsonKind(keyValue));
        // emplace leaves the first entry in place. If rows 2 and 5 both have id 7, the error is
        // raised at row 5 and points to row 2.
        if (auto [it, fresh] = keys.emplace(key, index); !fresh)
            Fail(where, keyMember,
                 "the key " + key + " is used by row " + std::to_string(it->second) + " too");
        PutKey(list, key, where, keyMember).SetRecord(record);
    }
}

// At least one character is required, so an empty name fails too.
bool IsPlainName(const std::string& name) {
    static const std::regex plain("[A-Za-z0-9_]+");
    return std::regex_match(name, plain);
}

}  // namespace

// Gives code outside this unnamed namespace the same check for repeated members.
json ParseStrictJson(const std::string& file, const std::string& text) {
    return ParseStrict(file, text);
}

// Registries are told apart by address, so adding one twice has no effect. The pointer is kept, so
// the registry must outlive this object.
void RecordClasses::Add(const thrift::RecordRegistry& registry) {
    if (std::find(registries_.begin(), registries_.end(), &registry) == registries_.end())
        registries_.push_back(&registry);
}

// A full name wins as soon as a registry knows it; a short name is searched through the registries
// to the end to expose ambiguity. Answers null when nothing matches.
const thrift::RecordInfo* RecordClasses::Find(const std::string& name) const {
    const thrift::RecordInfo* found = nullptr;
    for (const auto* registry : registries_) {
        if (const auto* byFull = registry->Find(name)) return byFull;
        for (const auto* info : registry->All()) {
            if (name != info->name) continue;
            // The same record met through two registries is no conflict; two different records
            // under one short name are.
            if (found && found != info)
                throw ContentError("the record name " + name + " is declared as " +
                                   found->fullName + " and as " + info->fullName +
                                   "; give the full name");
            found = info;
        }
    }
    return found;
}

// Reads one table in a fixed order: member names, root class, fields, rows, required fields, then
// a trial encoding. The record is returned only after all of these pass.
std::shared_ptr<thrift::Record> ReadTable(const std::string& file, const std::string& text,
                                          const RecordClasses& classes) {
    const Where whole{file, ""};
    const json doc = ParseStrict(file, text);
    if (!doc.is_object()) Fail(whole, "", "a table file is a JSON object, not " + JsonKind(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "root" && it.key() != "fields" && it.key() != "key" && it.key() != "rows")
            Fail(whole, "",
                 "unknown member '" + it.key() + "' (a table file has root, fields, key, rows)");
    if (!doc.contains("root") || !doc["root"].is_string())
        Fail(whole, "", "the member 'root' names the table's record class");
    const std::string rootName = doc["root"].get<std::string>();
    const auto* info = classes.Find(rootName);
    if (!info) Fail(whole, "root", "no record class is named " + rootName);
    // A key without rows would have no effect, so it is refused instead of ignored.
    if (doc.contains("key") && (!doc["key"].is_string() || !doc.contains("rows")))
        Fail(whole, "key", "the key names a field of the rows, and needs rows");

    auto root = info->create();
    std::set<std::string> present;
    if (doc.contains("fields")) {
        const Where where{file, "fields"};
        const json& fields = doc["fields"];
        // Required fields are not checked yet, since "items" may be required and still come from
        // the rows below.
        FillRecord(*root, fields, where, "", false);
        // FillRecord has by now refused anything but an object with known names, so the keys can
        // be taken as they are.
        for (auto it = fields.begin(); it != fields.end(); ++it) present.insert(it.key());
    }
    if (doc.contains("rows")) {
        // FillRows empties "items" first, so items given under "fields" would be lost without this
        // check.
        if (present.count("items"))
            Fail(whole, "", "items come from the rows or the fields, not both");
        // Rows of a map are keyed by their "id" field unless the table names another; for a list
        // the key plays no part.
        const std::string keyMember = doc.value("key", std::string("id"));
        FillRows(*root, doc["rows"], keyMember, whole);
        present.insert("items");
    }
    // Runs once both sources are in, so a required "items" is satisfied by rows, even by an empty
    // array.
    CheckRequired(*info, present, Where{file, doc.contains("rows") ? "" : "fields"}, "");

    // What is written must read back as the same record.
    std::string bytes;
    try {
        bytes = thrift::Serialize(*root);
        auto back = info->create();
        thrift::Deserialize(*back, bytes.data(), bytes.size());
        // The comparison is of the two records' text forms, so a difference that ToString does not
        // print goes unnoticed.
        if (back->ToString() != root->ToString())
            Fail(whole, "", "the table does not read back as it was written");
    } catch (const std::exception& e) {
        // The failed comparison above throws from inside this try; passing ContentError on
        // unchanged keeps it from being reported as an encoding fault.
        if (dynamic_cast<const ContentError*>(&e)) throw;
        Fail(whole, "", std::string("the table does not encode: ") + e.what());
    }
    return root;
}

Manifest ReadManifest(const std::string& file, const std::string& text) {
    const Where whole{file, ""};
    const json doc = ParseStrict(file, text);
    if (!doc.is_object()) Fail(whole, "", "the manifest is a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "version" && it.key() != "scriptRevision")
            Fail(whole, "",
                 "unknown member '" + it.key() + "' (a manifest has version, scriptRevision)");
    if (!doc.contains("version") || !doc["version"].is_string())
        Fail(whole, "version", "the configuration version is a text");
    // scriptRevision starts out empty and stays so when the manifest does not give one, which
    // keeps "not given" apart from revision 0.
    Manifest manifest{doc["version"].get<std::string>(), std::nullopt};
    if (doc.contains("scriptRevision")) {
        const json& revision = doc["scriptRevision"];
        // The type test comes first because get<int64_t> throws on a text. The highest revision
        // accepted is 2147483647, so the cast below loses nothing.
        if (!revision.is_number_integer() || revision.get<int64_t>() < 0 ||
            revision.get<int64_t>() > std::numeric_limits<int32_t>::max())
            Fail(whole, "scriptRevision", "the scripts' revision is a whole number from 0");
        manifest.scriptRevision = static_cast<int32_t>(revision.get<int64_t>());
    }
    // Numbers joined by single dots: "3" and "1.2.10" pass, "1.", ".1" and "v1" do not.
    static const std::regex version("[0-9]+(\\.[0-9]+)*");
    if (!std::regex_match(manifest.version, version))
        Fail(whole, "version", "'" + manifest.version + "' is not a dotted version of numbers");
    return manifest;
}

// Builds one index item per table, each carrying the manifest's version. The caller's list is left
// as it is; a sorted copy makes the result independent of the order given.
std::shared_ptr<thrift::Record> MakeIndex(const std::vector<std::string>& tableNames,
                                          const Manifest& manifest, const RecordClasses& classes) {
    const auto* listInfo = classes.Find("VersionItemList");
    const auto* itemInfo = classes.Find("VersionItem");
    if (!listInfo || !itemInfo) throw ContentError("the index records are not known");
    auto names = tableNames;
    std::sort(names.begin(), names.end());
    auto index = listInfo->create();
    const auto items = thrift::Property(*index, "Items");
    if (!items) throw ContentError("the index record has no Items");
    items->MakeEmpty();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& name = names[i];
        // The name becomes part of two paths below, so separators and dots must not get in.
        if (!IsPlainName(name))
            throw ContentError("the table name '" + name + "' is not letters, digits and '_'");
        // Sorting has put equal names side by side, so comparing with the previous one finds any
        // repeat.
        if (i > 0 && names[i - 1] == name)
            throw ContentError("the table " + name + " is given twice");
        auto item = itemInfo->create();
        thrift::SetText(*item, "VersionName", name);
        // For a table "Shop" the asset path is "Configure/thrift/Shop" and the local path the same
        // with ".bytes" added.
        thrift::SetText(*item, "AssetPath", "Configure/thrift/" + name);
        thrift::SetText(*item, "LocalPath", "Configure/thrift/" + name + ".bytes");
        thrift::SetText(*item, "CurrentVersion", manifest.version);
        items->AppendRecord(item);
    }
    thrift::SetText(*index, "Version", manifest.version);
    return index;
}

// Writes the source text of a table that lists record types by id, in the root and rows form that
// ReadTable accepts. No "key" is written, so the default "id" applies.
std::string TypeTableSource(const std::string& role, const RecordClasses& classes) {
    if (role != "request" && role != "response")
        throw ContentError("a type table is of requests or of responses, not " + role);
    // Ordered by id, so the text is the same whatever order the registries were added in.
    std::map<int32_t, const thrift::RecordInfo*> byId;
    for (const auto* registry : classes.Registries())
        for (const auto* info : registry->All()) {
            // A negative typeId keeps a record out of the table.
            if (role != info->role || info->typeId < 0) continue;
            auto [it, fresh] = byId.emplace(info->typeId, info);
            // Meeting the same record again through another registry is fine; a second record with
            // the same id would otherwise be dropped silently by emplace.
            if (!fresh && it->second != info)
                throw ContentError("the " + role + " type " + std::to_string(info->typeId) +
                                   " is declared by " + it->second->fullName + " and by " +
                                   info->fullName);
        }
    std::string out = "{\n  \"root\": \"";
    out += role == "request" ? "RequestItemList" : "ResponseItemList";
    out += "\",\n  \"rows\": [\n";
    std::size_t n = 0;
    for (const auto& [id, info] : byId) {
        // dump() adds the quotes and escapes the name, so the line stays valid JSON.
        out += "    {\"id\": " + std::to_string(id) +
               ", \"clsName\": " + json(std::string(info->fullName)).dump() + "}";
        // JSON allows no comma after the last row. With two records, n is 1 after the first, which
        // gets a comma, and 2 after the second, which gets none.
        out += ++n < byId.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace qx::contentbuild
