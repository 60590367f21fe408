/*
 * Evaluates Bezier curves and their derivatives, recursively or as a weighted sum for any number
 * of points and by closed formulas for four. The tangent forms build the two inner control points
 * and use the cubic formulas; the rotation forms first turn each rotation into a tangent and then
 * take the same path. The derivative that returns a rotation passes its direction on to
 * LookRotation. Nothing is kept between calls, so each result depends on the arguments alone.
 */
#include "ui/toolkit/utils/QXCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qx {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr Vector3 kForward{0, 0, 1};

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Lengths up to 1e-6 give exactly zero instead of a division by almost nothing. LookRotation
// relies on that exact zero to detect a missing direction.
Vector3 Normalized(Vector3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-6f ? v / length : Vector3::zero();
}

// The curve of points [first, first + count) by its recursive definition.
Vector3 Recursive(float t, const std::vector<Vector3>& points, size_t first, size_t count) {
    // Blends the curve without its last point and the curve without its first, so four points end
    // in eight single-point calls. count must be at least 1, which Interpolate ensures by
    // returning early on an empty list.
    if (count == 1) return points[first];
    return (1 - t) * Recursive(t, points, first, count - 1) +
           t * Recursive(t, points, first + 1, count - 1);
}

}  // namespace

int32_t QXMath::BinomialCoefficient(int32_t n, int32_t k) {
    if (k < 0 || k > n) return 0;
    if (k == 0 || k == n) return 1;
    // C(n, k) equals C(n, n - k), so the shorter side is enough.
    const int32_t m = std::min(k, n - k);
    // 64 bits in between, so r * (n - i) never wraps; r only grows towards the middle, so once
    // it leaves 32 bits the coefficient does not fit and saturates.
    int64_t r = 1;
    for (int32_t i = 0; i < m; ++i) {
        // Multiplying before dividing keeps each division exact, as r is C(n, i + 1) after every
        // step. For n = 5 and k = 2 it goes 1, 5, 10.
        r = r * (n - i) / (i + 1);
        if (r > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(r);
}

float QXMath::BernsteinBasisPolynomial(float x, int32_t n, int32_t v) {
    return static_cast<float>(BinomialCoefficient(n, v)) * std::pow(x, static_cast<float>(v)) *
           std::pow(1 - x, static_cast<float>(n - v));
}

float QXMath::StepTo(float start, float step, float dest) {
    // The product is positive only when step points towards dest, so a zero step or an arrived
    // start returns start. StepTo(0, 3, 10) gives 3, StepTo(9, 3, 10) gives 10 and StepTo(0, -3,
    // 10) gives 0.
    if ((dest - start) * step > 0)
        return std::fabs(step) < std::fabs(dest - start) ? start + step : dest;
    return start;
}

Vector3 QXBezierCurve::Interpolate(float amount, const Points& controlPoints) {
    if (controlPoints.empty()) return Vector3::zero();
    return Recursive(amount, controlPoints, 0, controlPoints.size());
}

Vector3 QXBezierCurve::InterpolateDerivative(float amount, const Points& controlPoints) {
    const auto n = static_cast<int32_t>(controlPoints.size());
    if (n < 2) return Vector3::zero();
    Vector3 sum;
    for (int32_t i = 0; i <= n - 2; ++i) {
        // The derivative is itself a Bezier curve, one degree lower, over the differences of
        // neighbouring points. For four points the weights' coefficients are 1, 2, 1, and the
        // final factor 3 makes them the 3, 6, 3 of the cubic form.
        const float weight = static_cast<float>(QXMath::BinomialCoefficient(n - 2, i)) *
                             std::pow(amount, static_cast<float>(i)) *
                             std::pow(1 - amount, static_cast<float>(n - 2 - i));
        sum = sum + weight * (controlPoints[i + 1] - controlPoints[i]);
    }
    return static_cast<float>(n - 1) * sum;
}

Vector3 QXBezierCurve::CubicInterpolate(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vector3 QXBezierCurve::CubicInterpolate(float amount, const Points& controlPoints) {
    if (controlPoints.size() != 4) return Vector3::zero();
    return CubicInterpolate(amount, controlPoints[0], controlPoints[1], controlPoints[2],
                            controlPoints[3]);
}

Vector3 QXBezierCurve::CubicInterpolateDerivative(float t, Vector3 p0, Vector3 p1, Vector3 p2,
                                                  Vector3 p3) {
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

Vector3 QXBezierCurve::CubicInterpolateDerivative(float amount, const Points& controlPoints) {
    if (controlPoints.size() != 4) return Vector3::zero();
    return CubicInterpolateDerivative(amount, controlPoints[0], controlPoints[1], controlPoints[2],
                                      controlPoints[3]);
}

Vector3 QXBezierCurve::BezierCurveInterpolate(float amount, Vector3 start, Vector3 startTangent,
                                              Vector3 end, Vector3 endTangent) {
    // The end tangent is subtracted because it points in the direction of travel, so the curve
    // leaves along startTangent and arrives along endTangent.
    return CubicInterpolate(amount, start, start + startTangent, end - endTangent, end);
}

Vector3 QXBezierCurve::BezierCurveInterpolate(float amount, Vector3 startPosition,
                                              Quaternion startRotation, float startStrength,
                                              Vector3 endPosition, Quaternion endRotation,
                                              float endStrength) {
    return BezierCurveInterpolate(amount, startPosition, (startRotation * kForward) * startStrength,
                                  endPosition, (endRotation * kForward) * endStrength);
}

Vector3 QXBezierCurve::BezierCurveInterpolateDerivative(float amount, Vector3 start,
                                                        Vector3 startTangent, Vector3 end,
                                                        Vector3 endTangent) {
    return CubicInterpolateDerivative(amount, start, start + startTangent, end - endTangent, end);
}

Quaternion QXBezierCurve::BezierCurveInterpolateDerivative(float amount, Vector3 startPosition,
                                                           Quaternion startRotation,
                                                           float startStrength, Vector3 endPosition,
                                                           Quaternion endRotation,
                                                           float endStrength) {
    // A startStrength of 0 puts the inner point on the start, so the derivative at amount 0 is
    // zero and the result is identity.
    return LookRotation(BezierCurveInterpolateDerivative(
        amount, startPosition, (startRotation * kForward) * startStrength, endPosition,
        (endRotation * kForward) * endStrength));
}

Quaternion QXBezierCurve::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalized(forward);
    if (f == Vector3::zero()) return Quaternion::identity();
    Vector3 r = Normalized(Cross(up, f));
    // Looking straight along up: the right side stays world right.
    if (r == Vector3::zero()) r = {1, 0, 0};
    // up is only a hint and need not be perpendicular to forward, so the true up is rebuilt from
    // forward and right.
    const Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one quaternion component, chosen so that the divisor stays
    // away from zero. Looking along +z has trace 3, so s is 4 and w is 1. Looking along -z has
    // trace -1 and m11 as the largest diagonal, which gives (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
    }
    return q;
}

}  // namespace qx
