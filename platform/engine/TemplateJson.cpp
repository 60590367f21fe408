// The JSON side of templates; the only place that sees the JSON library.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/JsonInteger.h"
#include "engine/ComponentTypes.h"
#include "engine/Layers.h"
#include "engine/Template.h"

namespace engine {

// Declared outside the anonymous namespace below. Inside it the name would have internal linkage,
// and the call in Parse would not reach the real definition.
void CheckTemplate(const Template& t);

namespace {
using Json = nlohmann::ordered_json;

// The element is a path of names such as Panel/Label, built up by ReadNode. Marked noreturn
// because callers carry on as if their check had passed: the layer branch, for example,
// dereferences its optional right after the failing case.
[[noreturn]] void Fail(const std::string& tname, const std::string& element,
                       const std::string& what) {
    throw TemplateError("template '" + tname + "', element '" + element + "': " + what);
}

// Converts recursively, keeping array order and member order. The JSON library stores a
// non-negative integer from text as unsigned and a negative one as signed, so both integer cases
// are needed to read ordinary whole numbers.
FieldValue ToField(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return FieldValue();
        case Json::value_t::boolean:
            return FieldValue::Bool(j.get<bool>());
        case Json::value_t::number_integer:
            return FieldValue::Int(j.get<int64_t>());
        case Json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // A whole number above INT64_MAX does not fit the signed field. 9223372036854775808
            // therefore becomes a Float, at the precision of a double, while 9223372036854775807
            // is still an Int.
            if (u > static_cast<uint64_t>(INT64_MAX))
                return FieldValue::Float(static_cast<double>(u));
            return FieldValue::Int(static_cast<int64_t>(u));
        }
        case Json::value_t::number_float:
            return FieldValue::Float(j.get<double>());
        case Json::value_t::string:
            return FieldValue::String(j.get<std::string>());
        case Json::value_t::array: {
            FieldValue a = FieldValue::Array();
            for (auto& item : j) a.items.push_back(ToField(item));
            return a;
        }
        case Json::value_t::object: {
            // Only an object whose single member is a text "$ref" is a reference. {"$ref":
            // "label"} gives LocalRef("label"), but {"$ref": "label", "x": 1} has two members and
            // stays a plain record with a member called "$ref".
            if (j.size() == 1 && j.contains("$ref") && j["$ref"].is_string())
                return FieldValue::LocalRef(j["$ref"].get<std::string>());
            FieldValue r = FieldValue::Record();
            for (auto& [k, v] : j.items()) r.members.emplace_back(k, ToField(v));
            return r;
        }
        // Covers the library's binary and discarded kinds, which have no form in JSON text.
        default:
            return FieldValue();
    }
}

// The inverse of ToField for values that have a text form. A Float of 2.0 is dumped as 2.0 and not
// as 2, so it reads back as a Float rather than an Int.
Json FromField(const FieldValue& f) {
    switch (f.kind) {
        case FieldValue::Kind::Null:
            return nullptr;
        case FieldValue::Kind::Bool:
            return f.b;
        case FieldValue::Kind::Int:
            return f.i;
        case FieldValue::Kind::Float:
            return f.d;
        case FieldValue::Kind::String:
            return f.s;
        case FieldValue::Kind::Array: {
            Json a = Json::array();
            for (auto& i : f.items) a.push_back(FromField(i));
            return a;
        }
        case FieldValue::Kind::Object: {
            Json o = Json::object();
            // Members are a list and may repeat a name, but a JSON object may not: a later
            // duplicate overwrites the earlier value.
            for (auto& [k, v] : f.members) o[k] = FromField(v);
            return o;
        }
        // A local id "label" becomes {"$ref": "label"}, the exact shape ToField recognises. A
        // reference with an empty id is written as null and so reads back as a Null field, no
        // longer as a reference.
        case FieldValue::Kind::Reference:
            // Outside references have no text form.
            return f.s.empty() ? Json(nullptr) : Json{{"$ref", f.s}};
    }
    // Reached only if kind holds a value outside the enumerators handled above.
    return nullptr;
}

// Returns exactly n floats or throws, so callers index the result without checking its size. Whole
// numbers are accepted as well as fractions. With n = 3, the list [1, 2] under "scale" fails with
// "'scale' must be a list of 3 numbers".
std::vector<float> Floats(const Json& j, size_t n, const std::string& tname, const std::string& el,
                          const char* key) {
    if (!j.is_array() || j.size() != n)
        Fail(tname, el,
             std::string("'") + key + "' must be a list of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (auto& v : j) {
        if (!v.is_number()) Fail(tname, el, std::string("'") + key + "' must hold numbers");
        out.push_back(v.get<float>());
    }
    return out;
}

// Fills n, which arrives with the defaults of TemplateNode, so an absent key leaves its default in
// place. Checks only shape and value types; duplicate ids, component names and reference targets
// are left to the pass Parse makes over the finished tree.
void ReadNode(const Json& j, TemplateNode& n, const std::string& parentPath,
              const std::string& tname) {
    if (!j.is_object())
        Fail(tname, parentPath.empty() ? "(root)" : parentPath + "/?",
             "an element must be an object");
    // Read ahead of the loop because the path in every later message needs the name, wherever the
    // key stands in the object. Without a name the default one is used in the path.
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(tname, parentPath + "/?", "'name' must be a text");
        n.name = j["name"].get<std::string>();
    }
    std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
    // Keys are visited in document order. "rotation" and "euler" set the same member, so if both
    // are present the later one wins.
    for (auto& [key, v] : j.items()) {
        if (key == "name") continue;
        if (key == "id") {
            if (!v.is_string()) Fail(tname, path, "'id' must be a text");
            n.id = v.get<std::string>();
        } else if (key == "active") {
            if (!v.is_boolean()) Fail(tname, path, "'active' must be true or false");
            n.active = v.get<bool>();
        } else if (key == "layer") {
            // True for signed and unsigned integers, but not for 3.0, which falls through to the
            // error about the key's type.
            if (v.is_number_integer()) {
                // Empty when the number does not fit an int, so an oversized value is reported
                // instead of wrapping round to some other layer.
                const auto layer = qx::JsonIntegerIf<int>(v);
                if (!layer) Fail(tname, path, "the layer " + v.dump() + " is out of range");
                n.layer = *layer;
            } else if (v.is_string()) {
                n.layer = LayerMask::NameToLayer(v.get<std::string>());
                // A negative result stands for an unknown name.
                if (n.layer < 0)
                    Fail(tname, path, "unknown layer name '" + v.get<std::string>() + "'");
            } else {
                Fail(tname, path, "'layer' must be a number or a layer name");
            }
        } else if (key == "tag") {
            if (!v.is_string()) Fail(tname, path, "'tag' must be a text");
            n.tag = v.get<std::string>();
        } else if (key == "position") {
            auto c = Floats(v, 3, tname, path, "position");
            n.position = {c[0], c[1], c[2]};
        } else if (key == "rotation") {
            auto c = Floats(v, 4, tname, path, "rotation");
            n.rotation = {c[0], c[1], c[2], c[3]};
        } else if (key == "euler") {
            auto c = Floats(v, 3, tname, path, "euler");
            n.rotation = Quaternion::Euler(c[0], c[1], c[2]);
        } else if (key == "scale") {
            auto c = Floats(v, 3, tname, path, "scale");
            n.scale = {c[0], c[1], c[2]};
        } else if (key == "components") {
            if (!v.is_array()) Fail(tname, path, "'components' must be a list");
            for (auto& cj : v) {
                // The type is checked and read before the other keys because the messages in the
                // loop below quote it.
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    Fail(tname, path, "each component needs a 'type' text");
                TemplateComponent c;
                c.type = cj["type"].get<std::string>();
                for (auto& [ck, cv] : cj.items()) {
                    if (ck == "type") continue;
                    // An "id" that is not text, or "fields" that is not an object, matches neither
                    // branch and is reported as an unexpected key.
                    if (ck == "id" && cv.is_string()) {
                        c.id = cv.get<std::string>();
                    } else if (ck == "fields" && cv.is_object()) {
                        c.fields = ToField(cv);
                        // The JSON value is an object here, yet ToField can still return a
                        // reference: "fields": {"$ref": "x"} is such a case. A component needs a
                        // record of named members, so it is refused.
                        if (c.fields.kind != FieldValue::Kind::Object)
                            Fail(tname, path,
                                 "component '" + c.type + "': 'fields' must be an object");
                    } else {
                        Fail(tname, path,
                             "component '" + c.type + "': unexpected key '" + ck + "'");
                    }
                }
                n.components.push_back(std::move(c));
            }
        } else if (key == "children") {
            if (!v.is_array()) Fail(tname, path, "'children' must be a list");
            for (auto& cj : v) {
                // The child is created in place and filled through a reference. That reference
                // stays valid during the recursion, since the nested call adds only to the child's
                // own children list and not to this one.
                n.children.emplace_back();
                ReadNode(cj, n.children.back(), path, tname);
            }
        } else {
            Fail(tname, path, "unexpected key '" + key + "'");
        }
    }
}

// Leaves out whatever equals the defaults of TemplateNode, as ReadNode starts from those same
// defaults. If a default changes there, the matching test here must change too, or a written
// template reads back differently.
Json WriteNode(const TemplateNode& n) {
    Json j = Json::object();
    j["name"] = n.name;
    if (!n.id.empty()) j["id"] = n.id;
    if (!n.active) j["active"] = false;
    // Written as a number even if the template gave a layer name.
    if (n.layer != 0) j["layer"] = n.layer;
    if (n.tag != "Untagged") j["tag"] = n.tag;
    if (!(n.position == Vector3())) j["position"] = {n.position.x, n.position.y, n.position.z};
    // Always the four quaternion numbers, so a template that used "euler" comes back with
    // "rotation".
    if (!(n.rotation == Quaternion()))
        j["rotation"] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    if (!(n.scale == Vector3::one())) j["scale"] = {n.scale.x, n.scale.y, n.scale.z};
    if (!n.components.empty()) {
        Json list = Json::array();
        for (auto& c : n.components) {
            Json cj = Json::object();
            // A component from the builder or a copy may carry only its C++ type, and the text
            // form needs the registered name. A name already present takes precedence.
            cj["type"] = c.type.empty() && c.cppType ? ComponentTypes::NameOf(*c.cppType) : c.type;
            if (!c.id.empty()) cj["id"] = c.id;
            // An empty record is the default of TemplateComponent, so dropping it loses nothing.
            if (!c.fields.members.empty()) cj["fields"] = FromField(c.fields);
            list.push_back(std::move(cj));
        }
        j["components"] = std::move(list);
    }
    if (!n.children.empty()) {
        Json list = Json::array();
        for (auto& c : n.children) list.push_back(WriteNode(c));
        j["children"] = std::move(list);
    }
    return j;
}
}  // namespace

std::shared_ptr<const Template> Template::Parse(std::string_view json, std::string name) {
    Json doc;
    try {
        doc = Json::parse(json.begin(), json.end());
    } catch (const std::exception& e) {
        // The name is still intact here because it is moved into the template only after parsing
        // has succeeded.
        throw TemplateError("template '" + name + "': malformed JSON: " + e.what());
    }
    auto t = std::make_shared<Template>();
    t->name = std::move(name);
    ReadNode(doc, t->root, "", t->name);
    // Has to wait for the whole tree: a reference may name an element that comes later in the
    // document.
    CheckTemplate(*t);
    return t;
}

// The path doubles as the template's name, so messages from Parse point to the file.
std::shared_ptr<const Template> Template::LoadFile(const std::string& path) {
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined ends in
    // the same TemplateError as a missing file or a directory.
    if (!std::filesystem::is_regular_file(path, ec))
        throw TemplateError("template '" + path + "': file not found");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw TemplateError("template '" + path + "': cannot read the file");
    return Parse(text.str(), path);
}

std::string Template::ToJson() const { return WriteNode(root).dump(2); }

}  // namespace engine
