/*
 * Defines small value types for vectors, rotations and colours, together with the degree and
 * radian factors. The short operations are inline here, while the longer ones, such as those
 * needing square roots or trigonometry, are defined in Math.cpp. Constructors store what they are
 * given, so a Quaternion is a rotation only if whoever fills it supplies unit length.
 */
#pragma once

#include <numbers>
#include <string>

namespace engine {

// Degrees to radians and back, each the float nearest the exact factor.
inline constexpr float kDeg2Rad = static_cast<float>(std::numbers::pi / 180.0);
inline constexpr float kRad2Deg = static_cast<float>(180.0 / std::numbers::pi);

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so {1, 2} becomes (1, 2, 0).
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    // No test for zero: a zero s gives infinities or NaN, which is why AngleAxis checks the length
    // first.
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    float magnitude() const;
    // Component-wise closeness, for comparisons after float arithmetic.
    static bool Approximately(Vector3 a, Vector3 b, float epsilon = 1e-4f);
    // Every component a number and not infinite.
    static bool IsFinite(Vector3 v);
    std::string ToString() const;  // "(1.00, 2.00, 3.00)"
};

// Unit quaternion (x, y, z, w); identity is (0, 0, 0, 1).
struct Quaternion {
    // w defaults to 1 so that a default-made quaternion is the identity and not an all-zero value,
    // which is no rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees, applied z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    // The axis need not have unit length; a zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Negative angles are raised by 360, so Euler(-90, 0, 0) reads back as about (270, 0, 0).
    Vector3 eulerAngles() const;
    // The conjugate, which equals the inverse only at unit length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Compares components, so q and -q differ here although they rotate alike; Approximately
    // treats them as equal.
    friend constexpr bool operator==(Quaternion a, Quaternion b) = default;
    static bool Approximately(Quaternion a, Quaternion b, float epsilon = 1e-4f);
    std::string ToString() const;
};

// Components are stored without clamping, which lets SetVector carry any four floats through a
// Color.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(Color x, Color y) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
