#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace fsm {

// The kinds a machine variable, a setting or an operation argument can have.
enum class VarType {
    Int,
    Float,
    Bool,
    String,
    Object,       // any engine object (a behaviour, a material ...)
    SceneObject,  // a GameObject
    Vector3,
    Quaternion,
    Array,
};

// "int", "float", "bool", "string", "object", "sceneObject", "vector3", "quaternion", "array".
std::string_view VarTypeName(VarType type);
std::optional<VarType> VarTypeFromName(std::string_view name);

using ObjectRef = engine::Ref<engine::Object>;
using SceneRef = engine::Ref<engine::GameObject>;

struct Value;

// An array holds values of one element kind (never arrays of arrays).
struct Array {
    VarType element = VarType::Int;
    std::vector<Value> items;
    bool operator==(const Array& other) const;
};

struct Value {
    using Storage = std::variant<int, float, bool, std::string, ObjectRef, SceneRef,
                                 engine::Vector3, engine::Quaternion, Array>;
    Storage data;

    Value() : data(0) {}
    template <class T>
    requires std::is_constructible_v<Storage, T> Value(T v) : data(std::move(v)) {}
    Value(const char* s) : data(std::string(s)) {}

    VarType type() const { return static_cast<VarType>(data.index()); }
    // The default value of a kind: 0, false, "", none, zero vector, identity, empty array.
    static Value Default(VarType type, VarType element = VarType::Int);
    bool operator==(const Value& other) const;
    std::string ToString() const;
};

// What C++ type stands for each kind, and how values convert.
template <class T>
struct ValueTraits;

#define QX_FSM_VALUE_TRAITS(Type, Kind)                                     \
    template <>                                                             \
    struct ValueTraits<Type> {                                              \
        static constexpr VarType kind = VarType::Kind;                      \
        static Type From(const Value& v) { return std::get<Type>(v.data); } \
        static Value To(const Type& t) { return Value(t); }                 \
    }
QX_FSM_VALUE_TRAITS(int, Int);
QX_FSM_VALUE_TRAITS(float, Float);
QX_FSM_VALUE_TRAITS(bool, Bool);
QX_FSM_VALUE_TRAITS(std::string, String);
QX_FSM_VALUE_TRAITS(ObjectRef, Object);
QX_FSM_VALUE_TRAITS(SceneRef, SceneObject);
QX_FSM_VALUE_TRAITS(engine::Vector3, Vector3);
QX_FSM_VALUE_TRAITS(engine::Quaternion, Quaternion);
QX_FSM_VALUE_TRAITS(Array, Array);
#undef QX_FSM_VALUE_TRAITS

// Typed vectors for operations that take arrays of one element kind (std::vector<int> ...).
template <class E>
struct ValueTraits<std::vector<E>> {
    static constexpr VarType kind = VarType::Array;
    static constexpr VarType element = ValueTraits<E>::kind;
    static std::vector<E> From(const Value& v) {
        std::vector<E> out;
        for (const Value& item : std::get<Array>(v.data).items)
            out.push_back(ValueTraits<E>::From(item));
        return out;
    }
    static Value To(const std::vector<E>& items) {
        Array a{element, {}};
        for (const E& e : items) a.items.push_back(ValueTraits<E>::To(e));
        return Value(std::move(a));
    }
};

// Converts a value to `type` where that keeps its meaning: int <-> float (a float that is NaN,
// infinite or out of range gives 0 or the nearest bound), a scene object to an object, an
// object that is a GameObject to a scene object. Null when it does not.
std::optional<Value> Convert(const Value& value, VarType type);

// Whether a value of kind `from` can stand where `to` is expected.
bool Convertible(VarType from, VarType to);

// A float to an int without undefined behaviour: NaN gives 0, values beyond the range the
// nearest bound, others truncate toward zero.
int SaturatingInt(double value);

}  // namespace fsm
