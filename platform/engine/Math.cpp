/*
 * Implements the vector and quaternion operations that need square roots, trigonometry or text
 * formatting, and the quaternion products. Euler joins three AngleAxis rotations by the product,
 * in which the right-hand factor acts first; eulerAngles undoes that composition.
 */
#include "engine/Math.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine {

float Vector3::magnitude() const { return std::sqrt(x * x + y * y + z * z); }

bool Vector3::IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Vector3::Approximately(Vector3 a, Vector3 b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
           std::fabs(a.z - b.z) <= epsilon;
}

std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z));
    return buf;
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Relies on a unit quaternion; any other length distorts the result.
Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = q v q*, expanded.
    Vector3 u{q.x, q.y, q.z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    float len = axis.magnitude();
    // An axis without length has no direction, and dividing by it would give NaN.
    if (len == 0) return identity();
    axis = axis / len;
    // A quaternion holds the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinX = 2 * (w * x - y * z);
    float ex, ey, ez;
    // Near x = 90 or -90 the y and z turns share one axis, so z is set to 0 and y takes the whole
    // turn: Euler(90, 30, 10) reads back as about (90, 20, 0). This branch also keeps asin from a
    // value that rounding pushed past 1.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
    }
    auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

bool Quaternion::Approximately(Quaternion a, Quaternion b, float epsilon) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, hence the inner fabs. For unit quaternions the dot product
    // is the cosine of half the angle between them, so the default epsilon accepts about 1.6
    // degrees.
    return std::fabs(std::fabs(dot) - 1.0f) <= epsilon;
}

std::string Quaternion::ToString() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z), static_cast<double>(w));
    return buf;
}

}  // namespace engine
