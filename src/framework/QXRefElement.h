/*
 * Describes one table element as a flat record: a tag for its kind beside separate fields for
 * scalar, vector, object and array values. Nothing here ties the tag to the fields, so code that
 * fills or reads an element must keep them in step.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace qx {

// An array kind is its element kind plus 300: Int 1 gives ArrayI32 301, Vector3 101 gives 401,
// UObject 200 gives 500.
enum class QXRefElementType : int32_t {
    None = 0,
    Int = 1,
    Long = 2,
    Float = 3,
    Bool = 4,
    String = 5,
    Vector3 = 101,
    Vector4 = 102,
    UObject = 200,
    ArrayI32 = 301,
    ArrayI64 = 302,
    ArrayFloat = 303,
    ArrayBool = 304,
    ArrayString = 305,
    ArrayVector3 = 401,
    ArrayVector4 = 402,
    ArrayUObject = 500,
    Enum = 1000,
    SerializaString = 2000,
};

// One element of a UI element table, filled from the UI templates; every field starts at its
// default.
struct QXRefElement {
    using Vector4 = std::array<float, 4>;

    int32_t id = 0;
    std::string alias;
    QXRefElementType elementType = QXRefElementType::None;
    bool invalid = false;
    int32_t intVal = 0;
    int64_t longVal = 0;
    float floatVal = 0;
    bool boolVal = false;
    std::string stringVal;
    engine::Vector3 vect3Val;
    // The braces matter: a std::array member without them would start with indeterminate floats.
    Vector4 vect4Val{};
    engine::Ref<engine::Object> uObj;
    std::vector<int32_t> arrayI32;
    std::vector<int64_t> arrayI64;
    std::vector<float> arrayFloat;
    std::vector<bool> arrayBool;
    std::vector<std::string> arrayString;
    std::vector<engine::Vector3> arrayVector3;
    std::vector<Vector4> arrayVector4;
    std::vector<engine::Ref<engine::Object>> arrayUObj;
};

}  // namespace qx
