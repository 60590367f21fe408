/*
 * Pure functions for turning and blending directions and rotations, without shared state. Lengths
 * are tested against a small threshold before dividing, and cosines are clamped before acos, so
 * rounding can't bring NaN into a transform.
 */
#include "battle/engine/role/RoleMath.h"

#include <algorithm>
#include <cmath>

#include "utility/QXMath.h"

namespace qx::battle::rolemath {

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kTiny = 0.00001f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float SqrMagnitude(Vector3 v) { return Dot(v, v); }

Vector3 Normalized(Vector3 v) {
    float m = std::sqrt(SqrMagnitude(v));
    return m > kTiny ? v / m : Vector3::zero();
}

Vector3 Forward(Quaternion q) { return q * Vector3(0, 0, 1); }

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = std::sqrt(SqrMagnitude(a)), lb = std::sqrt(SqrMagnitude(b));
    if (la <= kTiny || lb <= kTiny) return a + (b - a) * t;
    Vector3 na = a / la, nb = b / lb;
    float cosine = std::clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(cosine) * t;
    // What is left of nb at a right angle to na; na and rel then span the turning plane. For a =
    // (1,0,0), b = (0,2,0), t = 0.5, theta is 45 degrees and the length 1.5, giving about (1.06,
    // 1.06, 0).
    Vector3 rel = nb - na * cosine;
    if (SqrMagnitude(rel) <= kTiny * kTiny) {
        if (cosine > 0) return na * (la + (lb - la) * t);
        // Opposite directions: turn about any axis across them.
        Vector3 axis = std::fabs(na.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        // Takes away the axis's part along na. The x axis stands in when na is nearly vertical, as
        // y would leave almost nothing.
        rel = Normalized(axis - na * Dot(axis, na));
    } else {
        rel = Normalized(rel);
    }
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * (la + (lb - la) * t);
}

float Angle(Vector3 from, Vector3 to) {
    float denominator = SqrMagnitude(from) * SqrMagnitude(to);
    if (denominator < 1e-15f) return 0;
    float cosine = std::clamp(Dot(from, to) / std::sqrt(denominator), -1.0f, 1.0f);
    return std::acos(cosine) * kRadToDeg;
}

float QuaternionDot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation, so b is negated when the dot product is below 0 to avoid the
    // long way round.
    float sign = QuaternionDot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion r(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                 a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t);
    float m = std::sqrt(QuaternionDot(r, r));
    if (m <= kTiny) return b;
    return Quaternion(r.x / m, r.y / m, r.z / m, r.w / m);
}

Quaternion LookRotation(Vector3 dir, Quaternion fallback) {
    if (SqrMagnitude(dir) <= kTiny * kTiny) return fallback;
    return utility::BezierCurve::LookRotation(Normalized(dir), Vector3(0, 1, 0));
}

}  // namespace qx::battle::rolemath
