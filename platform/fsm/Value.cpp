/*
 * Implements names, defaults, comparison, text and conversion for the variant that holds machine
 * values. The number of a VarType ties these together, because Value::type() is simply the index
 * of the alternative held in Storage. Convertible answers from the kinds alone and Convert does
 * the work, so both must accept the same pairs.
 */
#include "fsm/Value.h"

#include <cmath>
#include <limits>

namespace fsm {

namespace {
// Order must match VarType and Value::Storage, since the enum value is used as the index; a kind
// added to one belongs at the same place in all three.
constexpr std::string_view kTypeNames[] = {
    "int", "float", "bool", "string", "object", "sceneObject", "vector3", "quaternion", "array"};
}

std::string_view VarTypeName(VarType type) { return kTypeNames[static_cast<size_t>(type)]; }

// The match is exact, including case: "sceneObject" is found, "SceneObject" gives null.
std::optional<VarType> VarTypeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (kTypeNames[i] == name) return static_cast<VarType>(i);
    return std::nullopt;
}

// Two empty arrays of different element kinds are not equal.
bool Array::operator==(const Array& other) const {
    return element == other.element && items == other.items;
}

// The element kind matters only for Array and is ignored otherwise.
Value Value::Default(VarType type, VarType element) {
    switch (type) {
        case VarType::Int:
            return Value(0);
        case VarType::Float:
            return Value(0.0f);
        case VarType::Bool:
            return Value(false);
        case VarType::String:
            return Value(std::string());
        case VarType::Object:
            return Value(ObjectRef());
        case VarType::SceneObject:
            return Value(SceneRef());
        case VarType::Vector3:
            return Value(engine::Vector3());
        case VarType::Quaternion:
            return Value(engine::Quaternion());
        case VarType::Array:
            return Value(Array{element, {}});
    }
    return Value();
}

// The variant compares the kind first, so int 1 and float 1.0 differ. A float NaN is not equal
// even to itself.
bool Value::operator==(const Value& other) const { return data == other.data; }

std::string Value::ToString() const {
    struct Visitor {
        std::string operator()(int v) const { return std::to_string(v); }
        // std::to_string prints six decimals, so 0.5 becomes "0.500000".
        std::string operator()(float v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const ObjectRef& v) const { return v ? v->ToString() : "none"; }
        std::string operator()(const SceneRef& v) const { return v ? v->ToString() : "none"; }
        std::string operator()(const engine::Vector3& v) const { return v.ToString(); }
        std::string operator()(const engine::Quaternion& v) const { return v.ToString(); }
        // Calls ToString on each item, giving for example "[1, 2]"; strings inside appear without
        // quotes.
        std::string operator()(const Array& v) const {
            std::string out = "[";
            for (size_t i = 0; i < v.items.size(); ++i) {
                if (i) out += ", ";
                out += v.items[i].ToString();
            }
            return out + "]";
        }
    };
    return std::visit(Visitor{}, data);
}

int SaturatingInt(double value) {
    if (std::isnan(value)) return 0;
    // Compared as double, which holds the int bounds exactly. The bounds are dealt with before the
    // cast, which is undefined for values out of range; -2.7 passes through and becomes -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Being convertible says nothing about the content: an Object may still turn into an empty scene
// reference.
bool Convertible(VarType from, VarType to) {
    if (from == to) return true;
    if ((from == VarType::Int && to == VarType::Float) ||
        (from == VarType::Float && to == VarType::Int))
        return true;
    return (from == VarType::SceneObject && to == VarType::Object) ||
           (from == VarType::Object && to == VarType::SceneObject);
}

std::optional<Value> Convert(const Value& value, VarType type) {
    VarType from = value.type();
    // Only the kind is compared, so an array comes back unchanged whatever its element kind.
    if (from == type) return value;
    if (from == VarType::Int && type == VarType::Float)
        return Value(static_cast<float>(std::get<int>(value.data)));
    if (from == VarType::Float && type == VarType::Int)
        return Value(SaturatingInt(std::get<float>(value.data)));
    if (from == VarType::SceneObject && type == VarType::Object)
        return Value(ObjectRef(std::get<SceneRef>(value.data)));
    if (from == VarType::Object && type == VarType::SceneObject) {
        const ObjectRef& o = std::get<ObjectRef>(value.data);
        if (auto go = o.As<engine::GameObject>()) return Value(go);
        // A component stands for the GameObject it sits on. Any other object gives a none
        // reference rather than null, in line with Convertible.
        if (auto c = o.As<engine::Component>()) return Value(SceneRef(&c->gameObject()));
        return Value(SceneRef());
    }
    return std::nullopt;
}

}  // namespace fsm
