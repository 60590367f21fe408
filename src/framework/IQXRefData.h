#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/QXRefElement.h"

namespace qx {

using QXRefVector4 = QXRefElement::Vector4;
using QXRefObject = engine::Ref<engine::Object>;
// Arrays are shared between the id and alias tables and handed out as they are stored.
template <class T>
using QXRefArray = std::shared_ptr<std::vector<T>>;

namespace detail {
template <class T>
struct QXRefKindOf {
    static_assert(std::is_class_v<T>,
                  "element values are numbers, flags, texts, vectors or objects");
    static constexpr bool object = true;
    using Result = engine::Ref<T>;
    using Stored = QXRefObject;
};
template <class T>
struct QXRefPlainKind {
    static constexpr bool object = false;
    using Result = T;
    using Stored = T;
};
template <>
struct QXRefKindOf<int32_t> : QXRefPlainKind<int32_t> {};
template <>
struct QXRefKindOf<int64_t> : QXRefPlainKind<int64_t> {};
template <>
struct QXRefKindOf<float> : QXRefPlainKind<float> {};
template <>
struct QXRefKindOf<bool> : QXRefPlainKind<bool> {};
template <>
struct QXRefKindOf<std::string> : QXRefPlainKind<std::string> {};
template <>
struct QXRefKindOf<engine::Vector3> : QXRefPlainKind<engine::Vector3> {};
template <>
struct QXRefKindOf<QXRefVector4> : QXRefPlainKind<QXRefVector4> {};
}  // namespace detail

// What a look-up for T gives: T itself for plain values, Ref<T> for engine objects, components
// and the interfaces they implement.
template <class T>
using QXRefResult = typename detail::QXRefKindOf<T>::Result;

// One value of an element table: nothing, a plain value, an engine object, or an array of one
// of those kinds. Kinds match exactly: a 32-bit integer is not a 64-bit one.
class QXRefValue {
  public:
    using Storage = std::variant<std::monostate, int32_t, int64_t, float, bool, std::string,
                                 engine::Vector3, QXRefVector4, QXRefObject, QXRefArray<int32_t>,
                                 QXRefArray<int64_t>, QXRefArray<float>, QXRefArray<bool>,
                                 QXRefArray<std::string>, QXRefArray<engine::Vector3>,
                                 QXRefArray<QXRefVector4>, QXRefArray<QXRefObject>>;

    QXRefValue() = default;
    template <class V>
    requires std::is_constructible_v<Storage, V&&> QXRefValue(V&& v) : v_(std::forward<V>(v)) {
        dropEmpty();
    }
    // Interfaces an engine object implements.
    template <class T>
    requires(!std::is_constructible_v<Storage, const engine::Ref<T>&>)
        QXRefValue(const engine::Ref<T>& r)
        : v_(r ? QXRefObject(dynamic_cast<engine::Object*>(r.Get())) : QXRefObject()) {
        dropEmpty();
    }
    template <class T>
    static QXRefValue Array(std::vector<T> items) {
        return QXRefValue(std::make_shared<std::vector<T>>(std::move(items)));
    }

    // False only for "no value" (an absent text, array or object reference).
    bool HasValue() const { return !std::holds_alternative<std::monostate>(v_); }
    bool IsArray() const { return v_.index() >= kFirstArray; }
    const Storage& storage() const { return v_; }

    // Whether the value is a T: plain kinds match exactly; an object matches when it still
    // exists and is (or implements) a T.
    template <class T>
    bool Is() const {
        using K = detail::QXRefKindOf<T>;
        if constexpr (K::object) {
            auto* o = std::get_if<QXRefObject>(&v_);
            return o && *o && dynamic_cast<T*>(o->Get()) != nullptr;
        } else {
            return std::holds_alternative<T>(v_);
        }
    }
    // The value as a T; the default of T (zero, false, empty, absent) when it is not one.
    template <class T>
    QXRefResult<T> As() const {
        using K = detail::QXRefKindOf<T>;
        if constexpr (K::object) {
            if (!Is<T>()) return {};
            return engine::Ref<T>(dynamic_cast<T*>(std::get<QXRefObject>(v_).Get()));
        } else {
            auto* p = std::get_if<T>(&v_);
            return p ? *p : T{};
        }
    }
    // The stored engine object (possibly destroyed), or none for other kinds.
    QXRefObject Object() const {
        auto* o = std::get_if<QXRefObject>(&v_);
        return o ? *o : QXRefObject();
    }

    // An array of T: the stored array itself when it already holds T; else, for any other
    // array, a new one of the same length with the elements that are a T and defaults for the
    // rest; none for a value that is not an array.
    template <class T>
    QXRefArray<QXRefResult<T>> ArrayOf() const {
        using R = QXRefResult<T>;
        if constexpr (std::is_same_v<R, typename detail::QXRefKindOf<T>::Stored>) {
            if (auto* same = std::get_if<QXRefArray<R>>(&v_)) return *same;
        }
        if (!IsArray()) return nullptr;
        auto out = std::make_shared<std::vector<R>>();
        EachArrayItem([&](const QXRefValue& item) { out->push_back(item.As<T>()); });
        return out;
    }
    // Calls f with each element of an array value, as a value; nothing for other kinds.
    template <class F>
    void EachArrayItem(F&& f) const {
        std::visit(
            [&](const auto& alt) {
                using A = std::decay_t<decltype(alt)>;
                if constexpr (IsArrayType<A>::value) {
                    for (const auto& item : *alt) f(QXRefValue(ItemOf(item)));
                }
            },
            v_);
    }

  private:
    static constexpr size_t kFirstArray = 9;
    template <class A>
    struct IsArrayType : std::false_type {};
    template <class E>
    struct IsArrayType<QXRefArray<E>> : std::true_type {};
    template <class E>
    static const E& ItemOf(const E& e) {
        return e;
    }
    // A reference never set and a null array are no value at all; a destroyed object stays an
    // object (that is no longer any T).
    void dropEmpty() {
        std::visit(
            [&](const auto& alt) {
                using A = std::decay_t<decltype(alt)>;
                if constexpr (IsArrayType<A>::value) {
                    if (!alt) v_ = std::monostate{};
                } else if constexpr (std::is_same_v<A, QXRefObject>) {
                    if (!alt.Raw()) v_ = std::monostate{};
                }
            },
            v_);
    }

    Storage v_;
};

// The element table of a UI template: a component on the template's root object that reaches
// the template's widgets, objects and parameters by small integer id (or by alias). The UI
// framework implements it; each look-up builds the table first when it is not built yet.
//
// A small virtual core (value look-up, replacement, the ordered walk, the authoring removals)
// carries typed helpers that cannot be virtual. "Table order" is the order in which ids were
// first entered.
class IQXRefData {
  public:
    virtual ~IQXRefData() = default;

    // ---- the virtual core
    // The value stored under id (possibly "no value"); nullptr when the id is not in the table.
    // Valid until the table changes.
    virtual const QXRefValue* FindValue(int id) = 0;
    virtual const QXRefValue* FindValue(std::string_view alias) = 0;
    // Replaces the value under id or appends id at the end of table order; aliases untouched.
    virtual void SetValue(int id, QXRefValue value) = 0;
    // Visits every id with its value in table order until visit answers false. The visit must
    // not change the table.
    virtual void WalkValues(const std::function<bool(int, const QXRefValue&)>& visit) = 0;
    // Authoring: removes the first authored element with that id, or whose object matches;
    // nothing once the table is built.
    virtual void RemoveElement(int id) = 0;
    virtual void RemoveElementWhere(const std::function<bool(const QXRefObject&)>& match) = 0;

    virtual bool Exist(int id) { return FindValue(id) != nullptr; }
    // The transform of a component or scene-object element; none otherwise. Logs nothing.
    virtual engine::Ref<engine::Transform> GetEngineElementTransform(int id) {
        auto go = GetEngineElementSceneObject(id);
        return go ? engine::Ref<engine::Transform>(&go->transform())
                  : engine::Ref<engine::Transform>();
    }
    // The scene object of a component or scene-object element; none otherwise. Logs nothing.
    virtual engine::Ref<engine::GameObject> GetEngineElementSceneObject(int id) {
        const QXRefValue* v = FindValue(id);
        return v ? SceneObjectOf(*v) : engine::Ref<engine::GameObject>();
    }

    // ---- typed helpers over the core
    template <class T>
    bool IsThat(int id) {
        const QXRefValue* v = FindValue(id);
        return v && v->Is<T>();
    }
    // The value, or "no value" when the id is missing.
    QXRefValue GetElement(int id) {
        const QXRefValue* v = FindValue(id);
        return v ? *v : QXRefValue();
    }
    QXRefValue GetElement(std::string_view alias) {
        const QXRefValue* v = FindValue(alias);
        return v ? *v : QXRefValue();
    }
    template <class T>
    QXRefResult<T> GetElement(int id) {
        const QXRefValue* v = FindValue(id);
        if (!v || !v->Is<T>()) LookupMissed(KeyText(id), typeid(T), v);
        return v ? v->As<T>() : QXRefResult<T>{};
    }
    template <class T>
    QXRefResult<T> GetElement(std::string_view alias) {
        const QXRefValue* v = FindValue(alias);
        if (!v || !v->Is<T>()) LookupMissed(KeyText(alias), typeid(T), v);
        return v ? v->As<T>() : QXRefResult<T>{};
    }
    // The first value in table order that is a T.
    template <class T>
    QXRefResult<T> GetElement() {
        QXRefResult<T> out{};
        WalkValues([&](int, const QXRefValue& v) {
            if (!v.Is<T>()) return true;
            out = v.As<T>();
            return false;
        });
        return out;
    }
    template <class T>
    QXRefArray<QXRefResult<T>> GetArrayElement(int id) {
        const QXRefValue* v = FindValue(id);
        if (!v || !v->IsArray()) LookupMissed(KeyText(id), typeid(T), v, true);
        return v ? v->ArrayOf<T>() : nullptr;
    }
    template <class T>
    QXRefArray<QXRefResult<T>> GetArrayElement(std::string_view alias) {
        const QXRefValue* v = FindValue(alias);
        if (!v || !v->IsArray()) LookupMissed(KeyText(alias), typeid(T), v, true);
        return v ? v->ArrayOf<T>() : nullptr;
    }
    template <class V>
    void SetElement(int id, V&& val) {
        SetValue(id, QXRefValue(std::forward<V>(val)));
    }
    // Removes the first authored element whose object is a T.
    template <class T>
    void RemoveElement() {
        RemoveElementWhere([](const QXRefObject& o) { return o && dynamic_cast<T*>(o.Get()); });
    }

    // The component T at id: the value itself, else the T on its scene object (added there
    // when missing and safeMode is set). None for plain values, and for a T that is no
    // component kind unless the value is one.
    template <class T>
    engine::Ref<T> GetEngineElement(int id, bool safeMode = false) {
        const QXRefValue* v = FindValue(id);
        auto found = v ? ResolveEngine<T>(*v, safeMode) : engine::Ref<T>();
        if (!found) LookupMissed(KeyText(id), typeid(T), v);
        return found;
    }
    template <class T>
    engine::Ref<T> GetEngineElement(std::string_view alias, bool safeMode = false) {
        const QXRefValue* v = FindValue(alias);
        auto found = v ? ResolveEngine<T>(*v, safeMode) : engine::Ref<T>();
        if (!found) LookupMissed(KeyText(alias), typeid(T), v);
        return found;
    }

    // As GetEngineElement without safe mode, for code that tries one kind and then another, or
    // an element that a look may leave out: a miss is not recorded.
    template <class T>
    engine::Ref<T> ProbeEngineElement(int id) {
        const QXRefValue* v = FindValue(id);
        return v ? ResolveEngine<T>(*v, false) : engine::Ref<T>();
    }

    // A new map of every value that is a T, by id in table order.
    template <class T>
    OrderedMap<int, QXRefResult<T>> GetElements() {
        OrderedMap<int, QXRefResult<T>> out;
        QXRefSetAll<T>([&](int id, const QXRefResult<T>& v) { out.try_emplace(id, v); });
        return out;
    }
    template <class T>
    std::vector<QXRefResult<T>> GetElementList() {
        std::vector<QXRefResult<T>> out;
        QXRefSetAll<T>([&](const QXRefResult<T>& v) { out.push_back(v); });
        return out;
    }

    template <class T, class F>
    void QXRefSet(int id, F&& action) {
        if (!IsCallable(action)) return;
        const QXRefValue* v = FindValue(id);
        if (v && v->Is<T>())
            action(v->As<T>());
        else
            LookupMissed(KeyText(id), typeid(T), v);
    }
    template <class T, class F>
    void QXRefEngineElementSet(int id, F&& action) {
        if (!IsCallable(action)) return;
        if (auto c = GetEngineElement<T>(id, false)) action(c);
    }
    // Calls action(value) or action(id, value) for every value that is a T, in table order.
    template <class T, class F>
    void QXRefSetAll(F&& action) {
        if (!IsCallable(action)) return;
        WalkValues([&](int id, const QXRefValue& v) {
            if (!v.Is<T>()) return true;
            if constexpr (std::is_invocable_v<F&, int, QXRefResult<T>>) {
                action(id, v.As<T>());
            } else {
                action(v.As<T>());
            }
            return true;
        });
    }
    template <class T, class KValue, class F>
    KValue QXRefGet(int id, F&& func) {
        if (!IsCallable(func)) return KValue{};
        const QXRefValue* v = FindValue(id);
        if (!v || !v->Is<T>()) {
            LookupMissed(KeyText(id), typeid(T), v);
            return KValue{};
        }
        return func(v->As<T>());
    }
    // Calls action on the first value that is a T and meets condition.
    template <class T, class C, class F>
    void QXRefSearch(C&& condition, F&& action) {
        if (!IsCallable(action)) return;
        WalkValues([&](int, const QXRefValue& v) {
            if (!v.Is<T>()) return true;
            auto t = v.As<T>();
            if (!condition(t)) return true;
            action(t);
            return false;
        });
    }
    template <class T, class C, class F>
    void QXRefSearchAll(C&& condition, F&& action) {
        if (!IsCallable(action)) return;
        WalkValues([&](int, const QXRefValue& v) {
            if (!v.Is<T>()) return true;
            auto t = v.As<T>();
            if (condition(t)) action(t);
            return true;
        });
    }

    static engine::Ref<engine::GameObject> SceneObjectOf(const QXRefValue& v) {
        auto o = v.Object();
        if (!o) return {};
        if (auto go = o.As<engine::GameObject>()) return go;
        if (auto c = o.As<engine::Component>())
            return engine::Ref<engine::GameObject>(&c->gameObject());
        return {};
    }

  protected:
    // A typed look-up found no element of the kind it asked for (a list of them when `list`):
    // `found` is what the key holds, null when the table has no such key. Probes (Exist, IsThat,
    // ProbeEngineElement) do not come here.
    virtual void LookupMissed(std::string_view key, const std::type_info& asked,
                              const QXRefValue* found, bool list = false) {
        (void)key, (void)asked, (void)found, (void)list;
    }
    static std::string KeyText(int id) { return "#" + std::to_string(id); }
    static std::string KeyText(std::string_view alias) { return "'" + std::string(alias) + "'"; }

    template <class F>
    static bool IsCallable(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return static_cast<bool>(f);
        } else {
            return true;
        }
    }
    template <class T>
    static engine::Ref<T> ResolveEngine(const QXRefValue& v, bool safeMode) {
        if (v.Is<T>()) return v.As<T>();
        auto go = SceneObjectOf(v);
        if (!go) return {};
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            if (auto c = go->GetComponent<T>()) return c;
            if constexpr (!std::is_same_v<T, engine::Transform> && !std::is_abstract_v<T> &&
                          std::is_default_constructible_v<T>) {
                if (safeMode) return go->AddComponent<T>();
            }
            return {};
        } else if constexpr (std::is_base_of_v<engine::Object, T>) {
            return {};  // the scene object itself or another non-component kind
        } else {
            return go->GetComponent<T>();  // an interface a component implements
        }
    }
};

// What an object pool stores.
class IPoolUnit {
  public:
    virtual ~IPoolUnit() = default;
    virtual engine::Ref<engine::GameObject> PoolObj() = 0;
    virtual int64_t PoolID() const = 0;
    virtual void SetPoolID(int64_t id) = 0;
    virtual void OnPoolPop() = 0;
    virtual void OnPoolPush() = 0;
    virtual void PoolPush() = 0;
    virtual void PoolUnload() = 0;
};

// A behaviour with an element table and the pool units it holds.
class IQXRefDataBehaviour {
  public:
    virtual ~IQXRefDataBehaviour() = default;
    virtual engine::Ref<IQXRefData> RefData() = 0;
    virtual void AddPoolUnits(engine::Ref<IPoolUnit> unit) = 0;
};

}  // namespace qx
