#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/IQXRefData.h"
#include "framework/QXRefElement.h"

namespace qx {

// Names of an enumeration's members for GetEnumElement: specialise with
// `static std::optional<E> Parse(std::string_view name)` (exact, case-sensitive) and
// `static std::string Name(E value)`.
template <class E>
struct QXRefEnum;

// The element table of a UI template, authored with the template as a list of elements (see
// docs/ui.md for the JSON form). The list becomes two tables on the first look-up: by id (in
// the order ids were first entered) and by alias. Main thread only.
class QXRefData : public engine::Behaviour, public IQXRefData {
  public:
    using AliasTable = std::unordered_map<std::string, QXRefValue>;

    // ---- IQXRefData core
    const QXRefValue* FindValue(int id) override;
    const QXRefValue* FindValue(std::string_view alias) override;
    void SetValue(int id, QXRefValue value) override;
    void WalkValues(const std::function<bool(int, const QXRefValue&)>& visit) override;
    void RemoveElement(int id) override;
    void RemoveElementWhere(const std::function<bool(const QXRefObject&)>& match) override;
    using IQXRefData::RemoveElement;

    bool IsNotExist(int id) { return !Exist(id); }

    // A new list built from an array value (defaults for elements that are not a T); none when
    // the key is missing or the value is no array.
    template <class T>
    std::optional<std::vector<QXRefResult<T>>> GetListElement(int id) {
        return listOf<T>(FindValue(id), KeyText(id));
    }
    template <class T>
    std::optional<std::vector<QXRefResult<T>>> GetListElement(std::string_view alias) {
        return listOf<T>(FindValue(alias), KeyText(alias));
    }
    // A text value read as a member name of E; the default of E when the key is missing or the
    // value is no text. A name that is no member throws ArgumentException.
    template <class E>
    E GetEnumElement(int id) {
        return enumOf<E>(FindValue(id), KeyText(id));
    }
    template <class E>
    E GetEnumElement(std::string_view alias) {
        return enumOf<E>(FindValue(alias), KeyText(alias));
    }
    template <class T>
    int GetElementSize() {
        int n = 0;
        QXRefSetAll<T>([&](const QXRefResult<T>&) { ++n; });
        return n;
    }
    // As QXRefSearchAll, passing the value and its id.
    template <class T, class C, class F>
    void QXRefSearchAllKV(C&& condition, F&& action) {
        if (!IsCallable(action)) return;
        WalkValues([&](int id, const QXRefValue& v) {
            if (!v.Is<T>()) return true;
            auto t = v.As<T>();
            if (condition(t)) action(t, id);
            return true;
        });
    }

    int size();
    int SizeOfAlias();
    // The ids in table order.
    std::vector<int> KeyEnumerator();
    const OrderedMap<int, QXRefValue>& Dict();
    const AliasTable& AliasDict();

    // ---- authoring (the template editor's side; they change only the authored list, which
    // the look-ups no longer read once the tables are built)
    bool IsBuilt() const { return mInited; }
    // The authored list as the editor and templates fill it; nullptr once the tables are built.
    std::vector<QXRefElement>* AuthoredList() { return list_ ? &*list_ : nullptr; }
    int GetNextElementId() const;
    // Adds element id as the object T found from t (see GetObj).
    template <class T>
    void AddItem(int id, const engine::Ref<engine::Transform>& t) {
        if (id < 1 || !t || hasId(id)) return;
        QXRefElement e;
        e.id = id;
        e.elementType = QXRefElementType::UObject;
        e.uObj = GetObj<T>(t);
        append(std::move(e));
    }
    // The scene object of o for GameObject, o itself for Transform, else the T on o's object.
    template <class T>
    static QXRefObject GetObj(const engine::Ref<engine::Transform>& o) {
        if (!o) return {};
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return QXRefObject(&o->gameObject());
        } else if constexpr (std::is_same_v<T, engine::Transform>) {
            return QXRefObject(o);
        } else {
            auto c = o->gameObject().GetComponent<T>();
            return c ? QXRefObject(dynamic_cast<engine::Object*>(c.Get())) : QXRefObject();
        }
    }
    // Adds obj under the next free id, typed by its declared type V; the failure text, or
    // nothing on success. A failed element stays in the list with type None.
    template <class V>
    std::optional<std::string> AutoAddItem(const V& obj, std::string_view alias = {});
    template <class T>
    engine::Ref<T> GetEditorElement(int id) const {
        if (!list_) return {};
        for (const auto& e : *list_) {
            if (e.id == id && e.uObj && dynamic_cast<T*>(e.uObj.Get())) {
                return engine::Ref<T>(dynamic_cast<T*>(e.uObj.Get()));
            }
        }
        return {};
    }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    // Recorded as missing content, with the table's object path.
    void LookupMissed(std::string_view key, const std::type_info& asked, const QXRefValue* found,
                      bool list) override;

  private:
    void init();
    bool hasId(int id) const;
    bool hasAlias(std::string_view alias) const;
    void append(QXRefElement e);
    static std::optional<QXRefValue> valueOf(const QXRefElement& e);
    // Types an untyped list by its first item.
    static std::optional<std::string> fromList(QXRefElement& e, const std::vector<std::any>& list);

    template <class T>
    std::optional<std::vector<QXRefResult<T>>> listOf(const QXRefValue* v, const std::string& key) {
        if (!v || !v->IsArray()) {
            LookupMissed(key, typeid(T), v, true);
            return std::nullopt;
        }
        std::vector<QXRefResult<T>> out;
        v->EachArrayItem([&](const QXRefValue& item) { out.push_back(item.As<T>()); });
        return out;
    }
    template <class E>
    E enumOf(const QXRefValue* v, const std::string& key) {
        if (!v || !v->Is<std::string>()) {
            LookupMissed(key, typeid(E), v, false);
            return E{};
        }
        const auto name = v->As<std::string>();
        if (auto e = QXRefEnum<E>::Parse(name)) return *e;
        throw ArgumentException("Requested value '" + name + "' was not found.", "value");
    }

    std::optional<std::vector<QXRefElement>> list_{std::in_place};
    // The authored list kept for the template writer and for copies once the tables are built,
    // so a copy of a built table starts from the authored elements, not from nothing.
    std::vector<QXRefElement> authored_;
    bool mInited = false;
    OrderedMap<int, QXRefValue> mDict_;
    AliasTable mAliasDict_;
};

namespace detail {
template <class V>
struct QXRefIsVector : std::false_type {};
template <class E>
struct QXRefIsVector<std::vector<E>> : std::true_type {
    using Item = E;
};
template <class V>
struct QXRefIsRef : std::false_type {};
template <class E>
struct QXRefIsRef<engine::Ref<E>> : std::true_type {
    using Item = E;
};
template <class V>
struct QXRefIsRefVector : std::false_type {};
template <class E>
struct QXRefIsRefVector<std::vector<engine::Ref<E>>> : std::true_type {};
template <class E>
concept QXRefNamedEnum = std::is_enum_v<E> && requires(E e) {
    QXRefEnum<E>::Name(e);
};
std::string QXRefTypeName(const std::type_info& t);
}  // namespace detail

template <class V>
std::optional<std::string> QXRefData::AutoAddItem(const V& obj, std::string_view alias) {
    if (!alias.empty() && hasAlias(alias)) return std::nullopt;
    QXRefElement e;
    e.id = GetNextElementId();
    e.alias = std::string(alias);
    std::optional<std::string> failure;
    using Ty = QXRefElementType;
    if constexpr (std::is_same_v<V, int32_t>) {
        e.elementType = Ty::Int, e.intVal = obj;
    } else if constexpr (std::is_same_v<V, int64_t>) {
        e.elementType = Ty::Long, e.longVal = obj;
    } else if constexpr (std::is_same_v<V, float>) {
        e.elementType = Ty::Float, e.floatVal = obj;
    } else if constexpr (std::is_same_v<V, bool>) {
        e.elementType = Ty::Bool, e.boolVal = obj;
    } else if constexpr (std::is_same_v<V, std::string>) {
        e.elementType = Ty::String, e.stringVal = obj;
    } else if constexpr (std::is_same_v<V, engine::Vector3>) {
        e.elementType = Ty::Vector3, e.vect3Val = obj;
    } else if constexpr (std::is_same_v<V, QXRefVector4>) {
        e.elementType = Ty::Vector4, e.vect4Val = obj;
    } else if constexpr (std::is_same_v<V, std::vector<int32_t>>) {
        e.elementType = Ty::ArrayI32, e.arrayI32 = obj;
    } else if constexpr (std::is_same_v<V, std::vector<int64_t>>) {
        e.elementType = Ty::ArrayI64, e.arrayI64 = obj;
    } else if constexpr (std::is_same_v<V, std::vector<float>>) {
        e.elementType = Ty::ArrayFloat, e.arrayFloat = obj;
    } else if constexpr (std::is_same_v<V, std::vector<bool>>) {
        e.elementType = Ty::ArrayBool, e.arrayBool = obj;
    } else if constexpr (std::is_same_v<V, std::vector<engine::Vector3>>) {
        e.elementType = Ty::ArrayVector3, e.arrayVector3 = obj;
    } else if constexpr (std::is_same_v<V, std::vector<QXRefVector4>>) {
        e.elementType = Ty::ArrayVector4, e.arrayVector4 = obj;
    } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
        e.elementType = Ty::ArrayString, e.arrayString = obj;
    } else if constexpr (detail::QXRefIsRef<V>::value) {
        e.elementType = Ty::UObject;
        e.uObj = obj ? QXRefObject(dynamic_cast<engine::Object*>(obj.Get())) : QXRefObject();
    } else if constexpr (detail::QXRefIsRefVector<V>::value) {
        e.elementType = Ty::ArrayUObject;
        for (const auto& o : obj) {
            e.arrayUObj.push_back(o ? QXRefObject(dynamic_cast<engine::Object*>(o.Get()))
                                    : QXRefObject());
        }
    } else if constexpr (std::is_same_v<V, std::vector<std::any>>) {
        failure = fromList(e, obj);
    } else if constexpr (detail::QXRefIsVector<V>::value) {
        // A list of a kind the table cannot hold.
        const std::string listText = detail::QXRefTypeName(typeid(V));
        if (obj.empty()) {
            failure = "AddItem Error [" + listText + "] Is Null" + std::string(alias);
        } else {
            failure = "AddItem Error [" + listText + "][" +
                      detail::QXRefTypeName(typeid(typename detail::QXRefIsVector<V>::Item)) + "]" +
                      std::string(alias);
        }
    } else if constexpr (detail::QXRefNamedEnum<V>) {
        e.elementType = Ty::Enum, e.stringVal = QXRefEnum<V>::Name(obj);
    } else if constexpr (std::is_same_v<V, engine::Color>) {
        // Colours are accepted and carry no type.
    } else {
        const std::string typeName = detail::QXRefTypeName(typeid(V));
        failure = "Obj =" + typeName + "/" + typeName + "/" + std::string(alias);
    }
    append(std::move(e));
    return failure;
}

}  // namespace qx
