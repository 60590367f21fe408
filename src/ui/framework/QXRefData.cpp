/*
 * Builds and serves the element table of a UI template. Elements are authored into a list that
 * append keeps sorted by id; the first look-up runs init, which turns the list into a table by id
 * and a table by alias and moves the elements to a kept copy. From then on look-ups, SetValue and
 * walks work on the tables, while the removing methods find no list and do nothing. VisitFields
 * reads and writes whichever element list is current, and LookupMissed records failed look-ups
 * with the object's path.
 */
#include "ui/framework/QXRefData.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/Fields.h"
#include "framework/MissingContent.h"

namespace qx {

namespace detail {
std::string QXRefTypeName(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it is released with free. If demangling
    // fails, the raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}
}  // namespace detail

namespace {

// A type's name without its namespaces ("Label" for widgets::Label).
std::string ShortName(const std::type_info& t) {
    std::string name = detail::QXRefTypeName(t);
    // Template names stay whole, because the last "::" may lie inside an argument: cutting
    // "List<a::B>" there would leave "B>".
    if (name.find('<') == std::string::npos) {
        const auto colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
    }
    return name;
}

// What a key of the table holds, as a look-up's record shows it.
std::string Describe(const QXRefValue* v) {
    if (!v) return "absent";
    if (!v->HasValue()) return "empty";
    if (auto o = v->Object()) {
        // A scene object is described by its components other than the transform, such as "a scene
        // object with Label, Image".
        if (auto go = o.As<engine::GameObject>()) {
            std::string kinds;
            for (const auto& c : go->Components()) {
                if (!c || dynamic_cast<engine::Transform*>(c.Get())) continue;
                const engine::Component& component = *c;
                kinds += (kinds.empty() ? "" : ", ") + ShortName(typeid(component));
            }
            return "a scene object" + (kinds.empty() ? std::string() : " with " + kinds);
        }
        const engine::Object& object = *o;
        return "a " + ShortName(typeid(object));
    }
    // Indexed by the alternative the value's storage holds, so the order must match the order of
    // those alternatives. An index past the end of this table is described as a list.
    static const char* const plain[] = {"nothing", "an i32",    "an i64",    "a float",  "a flag",
                                        "a text",  "a vector3", "a vector4", "an object"};
    const auto index = v->storage().index();
    return index < std::size(plain) ? plain[index] : "a list";
}

}  // namespace

namespace {

// Lists of flags and of 4-vectors have no field form of their own: each item is visited
// through a temporary of a kind the visitor knows.
template <class T, class Temp, class In, class Out>
class ConvertingListSlot final : public engine::ListSlot {
  public:
    ConvertingListSlot(std::vector<T>& v, In in, Out out) : v_(v), in_(in), out_(out) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    void VisitElement(size_t i, engine::FieldVisitor& visitor) override {
        // The item is copied out, visited and written back, so one path serves visitors that read
        // and visitors that write. A std::vector<bool> has no real bool elements to bind a
        // reference to, which makes the temporary necessary for flags.
        Temp t = in_(v_[i]);
        visitor.Field("", t);
        v_[i] = out_(t);
    }

  private:
    // Held by reference, so the slot must not outlive the vector it was made for.
    std::vector<T>& v_;
    In in_;
    Out out_;
};

// The four components travel as r, g, b, a in index order, and FromColor must keep the same order
// for a round trip to leave the vector unchanged.
engine::Color ToColor(const QXRefVector4& v) { return {v[0], v[1], v[2], v[3]}; }
QXRefVector4 FromColor(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

template <class T>
QXRefValue ArrayValue(const std::vector<T>& items) {
    return QXRefValue::Array(items);
}

}  // namespace

// Runs its body once, on the first call. Methods that use the tables call it first, so the order
// in which they are called does not matter.
void QXRefData::init() {
    if (mInited) return;
    mInited = true;
    mDict_.clear();
    mAliasDict_.clear();
    if (list_) {
        for (const auto& e : *list_) {
            auto value = valueOf(e);
            // Elements of type None or SerializaString yield no value and get neither an id nor an
            // alias entry.
            if (!value || !value->HasValue()) continue;
            // When two elements share an id, the later one in the list wins; the same holds for a
            // shared alias below.
            mDict_.insert_or_assign(e.id, *value);
            // The alias table holds its own copy of the value, so a later SetValue on the id
            // leaves what the alias answers unchanged.
            if (!e.alias.empty()) mAliasDict_.insert_or_assign(e.alias, *value);
        }
        // The move comes after the loop has copied the values out and before the reset, which
        // would otherwise destroy the authored elements.
        authored_ = std::move(*list_);
    }
    list_.reset();
}

std::optional<QXRefValue> QXRefData::valueOf(const QXRefElement& e) {
    using Ty = QXRefElementType;
    switch (e.elementType) {
        case Ty::Int:
            return QXRefValue(e.intVal);
        case Ty::Long:
            return QXRefValue(e.longVal);
        case Ty::Float:
            return QXRefValue(e.floatVal);
        case Ty::Bool:
            return QXRefValue(e.boolVal);
        case Ty::String:
        // An enumeration value is stored as its member name, which GetEnumElement parses back.
        case Ty::Enum:
            return QXRefValue(e.stringVal);
        case Ty::Vector3:
            return QXRefValue(e.vect3Val);
        case Ty::Vector4:
            return QXRefValue(e.vect4Val);
        case Ty::UObject:
            return QXRefValue(e.uObj);
        case Ty::ArrayI32:
            return ArrayValue(e.arrayI32);
        case Ty::ArrayI64:
            return ArrayValue(e.arrayI64);
        case Ty::ArrayFloat:
            return ArrayValue(e.arrayFloat);
        case Ty::ArrayBool:
            return ArrayValue(e.arrayBool);
        case Ty::ArrayString:
            return ArrayValue(e.arrayString);
        case Ty::ArrayVector3:
            return ArrayValue(e.arrayVector3);
        case Ty::ArrayVector4:
            return ArrayValue(e.arrayVector4);
        case Ty::ArrayUObject:
            return ArrayValue(e.arrayUObj);
        case Ty::None:
        case Ty::SerializaString:
            break;
    }
    return std::nullopt;
}

const QXRefValue* QXRefData::FindValue(int id) {
    init();
    auto it = mDict_.find(id);
    return it == mDict_.end() ? nullptr : &it->second;
}

const QXRefValue* QXRefData::FindValue(std::string_view alias) {
    init();
    // The table is keyed by std::string, so the view is copied into one for the search.
    auto it = mAliasDict_.find(std::string(alias));
    return it == mAliasDict_.end() ? nullptr : &it->second;
}

void QXRefData::SetValue(int id, QXRefValue value) {
    // The build must come first: init clears the tables, so a value written before it would be
    // lost.
    init();
    mDict_.insert_or_assign(id, std::move(value));
}

void QXRefData::WalkValues(const std::function<bool(int, const QXRefValue&)>& visit) {
    init();
    for (const auto& [id, value] : mDict_) {
        // A visitor that returns false ends the walk early.
        if (!visit(id, value)) return;
    }
}

// Removes the first element with this id from the authored list; the built tables are not touched.
void QXRefData::RemoveElement(int id) {
    if (!list_) return;
    auto it = std::find_if(list_->begin(), list_->end(),
                           [id](const QXRefElement& e) { return e.id == id; });
    if (it != list_->end()) list_->erase(it);
}

void QXRefData::RemoveElementWhere(const std::function<bool(const QXRefObject&)>& match) {
    if (!list_ || !match) return;
    // The test runs on the uObj of each element whatever its type, so match must cope with an
    // empty reference. Only the first match is removed.
    auto it = std::find_if(list_->begin(), list_->end(),
                           [&](const QXRefElement& e) { return match(e.uObj); });
    if (it != list_->end()) list_->erase(it);
}

int QXRefData::size() {
    init();
    return static_cast<int>(mDict_.size());
}

int QXRefData::SizeOfAlias() {
    init();
    return static_cast<int>(mAliasDict_.size());
}

std::vector<int> QXRefData::KeyEnumerator() {
    init();
    std::vector<int> ids;
    ids.reserve(mDict_.size());
    for (const auto& entry : mDict_) ids.push_back(entry.first);
    return ids;
}

const OrderedMap<int, QXRefValue>& QXRefData::Dict() {
    init();
    return mDict_;
}

const QXRefData::AliasTable& QXRefData::AliasDict() {
    init();
    return mAliasDict_;
}

// One above the highest authored id, so gaps are not refilled: ids 1 and 5 give 6. An empty list
// gives 1.
int QXRefData::GetNextElementId() const {
    int top = 0;
    if (list_) {
        for (const auto& e : *list_) top = std::max(top, e.id);
    }
    return top + 1;
}

bool QXRefData::hasId(int id) const {
    return list_ && std::any_of(list_->begin(), list_->end(),
                                [id](const QXRefElement& e) { return e.id == id; });
}

// AutoAddItem asks this only for a non-empty alias, since elements without an alias share the
// empty one.
bool QXRefData::hasAlias(std::string_view alias) const {
    return list_ && std::any_of(list_->begin(), list_->end(),
                                [alias](const QXRefElement& e) { return e.alias == alias; });
}

void QXRefData::append(QXRefElement e) {
    if (!list_) list_.emplace();
    const auto byId = [](const QXRefElement& a, const QXRefElement& b) { return a.id < b.id; };
    // A sorted list takes the element after its equals, as sorting it again would put it, without
    // moving every element (a table built element by element stays linear per element).
    if (std::is_sorted(list_->begin(), list_->end(), byId)) {
        // std::move is only a cast here; the element is moved from inside insert, after
        // upper_bound has compared it.
        list_->insert(std::upper_bound(list_->begin(), list_->end(), e, byId), std::move(e));
        return;
    }
    list_->push_back(std::move(e));
    // The stable sort leaves the new element behind older ones with the same id, and so it is the
    // one that wins in init.
    std::stable_sort(list_->begin(), list_->end(), byId);
}

// The first item decides the element type for the whole list. An empty list or an unsupported
// first item returns the failure text and leaves the element type as it was.
std::optional<std::string> QXRefData::fromList(QXRefElement& e, const std::vector<std::any>& list) {
    using Ty = QXRefElementType;
    const std::string listText = detail::QXRefTypeName(typeid(list));
    if (list.empty()) return "AddItem Error [" + listText + "] Is Null" + e.alias;
    const auto& first = list.front();
    auto each = [&](auto& out) {
        using Item = typename std::decay_t<decltype(out)>::value_type;
        for (const auto& item : list) {
            // The pointer form of any_cast gives null on a type mismatch instead of throwing. Such
            // an item becomes a default value, so length and positions hold: an int32_t list of 1,
            // a text and 3 becomes 1, 0, 3.
            const Item* p = std::any_cast<Item>(&item);
            out.push_back(p ? *p : Item{});
        }
    };
    if (first.type() == typeid(QXRefObject)) {
        e.elementType = Ty::ArrayUObject, each(e.arrayUObj);
    } else if (first.type() == typeid(int32_t)) {
        e.elementType = Ty::ArrayI32, each(e.arrayI32);
    } else if (first.type() == typeid(int64_t)) {
        e.elementType = Ty::ArrayI64, each(e.arrayI64);
    } else if (first.type() == typeid(float)) {
        e.elementType = Ty::ArrayFloat, each(e.arrayFloat);
    } else if (first.type() == typeid(bool)) {
        e.elementType = Ty::ArrayBool;
        for (const auto& item : list) {
            const bool* p = std::any_cast<bool>(&item);
            // An item that is not a bool counts as false.
            e.arrayBool.push_back(p && *p);
        }
    } else if (first.type() == typeid(std::string)) {
        e.elementType = Ty::ArrayString, each(e.arrayString);
    } else if (first.type() == typeid(engine::Vector3)) {
        e.elementType = Ty::ArrayVector3, each(e.arrayVector3);
    } else if (first.type() == typeid(QXRefVector4)) {
        e.elementType = Ty::ArrayVector4, each(e.arrayVector4);
    } else {
        return "AddItem Error [" + listText + "][" + detail::QXRefTypeName(first.type()) + "]" +
               e.alias;
    }
    return std::nullopt;
}

void QXRefData::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    // Before the build the authored list is what templates read and write; after it, the kept
    // copy is, so a copy of a built table starts from the same authored elements.
    auto& elements = list_ ? *list_ : authored_;
    v.StructList("elements", elements, [](engine::FieldVisitor& f, QXRefElement& e) {
        f.Field("id", e.id);
        f.Field("alias", e.alias);
        f.Field("elementType", e.elementType);
        f.Field("invalid", e.invalid);
        f.Field("intVal", e.intVal);
        f.Field("longVal", e.longVal);
        f.Field("floatVal", e.floatVal);
        f.Field("boolVal", e.boolVal);
        f.Field("stringVal", e.stringVal);
        f.Field("vect3Val", e.vect3Val);
        // The vector is visited as a colour and copied back, so that what a loading visitor stores
        // reaches the element.
        engine::Color v4 = ToColor(e.vect4Val);
        f.Field("vect4Val", v4);
        e.vect4Val = FromColor(v4);
        f.Field("uObj", e.uObj);
        f.Field("arrayI32", e.arrayI32);
        f.Field("arrayI64", e.arrayI64);
        f.Field("arrayFloat", e.arrayFloat);
        ConvertingListSlot<bool, bool, bool (*)(bool), bool (*)(bool)> flags(
            e.arrayBool, [](bool b) { return b; }, [](bool b) { return b; });
        f.ListField("arrayBool", flags);
        f.Field("arrayString", e.arrayString);
        f.Field("arrayVector3", e.arrayVector3);
        // The slot refers to the element's own vector, so resizing and writing through it change
        // the element directly.
        ConvertingListSlot<QXRefVector4, engine::Color, decltype(&ToColor), decltype(&FromColor)>
            vectors(e.arrayVector4, &ToColor, &FromColor);
        f.ListField("arrayVector4", vectors);
        f.Field("arrayUObj", e.arrayUObj);
    });
}

void QXRefData::LookupMissed(std::string_view key, const std::type_info& asked,
                             const QXRefValue* found, bool list) {
    // An object destroyed since is the scene's state, not the template's.
    if (found && found->Object().Raw() && !found->Object()) return;
    std::string path;
    // Climbs from this object to the root and puts each parent's name in front, giving a path such
    // as "Root/Panel/Item".
    for (const engine::Transform* t = &transform(); t; t = t->parent().Get())
        path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
    // For key "7", the record could name "7 of Root/Panel" and say "asked for Label, found an
    // i32"; a key that is not in the table reads "found absent".
    RecordMissingContent(MissingKind::Element, std::string(key) + " of " + path,
                         "asked for " + std::string(list ? "a list of " : "") + ShortName(asked) +
                             ", found " + Describe(found));
}

}  // namespace qx
