/*
 * Builds object trees from templates and turns live trees back into templates. Build works in two
 * passes: BuildNode makes the elements and components and gathers their ids, then a Reader fills
 * each component's fields through VisitFields, so references can point anywhere in the tree. The
 * way back is AssignIds, then Snapshot, whose Writer goes through the same VisitFields.
 * Instantiating a live object joins both: a snapshot, then a build from it. TemplateBuilder puts
 * templates together in code and checks them before handing them out, while Instantiate builds
 * without that check.
 */
#include "engine/Template.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "base/Exception.h"
#include "engine/ComponentTypes.h"
#include "engine/World.h"

namespace engine {

// ---- field values ---------------------------------------------------------------------------

FieldValue FieldValue::Bool(bool v) {
    FieldValue f;
    f.kind = Kind::Bool;
    f.b = v;
    return f;
}
FieldValue FieldValue::Int(int64_t v) {
    FieldValue f;
    f.kind = Kind::Int;
    f.i = v;
    return f;
}
FieldValue FieldValue::Float(double v) {
    FieldValue f;
    f.kind = Kind::Float;
    f.d = v;
    return f;
}
FieldValue FieldValue::String(std::string v) {
    FieldValue f;
    f.kind = Kind::String;
    f.s = std::move(v);
    return f;
}
FieldValue FieldValue::Array(std::vector<FieldValue> v) {
    FieldValue f;
    f.kind = Kind::Array;
    f.items = std::move(v);
    return f;
}
FieldValue FieldValue::Record(std::vector<std::pair<std::string, FieldValue>> v) {
    FieldValue f;
    f.kind = Kind::Object;
    f.members = std::move(v);
    return f;
}
// Both kinds of reference share one Kind: a local one carries its id in `s`, an external one
// leaves `s` empty and carries the target. The Reader tells them apart by that empty `s`.
FieldValue FieldValue::LocalRef(std::string id) {
    FieldValue f;
    f.kind = Kind::Reference;
    f.s = std::move(id);
    return f;
}
FieldValue FieldValue::ExternalRef(Ref<engine::Object> target) {
    FieldValue f;
    f.kind = Kind::Reference;
    f.external = std::move(target);
    return f;
}

// The result points into `members`, so it must not be kept across a Set that may append and move
// them. If a name occurs twice, the first one is found.
const FieldValue* FieldValue::Find(std::string_view member) const {
    // Length and first letter before the whole text: most members differ there already, and
    // each full compare is a memcmp call (which the sanitizers and the fuzzer intercept).
    for (auto& [k, v] : members)
        if (k.size() == member.size() && (member.empty() || k[0] == member[0]) && k == member)
            return &v;
    return nullptr;
}

// A known name keeps its position and only its value changes; a new one goes to the end, so
// members stay in the order they were first set.
void FieldValue::Set(std::string name, FieldValue value) {
    for (auto& [k, v] : members)
        if (k == name) {
            v = std::move(value);
            return;
        }
    members.emplace_back(std::move(name), std::move(value));
}

namespace {

// ---- checks ---------------------------------------------------------------------------------

struct Where {
    std::string templateName;
    std::string element;  // "Panel/List/Row"
    std::string component;
    std::string field;
    // Empty parts are left out. With a component and a field it reads: template 'Shop', element
    // 'Panel/Row', component 'Button', field 'items[2].text'.
    std::string Text() const {
        std::string t = "template '" + templateName + "', element '" + element + "'";
        if (!component.empty()) t += ", component '" + component + "'";
        if (!field.empty()) t += ", field '" + field + "'";
        return t;
    }
};

// Throws TemplateError, which Build lets through unchanged because its text already names the
// place.
[[noreturn]] void Fail(const Where& w, const std::string& what) {
    throw TemplateError(w.Text() + ": " + what);
}

// Prefers the name written in the template, then the registered name of the C++ type, and last the
// type's implementation-defined name.
std::string TypeLabel(const TemplateComponent& c) {
    if (!c.type.empty()) return c.type;
    if (c.cppType) {
        std::string n = ComponentTypes::NameOf(*c.cppType);
        return n.empty() ? std::string(c.cppType->name()) : n;
    }
    return "?";
}

// Elements and components share one set of ids, since a reference names either by id alone. The
// set is filled for the whole tree before references are checked, because a reference may point to
// an element that comes later.
void CollectIds(const TemplateNode& n, const std::string& path, const std::string& tname,
                std::set<std::string>& ids) {
    Where w{tname, path, {}, {}};
    if (n.layer < 0 || n.layer > 31)
        Fail(w, "layer " + std::to_string(n.layer) + " is outside 0-31");
    if (!n.id.empty() && !ids.insert(n.id).second) Fail(w, "the id '" + n.id + "' is used twice");
    for (auto& c : n.components) {
        w.component = TypeLabel(c);
        if (c.cppType == nullptr && !ComponentTypes::Contains(c.type))
            Fail(w, "unknown component type '" + c.type + "'");
        if (c.cppType != nullptr) {
            try {
                // Makes one component and drops it at once, to learn before any scene object
                // exists whether the type can be made.
                ComponentTypes::CreateByType(*c.cppType);
            } catch (const std::exception&) {
                Fail(w, "component type cannot be made");
            }
        }
        if (!c.id.empty() && !ids.insert(c.id).second)
            Fail(w, "the id '" + c.id + "' is used twice");
        if (c.fields.kind != FieldValue::Kind::Object) Fail(w, "fields must be an object");
    }
    for (auto& child : n.children) CollectIds(child, path + "/" + child.name, tname, ids);
}

// Descends into lists and records. External references have an empty `s` and pass. The field in
// `w` stays blank, so the message names the component but not the field.
void CheckRefs(const FieldValue& v, const std::set<std::string>& ids, Where& w) {
    if (v.kind == FieldValue::Kind::Reference && !v.s.empty() && !ids.count(v.s))
        Fail(w, "reference to the unknown id '" + v.s + "'");
    for (auto& item : v.items) CheckRefs(item, ids, w);
    for (auto& [k, m] : v.members) CheckRefs(m, ids, w);
}

void CheckAllRefs(const TemplateNode& n, const std::string& path, const std::string& tname,
                  const std::set<std::string>& ids) {
    for (auto& c : n.components) {
        Where w{tname, path, TypeLabel(c), {}};
        CheckRefs(c.fields, ids, w);
    }
    for (auto& child : n.children) CheckAllRefs(child, path + "/" + child.name, tname, ids);
}

// ---- reading fields -------------------------------------------------------------------------

// The local ids of the tree being built: gathered while the elements are made, sorted once, then
// looked up by the references (the template's own texts, which outlive the build).
struct Resolver {
    // The views point into the template's id strings, so the template must stay unchanged while
    // the Resolver is in use.
    std::vector<std::pair<std::string_view, Object*>> byId;
    void Add(std::string_view id, Object* target) { byId.emplace_back(id, target); }
    void Seal() {
        // The sort must be stable: Find relies on equal ids staying in the order they were added.
        std::stable_sort(byId.begin(), byId.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The last one given an id wins, as it would in a map.
    Object* Find(std::string_view id) const {
        // upper_bound gives the first entry past the id, so the one before it is the last with
        // that id. With a, b, b, c, looking for b lands on c and steps back to the second b. For
        // an id smaller than the rest, or an empty list, it gives begin and nothing is found.
        auto it =
            std::upper_bound(byId.begin(), byId.end(), id,
                             [](std::string_view key, const auto& e) { return key < e.first; });
        if (it == byId.begin() || (it - 1)->first != id) return nullptr;
        return (it - 1)->second;
    }
};

// The elements made so far, each with its parent's index: an element's path is only spelled out
// when something fails, since building a screen would otherwise spend much of its time on the
// texts of errors that never come.
struct Places {
    struct Entry {
        const TemplateNode* node;
        int parent;
    };
    const std::string* templateName;
    std::vector<Entry> entries;
    // A parent of -1 ends the climb. With the entries Panel (-1), List (0) and Row (1), Path(2)
    // gives "Panel/List/Row".
    std::string Path(int at) const {
        if (at < 0) return {};
        const std::string up = Path(entries[static_cast<size_t>(at)].parent);
        const std::string& own = entries[static_cast<size_t>(at)].node->name;
        return up.empty() ? own : up + "/" + own;
    }
};

// One step from a record to a member (`index` < 0) or to a list's element, for the same reason.
struct FieldStep {
    // Points to the step of the enclosing reader, which lives on the stack, so a step is only good
    // while the visit that made it is running.
    const FieldStep* parent;
    std::string_view name;
    long index;
    // An empty name adds nothing, which is how list elements fit in: the step "items" with index
    // 2, an unnamed step for the record in it and then "color" give "items[2].color".
    std::string Text() const {
        std::string t = parent ? parent->Text() : std::string();
        if (!name.empty()) t = t.empty() ? std::string(name) : t + "." + std::string(name);
        if (index >= 0) t += "[" + std::to_string(index) + "]";
        return t;
    }
};

// A component being read: where it sits, for the message of a field it refuses.
struct BuildPlace {
    const Places* places;
    int element;
    const TemplateComponent* component;
    // Without a field step the message stops at the component, as when the component cannot be
    // made at all.
    Where Spelled(const FieldStep* field) const {
        return {*places->templateName, places->Path(element), TypeLabel(*component),
                field ? field->Text() : std::string()};
    }
};

// Fills a component's fields from template values. A field the record does not mention is left as
// it is, so it keeps the value the component was made with. A value of the wrong kind throws with
// the full place. Lists and records are read by nested Readers that share the Resolver and the
// place.
class Reader final : public FieldVisitor {
  public:
    // Reads members of a record, or (single) the one value as the field named "".
    Reader(const FieldValue& v, bool single, const Resolver& r, const BuildPlace& w,
           const FieldStep* field)
        : v_(v), single_(single), r_(r), w_(w), field_(field) {}

    void Field(std::string_view n, bool& x) override {
        if (auto* f = Get(n)) {
            if (f->kind != FieldValue::Kind::Bool) Bad(n, "expected true or false");
            x = f->b;
        }
    }
    void Field(std::string_view n, int32_t& x) override {
        if (auto* f = Get(n)) {
            int64_t v = Integer(n, *f);
            // The range is tested on the 64-bit value before narrowing: 3000000000 is refused
            // instead of turning into a negative number.
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Bad(n, "the number does not fit 32 bits");
            x = static_cast<int32_t>(v);
        }
    }
    void Field(std::string_view n, int64_t& x) override {
        if (auto* f = Get(n)) x = Integer(n, *f);
    }
    void Field(std::string_view n, float& x) override {
        if (auto* f = Get(n)) x = static_cast<float>(Number(n, *f));
    }
    void Field(std::string_view n, double& x) override {
        if (auto* f = Get(n)) x = Number(n, *f);
    }
    void Field(std::string_view n, std::string& x) override {
        if (auto* f = Get(n)) {
            if (f->kind == FieldValue::Kind::Null) {
                // Null stands for an empty text here, whereas number and bool fields refuse it.
                x.clear();
            } else if (f->kind == FieldValue::Kind::String) {
                x = f->s;
            } else {
                Bad(n, "expected a text");
            }
        }
    }
    void Field(std::string_view n, Vector2& x) override {
        if (auto* f = Get(n)) {
            auto c = Numbers(n, *f, 2, 2);
            x = {c[0], c[1]};
        }
    }
    void Field(std::string_view n, Vector3& x) override {
        if (auto* f = Get(n)) {
            auto c = Numbers(n, *f, 2, 3);
            // Two numbers are enough: [1, 2] gives (1, 2, 0).
            x = {c[0], c[1], c.size() > 2 ? c[2] : 0};
        }
    }
    void Field(std::string_view n, Quaternion& x) override {
        if (auto* f = Get(n)) {
            auto c = Numbers(n, *f, 4, 4);
            // The order is x, y, z, w, and the values are taken as given, without normalizing.
            x = {c[0], c[1], c[2], c[3]};
        }
    }
    void Field(std::string_view n, Color& x) override {
        if (auto* f = Get(n)) {
            auto c = Numbers(n, *f, 3, 4);
            // With three numbers the colour is opaque: alpha becomes 1.
            x = {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1};
        }
    }
    // Finds the target, by id or as an external object, then offers it to the slot. Set answers
    // whether the target fits the field's type, and the first fit wins.
    void RefField(std::string_view n, RefSlot& slot) override {
        const FieldValue* f = Get(n);
        if (!f) return;
        if (f->kind == FieldValue::Kind::Null) {
            slot.Set(nullptr);
            return;
        }
        if (f->kind != FieldValue::Kind::Reference) Bad(n, "expected a reference");
        Object* target = nullptr;
        if (f->s.empty()) {
            target = f->external.Get();
        } else {
            // The id can still be unknown here, since Build runs on templates that CheckTemplate
            // has not seen.
            target = r_.Find(f->s);
            if (!target) Bad(n, "reference to the unknown id '" + f->s + "'");
        }
        if (slot.Set(target)) return;
        // A reference to an element fits a field of one of its components' types.
        GameObject* go = dynamic_cast<GameObject*>(target);
        // A reference to a component is widened to its element too, so the id of one component can
        // fill a field that takes another type on the same element. The element itself is tried
        // first, then its components in order.
        if (!go)
            if (auto* c = dynamic_cast<Component*>(target)) go = &c->gameObject();
        if (go) {
            if (slot.Set(go)) return;
            for (auto& c : go->Components())
                if (slot.Set(c.Get())) return;
        }
        Bad(n, "the referenced element '" + f->s + "' has nothing of the field's type");
    }
    void ListField(std::string_view n, ListSlot& list) override {
        const FieldValue* f = Get(n);
        if (!f) return;
        if (f->kind == FieldValue::Kind::Null) {
            list.Resize(0);
            return;
        }
        if (f->kind != FieldValue::Kind::Array) Bad(n, "expected a list");
        // The list gets its final size first, because VisitElement fills a slot that must already
        // exist. Slots beyond the new size are dropped.
        list.Resize(f->items.size());
        for (size_t i = 0; i < f->items.size(); ++i) {
            const FieldStep step{field_, n, static_cast<long>(i)};
            // A single Reader hands the item to whatever asks for the field named "". An item that
            // is a record comes in through Struct with that same empty name.
            Reader element(f->items[i], true, r_, w_, &step);
            list.VisitElement(i, element);
        }
    }
    void Struct(std::string_view n, const std::function<void(FieldVisitor&)>& visit) override {
        const FieldValue* f = Get(n);
        if (!f) return;
        if (f->kind != FieldValue::Kind::Object) Bad(n, "expected an object");
        // The step sits on this stack frame, and the inner Reader points to it only while `visit`
        // runs.
        const FieldStep step{field_, n, -1};
        Reader inner(*f, false, r_, w_, &step);
        visit(inner);
    }

  private:
    const FieldValue* Get(std::string_view n) const {
        // In single mode any other name counts as absent, so its field keeps its value.
        if (single_) return n.empty() ? &v_ : nullptr;
        return v_.Find(n);
    }
    [[noreturn]] void Bad(std::string_view n, const std::string& what) const {
        const FieldStep step{field_, n, -1};
        Fail(w_.Spelled(&step), what);
    }
    double Number(std::string_view n, const FieldValue& f) const {
        if (!f.IsNumber()) Bad(n, "expected a number");
        return f.AsDouble();
    }
    int64_t Integer(std::string_view n, const FieldValue& f) const {
        if (f.kind == FieldValue::Kind::Int) return f.i;
        // A float passes when it has no fraction: 3.0 gives 3, while 3.5, infinity and NaN are
        // refused. The bound stays just under the int64 limit of about 9.22e18, since casting a
        // larger value would be undefined.
        if (f.kind == FieldValue::Kind::Float && std::isfinite(f.d) && std::floor(f.d) == f.d &&
            std::fabs(f.d) < 9.2e18)
            return static_cast<int64_t>(f.d);
        Bad(n, "expected a whole number");
    }
    std::vector<float> Numbers(std::string_view n, const FieldValue& f, size_t min,
                               size_t max) const {
        // The callers index the result without looking, so the count is checked here. For 2 to 3
        // the message says "2-3 numbers", for 4 to 4 just "4 numbers".
        if (f.kind != FieldValue::Kind::Array || f.items.size() < min || f.items.size() > max)
            Bad(n, "expected a list of " + std::to_string(min) +
                       (min == max ? "" : "-" + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (auto& i : f.items) out.push_back(static_cast<float>(Number(n, i)));
        return out;
    }

    // Held by reference, not copied: the value, the Resolver and the place must all outlive the
    // Reader.
    const FieldValue& v_;
    bool single_;
    const Resolver& r_;
    const BuildPlace& w_;
    const FieldStep* field_;
};

// ---- writing fields -------------------------------------------------------------------------

class Writer final : public FieldVisitor {
  public:
    // The counterpart of Reader: it walks the same VisitFields but only reads from the fields. In
    // single mode the value it is given becomes `out` itself, otherwise a member of it.
    Writer(FieldValue& out, bool single, const std::unordered_map<const Object*, std::string>& ids)
        : out_(out), single_(single), ids_(ids) {}

    void Field(std::string_view n, bool& x) override { Put(n, FieldValue::Bool(x)); }
    void Field(std::string_view n, int32_t& x) override { Put(n, FieldValue::Int(x)); }
    void Field(std::string_view n, int64_t& x) override { Put(n, FieldValue::Int(x)); }
    // Every float is exact as a double, so reading the value back yields the same float.
    void Field(std::string_view n, float& x) override { Put(n, FieldValue::Float(x)); }
    void Field(std::string_view n, double& x) override { Put(n, FieldValue::Float(x)); }
    void Field(std::string_view n, std::string& x) override { Put(n, FieldValue::String(x)); }
    void Field(std::string_view n, Vector2& x) override { Put(n, Nums({x.x, x.y})); }
    void Field(std::string_view n, Vector3& x) override { Put(n, Nums({x.x, x.y, x.z})); }
    void Field(std::string_view n, Quaternion& x) override { Put(n, Nums({x.x, x.y, x.z, x.w})); }
    void Field(std::string_view n, Color& x) override { Put(n, Nums({x.r, x.g, x.b, x.a})); }
    void RefField(std::string_view n, RefSlot& slot) override {
        Object* target = slot.Get();
        if (!target) {
            Put(n, FieldValue());
            return;
        }
        // A target inside the tree becomes a local id, so a copy refers to its own parts. A target
        // outside stays the same live object, which the copy then shares with the original.
        auto it = ids_.find(target);
        Put(n, it != ids_.end() ? FieldValue::LocalRef(it->second)
                                : FieldValue::ExternalRef(Ref<Object>(target)));
    }
    void ListField(std::string_view n, ListSlot& list) override {
        FieldValue arr = FieldValue::Array();
        for (size_t i = 0; i < list.Size(); ++i) {
            FieldValue item;
            // Each item gets its own Writer in single mode, so the item may be a plain value, a
            // reference or a whole record.
            Writer element(item, true, ids_);
            list.VisitElement(i, element);
            arr.items.push_back(std::move(item));
        }
        Put(n, std::move(arr));
    }
    void Struct(std::string_view n, const std::function<void(FieldVisitor&)>& visit) override {
        FieldValue rec = FieldValue::Record();
        Writer inner(rec, false, ids_);
        visit(inner);
        Put(n, std::move(rec));
    }

  private:
    static FieldValue Nums(std::initializer_list<float> v) {
        FieldValue a = FieldValue::Array();
        for (float f : v) a.items.push_back(FieldValue::Float(f));
        return a;
    }
    void Put(std::string_view n, FieldValue v) {
        if (single_) {
            out_ = std::move(v);
        } else {
            out_.Set(std::string(n), std::move(v));
        }
    }
    FieldValue& out_;
    bool single_;
    const std::unordered_map<const Object*, std::string>& ids_;
};

// ---- building -------------------------------------------------------------------------------

struct Built {
    // A component already attached to its element, with its fields still unread. The element owns
    // it; this pointer only serves Build's second pass.
    Component* component;
    const TemplateComponent* entry;
    int element;
};

// Makes one element and its components, then its children, parents first. Fields are not read
// here, because the ids they refer to may not exist yet.
void BuildNode(const TemplateNode& n, GameObject& go, int parent, Places& places, Resolver& r,
               std::vector<Built>& built, bool isRoot) {
    // Taken before the entry is added, so it is this element's own index, which the children
    // receive as their parent.
    const int element = static_cast<int>(places.entries.size());
    places.entries.push_back({&n, parent});
    // The object was made under the element's name (Build, below).
    go.set_layer(n.layer);
    if (go.tag() != n.tag) go.set_tag(n.tag);
    Transform& t = go.transform();
    t.set_localPosition(n.position);
    t.set_localRotation(n.rotation);
    t.set_localScale(n.scale);
    // The root's own flag is left to Build, which holds the root inactive until the fields are
    // read.
    if (!isRoot) go.SetActive(n.active);
    if (!n.id.empty()) r.Add(n.id, &go);
    for (auto& entry : n.components) {
        std::unique_ptr<Component> made;
        try {
            made = entry.cppType ? ComponentTypes::CreateByType(*entry.cppType)
                                 : ComponentTypes::Create(entry.type);
        } catch (const std::exception& e) {
            // Whatever the factory throws comes out as a TemplateError that names the element and
            // the component type.
            Fail(BuildPlace{&places, element, &entry}.Spelled(nullptr), e.what());
        }
        // Taken before the move, which leaves `made` empty.
        Component* raw = made.get();
        go.AddComponent(std::move(made));
        if (!entry.id.empty()) r.Add(entry.id, raw);
        built.push_back({raw, &entry, element});
    }
    for (auto& childNode : n.children) {
        auto child = GameObject::Create(childNode.name);
        // The child joins the tree before it is filled, so if something in it throws, it already
        // hangs under the root that Build destroys.
        child->transform().SetParent(&t, false);
        BuildNode(childNode, *child, element, places, r, built, false);
    }
}

Ref<GameObject> Build(const Template& tpl, Transform* parent,
                      std::unordered_map<std::string, Object*>* idsOut) {
    auto root = GameObject::Create(tpl.root.name);
    // The root stays inactive through both passes, so the tree does not become active with half
    // its fields read.
    root->SetActive(false);
    try {
        if (parent) root->transform().SetParent(parent, false);
        Resolver r;
        Places places{&tpl.name, {}};
        std::vector<Built> built;
        BuildNode(tpl.root, *root, -1, places, r, built, true);
        // Must come after the last Add and before the first Find, which searches a sorted list.
        r.Seal();
        // The second pass starts when the whole tree exists, so a field of the first element can
        // refer to an id on the last one.
        for (auto& b : built) {
            const BuildPlace w{&places, b.element, b.entry};
            Reader reader(b.entry->fields, false, r, w, nullptr);
            try {
                b.component->VisitFields(reader);
            } catch (const TemplateError&) {
                throw;
            } catch (const std::exception& e) {
                Fail(w.Spelled(nullptr), e.what());
            }
        }
        if (idsOut) {
            idsOut->clear();
            // The keys are copied into strings, since the views die with the template. For an id
            // given twice the later target overwrites the earlier one, the same choice Find makes.
            for (const auto& [id, target] : r.byId) (*idsOut)[std::string(id)] = target;
        }
    } catch (...) {
        // A failed build leaves no partial tree behind, and the caller still gets the exception.
        DestroyImmediate(root);
        throw;
    }
    // Comes last, when the fields are filled and the children's own flags are set.
    root->SetActive(tpl.root.active);
    return root;
}

// Copies the state of a live tree into template nodes. `ids` must already cover the tree, as
// AssignIds leaves it, because `at` throws for an object it does not hold.
void Snapshot(const GameObject& go, TemplateNode& node,
              const std::unordered_map<const Object*, std::string>& ids) {
    node.name = go.name();
    node.id = ids.at(&go);
    node.active = go.activeSelf();
    node.layer = go.layer();
    node.tag = go.tag();
    node.position = go.transform().localPosition();
    node.rotation = go.transform().localRotation();
    node.scale = go.transform().localScale();
    for (auto& c : go.Components()) {
        // The transform's state is already in the node's position, rotation and scale, and
        // GameObject::Create supplies a new one.
        if (dynamic_cast<Transform*>(c.Get())) continue;
        TemplateComponent entry;
        const Component& component = *c;
        // typeid on the reference gives the actual derived type, which lets Build make the
        // component again without a registered name.
        entry.cppType = &typeid(component);
        entry.id = ids.at(c.Get());
        Writer writer(entry.fields, false, ids);
        c->VisitFields(writer);
        node.components.push_back(std::move(entry));
    }
    for (Transform* child : go.transform().ChildrenRaw()) {
        node.children.emplace_back();
        // The reference to the new child stays valid, since the recursion only grows the child's
        // own list and not this one.
        Snapshot(child->gameObject(), node.children.back(), ids);
    }
}

void AssignIds(const GameObject& go, std::unordered_map<const Object*, std::string>& ids) {
    // The size of the map serves as the counter. An element with a transform and then two
    // components gets #0 for itself and the transform, then #2 and #3, and the next element gets
    // #4. Numbers may be skipped but never repeat.
    const std::string own = "#" + std::to_string(ids.size());
    ids[&go] = own;
    // A transform is not a component of the template: a reference to it names its element,
    // which fits a transform field again when read.
    for (auto& c : go.Components())
        ids[c.Get()] = dynamic_cast<Transform*>(c.Get()) ? own : "#" + std::to_string(ids.size());
    for (Transform* child : go.transform().ChildrenRaw()) AssignIds(child->gameObject(), ids);
}

}  // namespace

void CheckTemplate(const Template& t) {
    std::set<std::string> ids;
    CollectIds(t.root, t.root.name, t.name, ids);
    CheckAllRefs(t.root, t.root.name, t.name, ids);
}

Ref<GameObject> Template::Instantiate(Transform* parent) const {
    return Build(*this, parent, nullptr);
}

std::shared_ptr<const Template> Template::FromObject(const GameObject& root) {
    // The template holds values, so later changes to the object do not reach it. References that
    // lead out of the tree still point to the live objects.
    auto t = std::make_shared<Template>();
    t->name = root.name();
    std::unordered_map<const Object*, std::string> ids;
    AssignIds(root, ids);
    Snapshot(root, t->root, ids);
    return t;
}

// ---- copies of live objects ----------------------------------------------------------------

namespace {
// Given a component, copies its whole element with all children and returns the matching component
// of the copy. Given an element, returns the new element.
Ref<Object> CopyOf(const Ref<Object>& original, Transform* parent, bool worldSpace, bool placed,
                   Vector3 position, Quaternion rotation) {
    if (!original)
        throw qx::ArgumentException("The object to instantiate is null or destroyed.", "original");
    GameObject* go = dynamic_cast<GameObject*>(original.Get());
    Component* asComponent = dynamic_cast<Component*>(original.Get());
    if (!go && asComponent) go = &asComponent->gameObject();
    if (!go)
        throw qx::NotSupportedException("Only scene objects and components can be instantiated.");
    std::unordered_map<const Object*, std::string> ids;
    AssignIds(*go, ids);
    Template t;
    t.name = go->name();
    Snapshot(*go, t.root, ids);
    t.root.name = go->name() + "(Clone)";
    // The flag is set aside and the root built inactive, so the copy wakes only after it has been
    // placed below.
    bool active = t.root.active;
    t.root.active = false;
    std::unordered_map<std::string, Object*> made;
    auto copy = Build(t, parent, &made);
    // An explicit place wins over worldSpace. With neither, the copy keeps the original's local
    // values under its new parent.
    if (placed) {
        copy->transform().set_position(position);
        copy->transform().set_rotation(rotation);
    } else if (worldSpace && parent) {
        copy->transform().set_position(go->transform().position());
        copy->transform().set_rotation(go->transform().rotation());
    }
    copy->SetActive(active);
    // Handled before the lookup, because a transform shares its element's id and `made` would give
    // the element instead.
    if (dynamic_cast<Transform*>(asComponent)) return Ref<Object>(&copy->transform());
    if (asComponent) {
        auto it = made.find(ids.at(asComponent));
        return it == made.end() ? Ref<Object>() : Ref<Object>(it->second);
    }
    return copy;
}
}  // namespace

Ref<Object> Instantiate(const Ref<Object>& original, Transform* parent,
                        bool instantiateInWorldSpace) {
    return CopyOf(original, parent, instantiateInWorldSpace, false, {}, {});
}

Ref<Object> Instantiate(const Ref<Object>& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return CopyOf(original, parent, false, true, position, rotation);
}

// ---- builder --------------------------------------------------------------------------------

TemplateBuilder::TemplateBuilder(std::string name) { node_.name = std::move(name); }
TemplateBuilder& TemplateBuilder::Id(std::string id) {
    node_.id = std::move(id);
    return *this;
}
TemplateBuilder& TemplateBuilder::Active(bool active) {
    node_.active = active;
    return *this;
}
// The range is not checked here but when Build runs CheckTemplate.
TemplateBuilder& TemplateBuilder::Layer(int layer) {
    node_.layer = layer;
    return *this;
}
TemplateBuilder& TemplateBuilder::Tag(std::string tag) {
    node_.tag = std::move(tag);
    return *this;
}
TemplateBuilder& TemplateBuilder::Position(Vector3 p) {
    node_.position = p;
    return *this;
}
TemplateBuilder& TemplateBuilder::Rotation(Quaternion r) {
    node_.rotation = r;
    return *this;
}
TemplateBuilder& TemplateBuilder::Scale(Vector3 s) {
    node_.scale = s;
    return *this;
}
TemplateBuilder& TemplateBuilder::Component(std::string typeName, FieldValue fields,
                                            std::string id) {
    // The null C++ type means the component is found by its name, which must be registered by the
    // time Build checks it.
    node_.components.push_back({std::move(typeName), nullptr, std::move(id), std::move(fields)});
    return *this;
}
TemplateBuilder& TemplateBuilder::Child(const TemplateBuilder& child) {
    // Copies the child as it stands now: later changes to that builder do not show here, and one
    // builder can be added several times if it carries no ids.
    node_.children.push_back(child.node_);
    return *this;
}
void TemplateBuilder::RememberType(const std::type_info& type,
                                   std::unique_ptr<engine::Component> (*factory)()) {
    // CheckTemplate and BuildNode later ask ComponentTypes to make components by this C++ type.
    ComponentTypes::RememberFactory(type, factory);
}
// Works on a copy of the node, so the builder can be changed and built again. An empty name falls
// back to the root element's name, and a template that fails the check is never returned.
std::shared_ptr<const Template> TemplateBuilder::Build(std::string templateName) const {
    auto t = std::make_shared<Template>();
    t->name = templateName.empty() ? node_.name : std::move(templateName);
    t->root = node_;
    CheckTemplate(*t);
    return t;
}

}  // namespace engine
