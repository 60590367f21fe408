/*
 * Translates object templates between a compact JSON form and the form the engine reads. Expanding
 * first replaces uses of pieces by their bodies, then rebuilds the tree and moves element ids
 * declared on nodes and components into the element table of the nearest holder. Compacting
 * indexes the engine tree, turns table entries back into declarations, leaves out defaults, and
 * folds a node into a piece when expanding the result gives the same node again. Both directions
 * share ComponentDefaults, a cache of the fields a fresh component has. The last functions build
 * comparable trees and list their differences.
 */
#include "tools/contentbuild/TemplateSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "tools/contentbuild/ContentTables.h"

namespace qx::contentbuild {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The component type that holds an element table. A node carrying it is called a holder below.
constexpr const char* kTable = "QXRefData";
// The element type written for entries whose uObj refers to a node or a component of the tree.
constexpr int kObjectElement = 200;  // QXRefElementType::UObject
// Counts pieces used inside pieces, not the depth of the tree. The outermost use has depth 0, and
// a use at depth 17 is refused, which ends a circle of pieces.
constexpr int kMaxPieceDepth = 16;

// Builds the message shape the other steps rely on: file, then the path of names down to the node,
// then the fault.
[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw ContentError(file + ": " + where + ": " + what);
}

// A node without a usable name counts as "GameObject". Converter::Node leaves that name out again,
// and the matching of children by name relies on both sides giving the same default.
std::string NameOf(const json& node) {
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
        return "GameObject";
    return node["name"].get<std::string>();
}

// Component keys may carry a number so that one node can hold a type twice: "Text#2" gives "Text".
// Without '#', find returns npos and substr keeps the whole key.
std::string TypeOfKey(const std::string& key) { return key.substr(0, key.find('#')); }

// Only a whole text counts: "$title" stands for the parameter title, while "$" alone or "a$b" is
// plain text. Member names such as "$ref" are keys, not values, so they are not taken for
// placeholders.
bool IsPlaceholder(const json& v) {
    return v.is_string() && v.get_ref<const std::string&>().size() > 1 &&
           v.get_ref<const std::string&>()[0] == '$';
}

// The element type a value element's value member gives, 0 when it says nothing certain (a text
// may be a plain text or an enumeration's member name).
int InferredValueType(const json& e) {
    // The expansion fills a missing elementType from this, and the compaction drops an elementType
    // that equals it, so both must use the same rule. The first member found decides.
    if (e.contains("intVal")) return 1;
    if (e.contains("floatVal")) return 3;
    if (e.contains("vect3Val")) return 101;
    if (e.contains("uObj")) return kObjectElement;
    return 0;
}

// Numbers compared as the float fields most of them are, so 0.1 and 0.100000001 are one value.
bool SameValue(const json& a, const json& b) {
    // Both sides go through double to float, so whole numbers and decimals compare as well: 1
    // equals 1.0.
    if (a.is_number() && b.is_number())
        return static_cast<float>(a.get<double>()) == static_cast<float>(b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    // Compares members by name because == on ordered_json also compares their order. With equal
    // sizes, finding each member of a in b is enough.
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameValue(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// ---- pieces ---------------------------------------------------------------------------------

struct PieceUse {
    // Both members are references, so the pieces and the file name must outlive the expansion that
    // uses them.
    const Pieces& pieces;
    const std::string& file;
};

// Returns a copy of v with its placeholders replaced by the parameters' values. Only values are
// looked at; member names are copied as they are.
json Substitute(const json& v, const json& values, const PieceUse& use, const std::string& where,
                const std::string& piece) {
    if (IsPlaceholder(v)) {
        const std::string name = v.get<std::string>().substr(1);
        // A placeholder must be listed in the piece's params, so a misspelt one is reported
        // instead of reaching the engine as text.
        if (!values.contains(name))
            Fail(use.file, where, "piece '" + piece + "' has no parameter '" + name + "'");
        // The value goes in whole and keeps its JSON kind, so a parameter can be a number, a list
        // or an object. It is not searched for placeholders again.
        return values[name];
    }
    if (v.is_object()) {
        json out = json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = Substitute(it.value(), values, use, where, piece);
        return out;
    }
    if (v.is_array()) {
        json out = json::array();
        for (const auto& item : v) out.push_back(Substitute(item, values, use, where, piece));
        return out;
    }
    return v;
}

// Overrides onto a node: members replace, components merge by type (fields replace), children
// merge by name; a child or component of a new name is added at the end.
void MergeNode(json& base, const json& over, const std::string& file, const std::string& where) {
    // Members are taken in the override's order, so new ones are appended to the base in that
    // order.
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "components") {
            if (!v.is_object()) Fail(file, where, "components is an object keyed by type");
            if (!base.contains("components")) base["components"] = json::object();
            for (auto c = v.begin(); c != v.end(); ++c) {
                // Indexing creates a null member when the base lacks this component; the check
                // below turns it into an object before fields are written.
                json& target = base["components"][c.key()];
                if (!c.value().is_object())
                    Fail(file, where, "component " + c.key() + " is an object of fields");
                if (!target.is_object()) target = json::object();
                // A field is replaced as a whole, not merged deeper: overriding a list field with
                // [4] leaves nothing of the piece's list.
                for (auto f = c.value().begin(); f != c.value().end(); ++f)
                    target[f.key()] = f.value();
            }
        } else if (key == "children") {
            if (!v.is_array()) Fail(file, where, "children is a list");
            if (!base.contains("children")) base["children"] = json::array();
            for (const auto& child : v) {
                if (!child.is_object()) Fail(file, where, "a child is an object");
                // Points at the first child of the base with the same name; it stays null when the
                // child has to be added.
                json* same = nullptr;
                // A child that is itself a use of a piece is added even when its name is taken.
                // Its content is not known until ExpandPieces expands it after the merge.
                if (!child.contains("piece"))
                    for (auto& b : base["children"])
                        if (NameOf(b) == NameOf(child)) {
                            same = &b;
                            break;
                        }
                if (same)
                    MergeNode(*same, child, file, where + "/" + NameOf(child));
                else
                    base["children"].push_back(child);
            }
        } else {
            // Covers name, position, el and the other plain members; the override's value wins
            // whole.
            base[key] = v;
        }
    }
}

// Returns the node with its own piece and those of its descendants expanded. A node that uses none
// comes back as it was, apart from a dropped "active": true, so going over expanded children again
// does no harm.
json ExpandPieces(const json& node, const PieceUse& use, const std::string& where, int depth) {
    if (!node.is_object()) Fail(use.file, where, "a node is an object");
    json out = node;
    // shown is every node's default, written nowhere (a piece's parameter may set it)
    if (out.contains("active") && out["active"] == true) out.erase("active");
    if (node.contains("piece")) {
        // Checked before the piece is looked up and expanded, so a piece that reaches itself ends
        // with an error and not with endless recursion.
        if (depth > kMaxPieceDepth) Fail(use.file, where, "pieces use each other in a circle");
        const json& ref = node["piece"];
        if (!ref.is_string()) Fail(use.file, where, "piece is the name of a piece");
        auto found = use.pieces.find(ref.get<std::string>());
        if (found == use.pieces.end())
            Fail(use.file, where, "no piece '" + ref.get<std::string>() + "' in content/pieces");
        const std::string& name = found->first;
        const json& piece = found->second;
        // Starts from the piece's defaults and lets "with" replace them. With params {"title":
        // null, "size": 10} and with {"title": "Hi"}, the values are "Hi" and 10.
        json values = piece.value("params", json::object());
        const json with = node.value("with", json::object());
        if (!with.is_object()) Fail(use.file, where, "with is an object of parameter values");
        for (auto it = with.begin(); it != with.end(); ++it) {
            // Only parameters the piece lists may be given, so a misspelt name is not silently
            // ignored.
            if (!values.contains(it.key()))
                Fail(use.file, where, "piece '" + name + "' has no parameter '" + it.key() + "'");
            values[it.key()] = it.value();
        }
        // A null default marks a parameter that each use must give. The check runs after "with" is
        // applied, so passing null explicitly is refused too.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.value().is_null())
                Fail(use.file, where, "piece '" + name + "' needs parameter '" + it.key() + "'");
        // The params go first; otherwise their defaults would be searched for placeholders and
        // "params" would be left in the node as a member.
        json body = piece;
        body.erase("params");
        // Substitution comes before the inner expansion, so a piece can hand its own parameter on:
        // an inner "with" of {"text": "$title"} already holds the title when the inner piece is
        // expanded.
        out = ExpandPieces(Substitute(body, values, use, where, name), use, where, depth + 1);
        // Taken from the node and not from out, so an "active": true written at the use is still
        // there and can show a piece whose body says false.
        json over = node;
        over.erase("piece");
        over.erase("with");
        MergeNode(out, over, use.file, where);
    }
    // Also reaches children the use has added, which may be uses of pieces themselves. The depth
    // stays the same because going down the tree is not nesting of pieces.
    if (out.contains("children") && out["children"].is_array())
        for (auto& child : out["children"])
            child = ExpandPieces(child, use, where + "/" + NameOf(child), depth);
    return out;
}

// ---- the engine form ------------------------------------------------------------------------

struct Declaration {
    // Stays 0 until an id is read, which is how ReadDeclaration notices a missing one.
    int id = 0;
    // An optional second name, copied into the table entry; empty means none.
    std::string alias;
    // For a component on a holder: its entry goes into the table above the node and not into the
    // node's own.
    bool parentTable = false;
};

// Reads "el" of a node or "$el" of a component. Both accept 7 or {"id": 7, "alias": "close"}; a
// component may add "table": "parent". A node has no such choice, since its entry goes into the
// table above it anyway.
Declaration ReadDeclaration(const json& v, bool component, const std::string& file,
                            const std::string& where) {
    Declaration d;
    const std::string field = component ? "$el" : "el";
    if (v.is_number_integer()) {
        d.id = v.get<int>();
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "id" && it.value().is_number_integer()) {
                d.id = it.value().get<int>();
            } else if (it.key() == "alias" && it.value().is_string()) {
                d.alias = it.value().get<std::string>();
            } else if (component && it.key() == "table" && it.value() == "parent") {
                d.parentTable = true;
            } else {
                Fail(file, where,
                     field + ": unexpected '" + it.key() + "' (id, alias" +
                         (component ? ", table: \"parent\")" : ")"));
            }
        }
    }
    // Also catches values of another kind, such as a text or a list: they pass both branches above
    // and leave the id at 0.
    if (d.id < 1) Fail(file, where, field + " is an element id of 1 or more, or {\"id\": n, ...}");
    return d;
}

// The reverse of ReadDeclaration, in the shortest form: a plain 7 when there is only an id, an
// object when an alias or the parent table has to be said.
json DeclarationJson(const Declaration& d) {
    if (d.alias.empty() && !d.parentTable) return d.id;
    json out = {{"id", d.id}};
    if (!d.alias.empty()) out["alias"] = d.alias;
    if (d.parentTable) out["table"] = "parent";
    return out;
}

// The table of one holder while its subtree is being expanded. Entries gather here and are written
// out once the children are done.
struct Table {
    // The path of the holder, used in messages.
    std::string where;
    json values = json::array();   // the value elements written in it
    json objects = json::array();  // the elements declared in the tree
    // Element ids of both lists together, since an id must be unique within a table whether it
    // names a value or an object.
    std::set<int> ids;
};

// Turns a tree without pieces into the engine form. The ids seen are kept in the object, so use a
// new one for each template, as ExpandTemplate does.
class Expander {
  public:
    Expander(ComponentDefaults& defaults, const std::string& file)
        : defaults_(defaults), file_(file) {}

    json Run(const json& root) {
        // The order matters. All written ids are collected first so that generated ones cannot
        // clash with an id further down the tree. References are checked last, on the finished
        // tree, so they may point forwards.
        CollectIds(root, NameOf(root));
        json out = Node(root, NameOf(root), nullptr);
        CheckRefs(out, NameOf(root));
        return out;
    }

  private:
    // Besides ids, this checks the shapes that Node relies on without testing them again:
    // components is an object of objects, children a list of objects.
    void CollectIds(const json& node, const std::string& where) {
        // "piece" and "with" are missing on purpose: ExpandPieces has removed them by now, so they
        // would be reported as unknown.
        static const std::set<std::string> keys = {"name",  "id",    "el",         "active",
                                                   "layer", "tag",   "position",   "rotation",
                                                   "euler", "scale", "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Fail(file_, where, "unknown member '" + it.key() + "'");
        if (node.contains("name") && !node["name"].is_string())
            Fail(file_, where, "name is a text");
        // Ids of nodes and of components share one set, because a $ref does not say which of the
        // two it means.
        if (node.contains("id")) Use(node["id"], where, "id");
        if (node.contains("components")) {
            if (!node["components"].is_object())
                Fail(file_, where, "components is an object keyed by type");
            for (auto c = node["components"].begin(); c != node["components"].end(); ++c) {
                if (!c.value().is_object())
                    Fail(file_, where, "component " + c.key() + " is an object of fields");
                if (c.value().contains("$id")) Use(c.value()["$id"], where, c.key() + ".$id");
            }
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) Fail(file_, where, "children is a list");
            for (const auto& child : node["children"]) {
                if (!child.is_object()) Fail(file_, where, "a child is an object");
                CollectIds(child, where + "/" + NameOf(child));
            }
        }
    }

    void Use(const json& id, const std::string& where, const std::string& field) {
        if (!id.is_string() || id.get<std::string>().empty())
            Fail(file_, where, field + " is a non-empty text");
        // insert returns false in second when the id is already there, so the test and the
        // recording are one step.
        if (!ids_.insert(id.get<std::string>()).second)
            Fail(file_, where, field + ": the id '" + id.get<std::string>() + "' is used twice");
    }

    // Gives "@1", "@2" and so on, stepping over ids the template uses itself: with "@1" written
    // somewhere, the first generated id is "@2".
    std::string NewId() {
        std::string id;
        do id = "@" + std::to_string(++generated_);
        while (ids_.count(id));
        ids_.insert(id);
        return id;
    }

    // Adds a declared node or component to a table. Element 7 pointing at "@1" becomes {"id": 7,
    // "elementType": 200, "uObj": {"$ref": "@1"}}, with the alias after the id if there is one.
    void Enter(Table& table, const Declaration& d, const std::string& target,
               const std::string& where, const std::string& field) {
        if (!table.ids.insert(d.id).second)
            Fail(file_, where,
                 field + ": element id " + std::to_string(d.id) + " is already in the table of " +
                     table.where);
        json e = {{"id", d.id}};
        if (!d.alias.empty()) e["alias"] = d.alias;
        e["elementType"] = kObjectElement;
        e["uObj"] = {{"$ref", target}};
        table.objects.push_back(std::move(e));
    }

    // Builds one node and, by recursion, its children. "above" is the table of the nearest holder
    // among the ancestors, null when there is none. Entries for this node and its subtree are
    // added to the tables on the way.
    json Node(const json& src, const std::string& where, Table* above) {
        json out = json::object();
        out["name"] = NameOf(src);
        if (src.contains("id")) out["id"] = src["id"];
        for (const char* key : {"active", "layer", "tag", "position", "rotation", "euler", "scale"})
            if (src.contains(key)) out[key] = src[key];
        // [x, y] stands for [x, y, 0]
        if (out.contains("position") && out["position"].is_array() && out["position"].size() == 2)
            out["position"].push_back(0);

        const json components = src.value("components", json::object());
        // Set only on a holder. It lives in this call, so the pointer passed down to the children
        // stays valid until they are all built.
        std::optional<Table> own;
        if (components.contains(kTable)) {
            own.emplace();
            own->where = where;
            const json& elements = components[kTable].value("elements", json::array());
            if (!elements.is_array()) Fail(file_, where, "QXRefData.elements is a list");
            for (json e : elements) {
                if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer())
                    Fail(file_, where, "QXRefData.elements: an element is {\"id\": n, ...}");
                // The written value elements are recorded first, so a later declaration that
                // reuses one of their ids is reported by Enter.
                if (!own->ids.insert(e["id"].get<int>()).second)
                    Fail(file_, where,
                         "QXRefData.elements: element id " + std::to_string(e["id"].get<int>()) +
                             " is there twice");
                // {"id": 3, "intVal": 5} gets type 1. When the value member does not settle the
                // type, the source has to say it.
                if (!e.contains("elementType")) {
                    const int type = InferredValueType(e);
                    if (type == 0)
                        Fail(file_, where,
                             "QXRefData.elements: element " + std::to_string(e["id"].get<int>()) +
                                 " needs its elementType");
                    e["elementType"] = type;
                }
                own->values.push_back(std::move(e));
            }
        }

        // Handled before the components because the first widget may take this id over.
        std::optional<Declaration> nodeDecl;
        if (src.contains("el")) {
            nodeDecl = ReadDeclaration(src["el"], false, file_, where);
            if (!above) Fail(file_, where, "el: no element table (QXRefData) above this node");
            // The table entry needs something to refer to, so a declared node without an id gets a
            // generated one.
            if (!out.contains("id")) out["id"] = NewId();
            Enter(*above, *nodeDecl, out["id"].get<std::string>(), where, "el");
        }

        // The engine form keeps components as a list with a type in each entry, in the order of
        // the source's keys.
        json list = json::array();
        std::string widgetOfNode;  // the key of the widget that takes the node's element id
        for (auto c = components.begin(); c != components.end(); ++c) {
            const std::string type = TypeOfKey(c.key());
            // Null means the engine does not know the type. A JSON null means its defaults could
            // not be read; its field names are then accepted unchecked.
            const json* members = defaults_.Of(type);
            if (!members) Fail(file_, where, "unknown component type '" + type + "'");
            json entry = {{"type", type}};
            json fields = json::object();
            std::optional<Declaration> decl;
            for (auto f = c.value().begin(); f != c.value().end(); ++f) {
                const std::string& name = f.key();
                // Members starting with '$' belong to the source form. They end up in the entry's
                // id or in the table and never among the engine's fields.
                if (name == "$id") {
                    entry["id"] = f.value();
                } else if (name == "$el") {
                    decl = ReadDeclaration(f.value(), true, file_, where + ": " + c.key());
                } else if (type == kTable && name == "elements") {
                    // written below, from the table
                } else if (!members->is_null() && !members->contains(name)) {
                    Fail(file_, where,
                         c.key() + ": component " + type + " has no field '" + name + "'");
                } else {
                    fields[name] = f.value();
                }
            }
            const bool widget = defaults_.IsWidget(type);
            if (decl) {
                // On a holder the component goes into the holder's own table unless it asks for
                // the parent's. On other nodes there is only the table above, so "table": "parent"
                // changes nothing.
                Table* table = own && !decl->parentTable ? &*own : above;
                if (!table)
                    Fail(file_, where, c.key() + ".$el: no element table (QXRefData) for it");
                if (!entry.contains("id")) entry["id"] = NewId();
                Enter(*table, *decl, entry["id"].get<std::string>(), where, c.key() + ".$el");
                // A widget also carries its element id as a field, which has to agree with the
                // table entry just made.
                if (widget) SetElementId(fields, decl->id, where, c.key());
            } else if (widget && nodeDecl && widgetOfNode.empty()) {
                // Only the first widget without its own $el takes the node's id. Converter::Node
                // picks the widget by the same rule, so a change here must be made there too.
                widgetOfNode = c.key();
                SetElementId(fields, nodeDecl->id, where, c.key());
            }
            if (!fields.empty()) entry["fields"] = std::move(fields);
            list.push_back(std::move(entry));
        }
        if (!list.empty()) out["components"] = list;

        if (src.contains("children")) {
            json children = json::array();
            // Children declare into this node's table if it has one, otherwise into the one the
            // node itself was given.
            Table* next = own ? &*own : above;
            for (const auto& child : src["children"])
                children.push_back(Node(child, where + "/" + NameOf(child), next));
            out["children"] = std::move(children);
        }
        // Comes after the children because they add to own->objects while they are built.
        if (own) {
            // Value elements come first in their written order, then the declared objects in tree
            // order: a node, its components, its children. SortTables evens this order out when
            // trees are compared.
            json elements = own->values;
            for (auto& e : own->objects) elements.push_back(e);
            for (auto& c : out["components"])
                if (c["type"] == kTable) {
                    // A table with no entries is left without "elements" instead of getting an
                    // empty list.
                    if (!elements.empty()) c["fields"]["elements"] = elements;
                    break;
                }
        }
        return out;
    }

    // Writes the id as text, so 7 becomes "7". An elementId that the source also writes is
    // refused, even if it is equal, so the id has one place to be changed.
    void SetElementId(json& fields, int id, const std::string& where, const std::string& key) {
        if (fields.contains("elementId"))
            Fail(file_, where,
                 key + ".elementId: the element id (el or $el) sets it; leave it out");
        fields["elementId"] = std::to_string(id);
    }

    // Looks only into component fields, which by now include the table entries written by Node.
    void CheckRefs(const json& node, const std::string& where) {
        if (node.contains("components"))
            for (const auto& c : node["components"])
                if (c.contains("fields"))
                    CheckValue(c["fields"], where, c["type"].get<std::string>());
        if (node.contains("children"))
            for (const auto& child : node["children"])
                CheckRefs(child, where + "/" + NameOf(child));
    }

    void CheckValue(const json& v, const std::string& where, const std::string& field) {
        if (v.is_object()) {
            // Only an object whose single member is "$ref" is a reference; with further members it
            // is searched like any other value. A $ref that is not a text is passed over.
            if (v.size() == 1 && v.contains("$ref")) {
                const json& r = v["$ref"];
                if (r.is_string() && !ids_.count(r.get<std::string>()))
                    Fail(file_, where,
                         field + ": $ref '" + r.get<std::string>() + "' names nothing");
                return;
            }
            // The path grows on the way down, so a message can point to something like
            // Type.list[2].target.
            for (auto it = v.begin(); it != v.end(); ++it)
                CheckValue(it.value(), where, field + "." + it.key());
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                CheckValue(v[i], where, field + "[" + std::to_string(i) + "]");
        }
    }

    ComponentDefaults& defaults_;
    const std::string& file_;
    std::set<std::string> ids_;
    int generated_ = 0;
};

// ---- conversion -----------------------------------------------------------------------------

void RefsIn(const json& v, std::map<std::string, int>& refs) {
    // Counts the ids named by references inside v. Converter only asks whether an id occurs, to
    // decide if it must be kept.
    if (v.is_object()) {
        if (v.size() == 1 && v.contains("$ref") && v["$ref"].is_string()) {
            ++refs[v["$ref"].get<std::string>()];
            return;
        }
        // Iterating a JSON object this way visits its values without the names.
        for (const auto& item : v) RefsIn(item, refs);
    } else if (v.is_array()) {
        for (const auto& item : v) RefsIn(item, refs);
    }
}

// Works on the engine form, where components is a list of typed entries; the compact form keys
// them by type.
bool IsHolder(const json& node) {
    if (!node.contains("components")) return false;
    for (const auto& c : node["components"])
        if (c.value("type", std::string()) == kTable) return true;
    return false;
}

// Drops zeros from the end but leaves at least "keep" items: [5, 0, 0] kept to 2 gives [5, 0], [0,
// 0, 0] kept to 0 gives [], and [5, 0, 3] stays whole.
json ShortVector(const json& v, std::size_t keep) {
    json out = v;
    while (out.is_array() && out.size() > keep && out.back().is_number() &&
           out.back().get<double>() == 0)
        out.erase(out.size() - 1);
    return out;
}

// Turns an engine tree into the compact form. The maps below use the addresses of nodes and
// components in the source as keys, so that tree must not be changed, moved or copied while Run
// works.
class Converter {
  public:
    Converter(const Pieces& pieces, ComponentDefaults& defaults, const std::string& file,
              std::vector<ElementIdChange>* changes, std::vector<std::string>* dropped)
        : pieces_(pieces), defaults_(defaults), file_(file), changes_(changes), dropped_(dropped) {}

    json Run(const json& root) {
        // Index must see the whole tree before tables are resolved, since an entry may name an
        // object anywhere below it. Node then needs the finished declarations of all tables.
        Index(root, nullptr, NameOf(root));
        for (const json* holder : holders_) Distribute(*holder);
        return Node(root, NameOf(root));
    }

  private:
    void Index(const json& node, const json* parent, const std::string& where) {
        parent_[&node] = parent;
        where_[&node] = where;
        if (node.contains("id")) nodes_[node["id"].get<std::string>()] = &node;
        if (IsHolder(node)) holders_.push_back(&node);
        if (node.contains("components"))
            for (const auto& c : node["components"]) {
                if (c.contains("id")) comps_[c["id"].get<std::string>()] = {&c, &node};
                if (!c.contains("fields")) continue;
                if (c.value("type", std::string()) == kTable) {
                    // Entries with a uObj are left out of the count: they turn into el or $el, so
                    // they alone are no reason to keep an id in the compact form.
                    for (const auto& e : c["fields"].value("elements", json::array()))
                        if (!e.contains("uObj")) RefsIn(e, refs_);
                } else {
                    RefsIn(c["fields"], refs_);
                }
            }
        if (node.contains("children"))
            for (const auto& child : node["children"])
                Index(child, &node, where + "/" + NameOf(child));
    }

    // Starts at the parent, so a holder is not its own answer. This matches the expansion, where a
    // node's own el goes to the table above it.
    const json* HolderAbove(const json* node) const {
        for (const json* p = parent_.at(node); p; p = parent_.at(p))
            if (IsHolder(*p)) return p;
        return nullptr;
    }

    // Does the reverse of Expander::Enter: each entry that refers to an object becomes a
    // declaration on that object. It fails where the compact form could not bring the entry back
    // to the same table.
    void Distribute(const json& holder) {
        for (const auto& c : holder["components"]) {
            if (c.value("type", std::string()) != kTable || !c.contains("fields")) continue;
            for (const auto& e : c["fields"].value("elements", json::array())) {
                if (!e.contains("uObj") || !e["uObj"].is_object() || !e["uObj"].contains("$ref"))
                    continue;
                Declaration d;
                d.id = e.value("id", 0);
                d.alias = e.value("alias", std::string());
                const std::string target = e["uObj"]["$ref"].get<std::string>();
                const std::string where = where_.at(&holder);
                // A declaration does not record a type, and expanding it writes 200, so another
                // type would be lost.
                if (e.value("elementType", 0) != kObjectElement)
                    Fail(file_, where,
                         "element " + std::to_string(d.id) + " names an object " +
                             "but is not of element type 200");
                if (auto n = nodes_.find(target); n != nodes_.end()) {
                    // el has no way to name a farther table, so an entry held elsewhere could not
                    // be written back to its place.
                    if (HolderAbove(n->second) != &holder)
                        Fail(file_, where_.at(n->second),
                             "element " + std::to_string(d.id) +
                                 " is in a table that is not the nearest above its node");
                    // A node can hold one el, so emplace failing means a second element would be
                    // lost.
                    if (!nodeDecl_.emplace(n->second, d).second)
                        Fail(file_, where_.at(n->second), "two elements name this node");
                } else if (auto k = comps_.find(target); k != comps_.end()) {
                    const json* node = k->second.second;
                    // The table that a plain $el would choose: the node's own if it is a holder,
                    // otherwise the nearest above. An entry found one table higher than a holder's
                    // own is written with "table": "parent"; anything else cannot be expressed.
                    const json* rule = IsHolder(*node) ? node : HolderAbove(node);
                    if (rule != &holder) {
                        if (rule == node && HolderAbove(node) == &holder)
                            d.parentTable = true;
                        else
                            Fail(file_, where_.at(node),
                                 "element " + std::to_string(d.id) +
                                     " is in a table the compact form cannot name");
                    }
                    if (!compDecl_.emplace(k->second.first, d).second)
                        Fail(file_, where_.at(node), "two elements name one component");
                } else {
                    Fail(file_, where,
                         "element " + std::to_string(d.id) + ": $ref '" + target +
                             "' names nothing");
                }
            }
        }
    }

    // Writes one node of the compact form, leaving out members that equal the defaults below.
    json Node(const json& src, const std::string& where) {
        json out = json::object();
        if (NameOf(src) != "GameObject") out["name"] = NameOf(src);
        // An id that no field or value element refers to is dropped; the expansion generates one
        // where a table entry needs it.
        if (src.contains("id") && refs_.count(src["id"].get<std::string>())) out["id"] = src["id"];
        auto nd = nodeDecl_.find(&src);
        if (nd != nodeDecl_.end()) out["el"] = DeclarationJson(nd->second);
        if (src.contains("active") && src["active"] == false) out["active"] = false;
        if (src.contains("layer") && src["layer"] != 0) out["layer"] = src["layer"];
        if (src.contains("tag") && src["tag"] != "Untagged") out["tag"] = src["tag"];
        // Cutting all trailing zeros turns the origin into an empty list. Otherwise a zero z is
        // left off, which the expansion adds again: [5, 0, 0] is written as [5, 0].
        if (src.contains("position") && !SameValue(ShortVector(src["position"], 0), json::array()))
            out["position"] = ShortVector(src["position"], 2);
        if (src.contains("rotation") && !SameValue(src["rotation"], json::array({0, 0, 0, 1})))
            out["rotation"] = src["rotation"];
        // Unlike position, euler is written in full, because the expansion only extends a position
        // of two numbers.
        if (src.contains("euler") && !SameValue(ShortVector(src["euler"], 0), json::array()))
            out["euler"] = src["euler"];
        // A scale of one may come with two or three numbers; both are left out.
        if (src.contains("scale") && !SameValue(src["scale"], json::array({1, 1, 1})) &&
            !SameValue(src["scale"], json::array({1, 1})))
            out["scale"] = src["scale"];

        // Which widget carries each element id, as the expansion sets it.
        const json* nodeWidget = nullptr;
        // Follows the expansion's choice: the first widget that has no declaration of its own
        // takes the node's id.
        if (nd != nodeDecl_.end() && src.contains("components"))
            for (const auto& c : src["components"])
                if (!compDecl_.count(&c) && defaults_.IsWidget(c["type"].get<std::string>())) {
                    nodeWidget = &c;
                    break;
                }

        if (src.contains("components")) {
            json comps = json::object();
            std::map<std::string, int> seen;
            for (const auto& c : src["components"]) {
                const std::string type = c["type"].get<std::string>();
                // Object keys must be unique, so the second "Text" of a node becomes "Text#2" and
                // the third "Text#3". The expansion cuts the number off again.
                const int n = ++seen[type];
                const std::string key = n == 1 ? type : type + "#" + std::to_string(n);
                json body = json::object();
                if (c.contains("id") && refs_.count(c["id"].get<std::string>()))
                    body["$id"] = c["id"];
                auto cd = compDecl_.find(&c);
                if (cd != compDecl_.end()) body["$el"] = DeclarationJson(cd->second);
                // 0 means no declaration sets this component's elementId; the field is then
                // handled like any other.
                int elementId = 0;
                if (defaults_.IsWidget(type)) {
                    if (cd != compDecl_.end())
                        elementId = cd->second.id;
                    else if (&c == nodeWidget)
                        elementId = nd->second.id;
                }
                const json* members = defaults_.Of(type);
                const json fields = c.value("fields", json::object());
                for (auto f = fields.begin(); f != fields.end(); ++f) {
                    // The expansion writes this field from the declaration and refuses one written
                    // by hand. If its old value differs, the change is reported below.
                    if (f.key() == "elementId" && elementId) continue;
                    if (type == kTable && f.key() == "elements") {
                        json values = json::array();
                        // Each entry is copied because its elementType may be erased and the
                        // source has to stay unchanged.
                        for (json e : f.value()) {
                            // Entries for objects are written as el or $el instead, so only value
                            // elements stay in the list.
                            if (e.contains("uObj") && e["uObj"].is_object()) continue;
                            // {"id": 3, "elementType": 1, "intVal": 5} shrinks to {"id": 3,
                            // "intVal": 5}, because the expansion infers type 1 again.
                            if (e.value("elementType", 0) == InferredValueType(e))
                                e.erase("elementType");
                            values.push_back(std::move(e));
                        }
                        if (!values.empty()) body["elements"] = values;
                        continue;
                    }
                    // Expander refuses a field the defaults do not list, so it cannot be kept. The
                    // caller learns of it through dropped, if it passed a list.
                    if (members && members->is_object() && !members->contains(f.key())) {
                        // the engine never read it
                        if (dropped_) dropped_->push_back(where + ": " + key + "." + f.key());
                        continue;
                    }
                    // Indexing a const JSON object needs the member to exist, which the check just
                    // above guarantees.
                    if (members && members->is_object() &&
                        SameValue(f.value(), (*members)[f.key()]))
                        continue;
                    body[f.key()] = f.value();
                }
                // Reports widgets whose elementId will come out different after expansion.
                // "before" is empty when the field was absent.
                if (elementId && changes_) {
                    const std::string before = fields.value("elementId", std::string());
                    if (before != std::to_string(elementId))
                        changes_->push_back(
                            {where + ": " + key, before, std::to_string(elementId)});
                }
                // Added even when the body is empty, since the key alone says that the node has
                // the component.
                comps[key] = std::move(body);
            }
            out["components"] = std::move(comps);
        }
        // Children are compacted before their parent, so the parent is matched against pieces with
        // its children already folded.
        if (src.contains("children")) {
            json children = json::array();
            for (const auto& child : src["children"])
                children.push_back(Node(child, where + "/" + NameOf(child)));
            out["children"] = std::move(children);
        }
        return UsePiece(out);
    }

    json UsePiece(const json& node);

    const Pieces& pieces_;
    ComponentDefaults& defaults_;
    const std::string& file_;
    std::vector<ElementIdChange>* changes_;
    std::vector<std::string>* dropped_;
    // Each node's parent; null for the root.
    std::map<const json*, const json*> parent_;
    // The path of each node for messages, the same text that Node builds.
    std::map<const json*, std::string> where_;
    std::map<std::string, const json*> nodes_;
    // A component's id leads to the component and the node it sits on; Distribute needs the node
    // to work out which table applies.
    std::map<std::string, std::pair<const json*, const json*>> comps_;
    // The nodes that have an element table, parents before their children.
    std::vector<const json*> holders_;
    // Ids that are really referred to, with their counts; see Index for what is left out.
    std::map<std::string, int> refs_;
    // Declarations by the address of the node, or below by that of the component. Filled by
    // Distribute and read by Node.
    std::map<const json*, Declaration> nodeDecl_;
    std::map<const json*, Declaration> compDecl_;
};

// ---- matching pieces ------------------------------------------------------------------------

// Two compact values as the same: members in any order, list items in order (SameOrder checks
// the order of components).
bool SameNode(const json& a, const json& b) {
    // Unlike SameValue, numbers are not rounded to float first, so folding into a piece does not
    // alter a written value.
    if (a.is_object() != b.is_object() || a.is_array() != b.is_array()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameNode(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameNode(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// The components of two nodes, and of their children, in the same order.
bool SameOrder(const json& a, const json& b) {
    // Meant to be used together with SameNode, which ignores the order of members. The order of
    // component keys matters because the expansion turns it into the engine's component list.
    if (!a.is_object() || !b.is_object()) return true;
    if (a.contains("components") && b.contains("components")) {
        std::vector<std::string> ka, kb;
        for (auto it = a["components"].begin(); it != a["components"].end(); ++it)
            ka.push_back(it.key());
        for (auto it = b["components"].begin(); it != b["components"].end(); ++it)
            kb.push_back(it.key());
        if (ka != kb) return false;
    }
    // Lists of different lengths are left to SameNode, which reports them as different.
    if (a.contains("children") && b.contains("children") &&
        a["children"].size() == b["children"].size())
        for (std::size_t i = 0; i < a["children"].size(); ++i)
            if (!SameOrder(a["children"][i], b["children"][i])) return false;
    return true;
}

// Binds the piece's placeholders to the node's values; what the piece lacks goes into the
// overrides. False when the node lacks something the piece has or says it otherwise.
bool Bind(const json& p, const json& n, json& binds, json& over, bool top) {
    // "over" is shaped so that MergeNode can apply it to the piece again. On false, binds and over
    // may be partly filled and are of no use.
    for (auto it = p.begin(); it != p.end(); ++it) {
        const std::string& key = it.key();
        if (top && key == "params") continue;
        const json& pv = it.value();
        if (!n.contains(key)) {
            // a node without "active" is shown: a shown-or-not parameter binds to true
            if (key != "active" || !IsPlaceholder(pv)) return false;
            // ExpandPieces removes "active": true, so the member's absence has to be read as that
            // value here.
            const std::string name = pv.get<std::string>().substr(1);
            if (binds.contains(name) && binds[name] != true) return false;
            binds[name] = true;
            continue;
        }
        const json& nv = n[key];
        if (IsPlaceholder(pv)) {
            const std::string name = pv.get<std::string>().substr(1);
            // A parameter used in several places must have the same value in each of them.
            if (binds.contains(name) && !SameNode(binds[name], nv)) return false;
            binds[name] = nv;
        } else if (key == "components" && pv.is_object() && nv.is_object()) {
            for (auto c = pv.begin(); c != pv.end(); ++c) {
                if (!nv.contains(c.key())) return false;
                json fieldsOver = json::object();
                // Fields are matched one level down; extra ones become overrides of just this
                // component.
                if (!Bind(c.value(), nv[c.key()], binds, fieldsOver, false)) return false;
                if (!fieldsOver.empty()) over["components"][c.key()] = fieldsOver;
            }
            for (auto c = nv.begin(); c != nv.end(); ++c)
                if (!pv.contains(c.key())) over["components"][c.key()] = c.value();
        } else if (key == "children" && pv.is_array() && nv.is_array()) {
            // Positions in the node's list already matched, so two piece children of one name take
            // two different children of the node.
            std::set<std::size_t> used;
            for (const auto& pc : pv) {
                std::size_t i = 0;
                while (i < nv.size() && (used.count(i) || NameOf(nv[i]) != NameOf(pc))) ++i;
                if (i == nv.size()) return false;
                used.insert(i);
                json childOver = json::object();
                if (!Bind(pc, nv[i], binds, childOver, false)) return false;
                // Without the name, an empty override shows that the child matched fully.
                // Otherwise the name is put back, because MergeNode finds the child by it.
                childOver.erase("name");
                if (!childOver.empty()) {
                    childOver["name"] = NameOf(nv[i]);
                    over["children"].push_back(childOver);
                }
            }
            // Children the piece does not have are added by the use, and MergeNode appends them
            // after the piece's own.
            for (std::size_t i = 0; i < nv.size(); ++i)
                if (!used.count(i)) over["children"].push_back(nv[i]);
        } else if (pv.is_object() || pv.is_array()) {
            // a nested value matches whole, its placeholders bound
            if (pv.is_object() != nv.is_object() || pv.is_array() != nv.is_array() ||
                pv.size() != nv.size())
                return false;
            // Anything left over inside a nested value means no match, since a use can replace a
            // field only as a whole and cannot add to part of it.
            json o = json::object();
            if (pv.is_object()) {
                if (!Bind(pv, nv, binds, o, false) || !o.empty()) return false;
            } else {
                // Wrapping an item in an object lets the same function compare it, so a list item
                // can be a placeholder too.
                for (std::size_t i = 0; i < pv.size(); ++i)
                    if (!Bind(json{{"v", pv[i]}}, json{{"v", nv[i]}}, binds, o, false) ||
                        !o.empty())
                        return false;
            }
        } else if (!(pv == nv)) {
            return false;  // what a piece writes as it is, a use of it does not change
        }
    }
    // Looks at the other direction: members only the node has become overrides at the use.
    for (auto it = n.begin(); it != n.end(); ++it)
        if (!p.contains(it.key())) over[it.key()] = it.value();
    return true;
}

// Tries each piece on a compacted node and returns the shortest text that stands for it, or the
// node itself when no use is shorter.
json Converter::UsePiece(const json& node) {
    json best = node;
    // the node's children are compact already: a piece that holds pieces compares whole
    const json whole = ExpandPieces(node, PieceUse{pieces_, file_}, NameOf(node), 0);
    std::size_t bestSize = node.dump().size();
    for (const auto& [name, piece] : pieces_) {
        json binds = json::object();
        json over = json::object();
        json body = piece;
        body.erase("params");
        // Bind only proposes a use; the expansion further down decides whether it is right.
        if (!Bind(body, node, binds, over, true)) continue;
        const json params = piece.value("params", json::object());
        json use = {{"piece", name}};
        if (over.contains("name")) use["name"] = over["name"];
        json with = json::object();
        bool complete = true;
        for (auto p = params.begin(); p != params.end(); ++p) {
            // A parameter that nothing in the body bound keeps its default. With a null default
            // there is nothing to give it, so the piece cannot be used.
            if (!binds.contains(p.key())) {
                if (p.value().is_null()) complete = false;
                continue;
            }
            // Only values that differ from the default are written into "with".
            if (!SameNode(binds[p.key()], p.value())) with[p.key()] = binds[p.key()];
        }
        if (!complete) continue;
        // the node's own members, the parameters, then what is added to the piece's parts
        for (auto it = over.begin(); it != over.end(); ++it)
            if (it.key() != "name" && it.key() != "components" && it.key() != "children")
                use[it.key()] = it.value();
        if (!with.empty()) use["with"] = with;
        for (const char* part : {"components", "children"})
            if (over.contains(part)) use[part] = over[part];
        const std::size_t size = use.dump().size();
        // Equal length does not replace the best so far, so ties stay with the plain node or the
        // piece tried earlier. It also saves expanding candidates that could not win.
        if (size >= bestSize) continue;
        // The use is accepted only if it expands to the same node with components in the same
        // order. For example, an override child that is itself a use is added and not merged,
        // which shows here. A use that fails to expand is passed over.
        try {
            const json expanded = ExpandPieces(use, PieceUse{pieces_, file_}, NameOf(node), 0);
            if (SameNode(expanded, whole) && SameOrder(expanded, whole)) {
                best = use;
                bestSize = size;
            }
        } catch (const ContentError&) {
        }
    }
    return best;
}

// ---- object trees ---------------------------------------------------------------------------

void SortTables(json& node) {
    // Makes element lists comparable, since expanding puts value elements first and objects after
    // them.
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (c.value("type", std::string()) == kTable && c.contains("fields") &&
                c["fields"].contains("elements")) {
                auto& list = c["fields"]["elements"];
                std::vector<json> items(list.begin(), list.end());
                // Stable, so entries with the same id keep their order; an entry without an id
                // sorts as 0.
                std::stable_sort(items.begin(), items.end(), [](const json& a, const json& b) {
                    return a.value("id", 0) < b.value("id", 0);
                });
                list = json(items);
            }
    if (node.contains("children"))
        for (auto& child : node["children"]) SortTables(child);
}

void Differences(const json& a, const json& b, const std::string& path,
                 std::vector<std::string>& out, std::size_t limit) {
    if (out.size() >= limit) return;
    // Members are matched by name, so a different order of members is not a difference.
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()))
                out.push_back(path + "/" + it.key() + ": only in the first");
            else
                Differences(it.value(), b[it.key()], path + "/" + it.key(), out, limit);
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key()))
                out.push_back(path + "/" + it.key() + ": only in the second");
        return;
    }
    // Lists of different lengths are reported whole at the end, because pairing their items by
    // position would mark every item after an inserted one.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            Differences(a[i], b[i], path + "[" + std::to_string(i) + "]", out, limit);
        return;
    }
    if (a != b) out.push_back(path + ": " + a.dump() + " / " + b.dump());
}

}  // namespace

// Has three outcomes: a null pointer for a type the engine does not know, a JSON null for a known
// type whose defaults could not be read, and otherwise an object of its default fields.
const json* ComponentDefaults::Of(const std::string& type) {
    auto found = cache_.find(type);
    if (found == cache_.end()) {
        // Unknown types are stored as an empty optional, so they are not looked up again either.
        std::optional<json> value;
        if (engine::ComponentTypes::Contains(type)) {
            // Set before the attempt, so the type still counts as known if building the component
            // throws or it is not written back.
            value = json(nullptr);
            try {
                // An inactive object with just this component is built and written out again; the
                // fields that appear are the defaults.
                json one = {{"name", "Defaults"},
                            {"active", false},
                            {"components", json::array({{{"type", type}}})}};
                auto tpl = engine::Template::Parse(one.dump(), "defaults of " + type);
                auto go = tpl->Instantiate();
                const std::string text = engine::Template::FromObject(*go)->ToJson();
                engine::DestroyImmediate(go);
                const json made = json::parse(text);
                for (const auto& c : made.value("components", json::array()))
                    if (c.value("type", std::string()) == type) {
                        value = c.value("fields", json::object());
                        break;
                    }
            } catch (const std::exception&) {
            }
        }
        found = cache_.emplace(type, std::move(value)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// Recognises a widget by its having an elementId field. Types that are unknown or have unreadable
// defaults do not count.
bool ComponentDefaults::IsWidget(const std::string& type) {
    const json* members = Of(type);
    return members && members->is_object() && members->contains("elementId");
}

// Reads the pieces by file name without extension: Button.json becomes the piece "Button". A
// missing folder means no pieces, not an error.
Pieces ReadPieces(const fs::path& folder) {
    Pieces pieces;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return pieces;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path& file = entry.path();
        // Subfolders are refused as well, so a piece put in one is reported instead of ignored.
        if (!entry.is_regular_file() || file.extension() != ".json")
            throw ContentError(file.string() + ": only .json files belong here");
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        json piece = ParseStrictJson(file.string(), text);
        if (!piece.is_object()) throw ContentError(file.string() + ": expected a JSON object");
        // Checked here because the expansion iterates params by name and Bind looks them up the
        // same way.
        if (piece.contains("params") && !piece["params"].is_object())
            throw ContentError(file.string() + ": params is an object of parameter defaults");
        pieces[file.stem().string()] = std::move(piece);
    }
    return pieces;
}

json ExpandTemplate(const json& source, const Pieces& pieces, ComponentDefaults& defaults,
                    const std::string& file) {
    if (!source.is_object()) throw ContentError(file + ": expected a JSON object");
    // Pieces go first: Expander knows neither "piece" nor "with", and ids and element declarations
    // inside a piece count only once it is in place.
    const json plain = ExpandPieces(source, PieceUse{pieces, file}, NameOf(source), 0);
    return Expander(defaults, file).Run(plain);
}

// The reverse of ExpandTemplate. Pass null for changes or dropped when those reports are not
// wanted; engineForm has to stay in place during the call.
json CompactTemplate(const json& engineForm, const Pieces& pieces, ComponentDefaults& defaults,
                     const std::string& file, std::vector<ElementIdChange>* changes,
                     std::vector<std::string>* dropped) {
    return Converter(pieces, defaults, file, changes, dropped).Run(engineForm);
}

// Runs a template through the engine and returns what it writes back, so two templates can be
// compared by the objects they produce and not by their text.
json ObjectTree(const std::string& engineJson, const std::string& name) {
    auto parsed = engine::Template::Parse(engineJson, name);
    engine::Template copy = *parsed;
    // Changed on a copy, leaving the parsed template as it is. The root is thus built inactive
    // whatever the template says about its own state.
    copy.root.active = false;  // built, not woken
    auto go = copy.Instantiate();
    const std::string text = engine::Template::FromObject(*go)->ToJson();
    engine::DestroyImmediate(go);
    json tree = json::parse(text);
    // Without this, two tables with the same entries in another order would show up as different.
    SortTables(tree);
    return tree;
}

// Paths start at the root, as in /children[0]/name, and a changed value is shown as first /
// second.
std::vector<std::string> JsonDifferences(const json& a, const json& b, std::size_t limit) {
    std::vector<std::string> out;
    Differences(a, b, "", out, limit);
    return out;
}

}  // namespace qx::contentbuild
