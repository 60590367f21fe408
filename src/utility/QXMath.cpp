/*
 * Computes small integer and scalar helpers and evaluates Bezier curves and their derivatives,
 * without shared state. The curve overloads feed one another: rotations and strengths become
 * tangents, tangents become the two inner control points, and the cubic formulas do the
 * arithmetic. The rotation-valued derivative goes on through LookRotation. Point lists of an
 * unusable size give a zero vector instead of an error.
 */
#include "utility/QXMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qx::utility {

namespace {

// Multiplies as unsigned because signed overflow is undefined in C++; 65536 * 65536 gives 0 here.
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

using engine::Quaternion;
using engine::Vector3;

// Blends the curve over all but the last point with the curve over all but the first. For a, b, c
// at t = 0.5 that is (a+b)/2 and (b+c)/2, giving a/4 + b/2 + c/4. The count must be at least 1, or
// count - 1 would wrap.
Vector3 s_generalInterpolate_recursiveImp(float t, const Vector3* points, size_t count) {
    if (count == 1) return points[0];
    return (1 - t) * s_generalInterpolate_recursiveImp(t, points, count - 1) +
           t * s_generalInterpolate_recursiveImp(t, points + 1, count - 1);
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Vectors of length 1e-5 or less become zero, which LookRotation tests for to detect a missing
// direction.
Vector3 Normalized(Vector3 v) {
    const float m = std::sqrt(Dot(v, v));
    return m > 1e-5f ? v / m : Vector3::zero();
}

constexpr Vector3 kForward{0, 0, 1};
constexpr Vector3 kUp{0, 1, 0};

}  // namespace

int Math::BinomialCoefficient(int n, int k) {
    if (k < 0 || k > n) return 0;
    if (k == 0 || k == n) return 1;
    int32_t r = 1;
    for (int i = 0; i < std::min(k, n - k); ++i) {
        // Multiplying before dividing keeps the division exact while the product fits: after each
        // pass r is C(n, i + 1). For n = 5, k = 2: 1*5/1 = 5, then 5*4/2 = 10.
        r = WrapMul(r, n - i);
        r = r / (i + 1);
    }
    return r;
}

// At the ends of the range this relies on pow(0, 0) being 1, so x = 0, v = 0 gives 1. For x = 0.5,
// n = 2, v = 1 the result is 2 * 0.5 * 0.5 = 0.5.
float Math::BernsteinBasisPolynomial(float x, int n, int v) {
    return static_cast<float>(BinomialCoefficient(n, v)) * std::pow(x, static_cast<float>(v)) *
           std::pow(1 - x, static_cast<float>(n - v));
}

// Moves only if the step points toward dest, and never past it: from 0 by 3 to 10 gives 3, from 9
// gives 10, and a step of -3 from 0 leaves 0.
float Math::StepTo(float start, float step, float dest) {
    if ((dest - start) * step > 0)
        return std::fabs(step) < std::fabs(dest - start) ? start + step : dest;
    return start;
}

// num & (num - 1) clears the lowest set bit: 8 & 7 is 0, 6 & 5 is 4. The first test rules out 0
// and negative numbers.
bool Math::IsPowerOfTwo(int num) { return num > 0 && (num & (num - 1)) == 0; }

int Math::NextPowerOfTwo(int v) {
    // Subtracting 1 first lets a power of two map to itself. The shifts then fill the bits below
    // the highest one: 5 becomes 4, then 7, and returns 8. An input of 0 wraps around and returns
    // 0.
    auto u = static_cast<uint32_t>(v) - 1;
    u |= u >> 1;
    u |= u >> 2;
    u |= u >> 4;
    u |= u >> 8;
    u |= u >> 16;
    return static_cast<int>(u + 1);
}

Vector3 BezierCurve::Interpolate(float amount, const std::vector<Vector3>& controlPoints) {
    if (controlPoints.empty()) return Vector3::zero();
    return s_generalInterpolate_recursiveImp(amount, controlPoints.data(), controlPoints.size());
}

// Uses the rule that the derivative of a degree m curve is m times the degree m - 1 curve over the
// differences of neighbouring points. For 0, 1, 4 on one axis at 0.5: differences 1 and 3, weights
// 0.5 each, sum 2, times 2 gives 4.
Vector3 BezierCurve::InterpolateDerivative(float amount,
                                           const std::vector<Vector3>& controlPoints) {
    if (controlPoints.size() < 2) return Vector3::zero();
    const int m = static_cast<int>(controlPoints.size()) - 1;
    Vector3 sum;
    for (int i = 0; i < m; ++i)
        sum = sum + Math::BernsteinBasisPolynomial(amount, m - 1, i) *
                        (controlPoints[static_cast<size_t>(i) + 1] -
                         controlPoints[static_cast<size_t>(i)]);
    return static_cast<float>(m) * sum;
}

Vector3 BezierCurve::CubicInterpolate(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vector3 BezierCurve::CubicInterpolate(float amount, const std::vector<Vector3>& p) {
    if (p.size() != 4) return Vector3::zero();
    return CubicInterpolate(amount, p[0], p[1], p[2], p[3]);
}

Vector3 BezierCurve::CubicInterpolateDerivative(float t, Vector3 p0, Vector3 p1, Vector3 p2,
                                                Vector3 p3) {
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

Vector3 BezierCurve::CubicInterpolateDerivative(float amount, const std::vector<Vector3>& p) {
    if (p.size() != 4) return Vector3::zero();
    return CubicInterpolateDerivative(amount, p[0], p[1], p[2], p[3]);
}

// The end tangent is subtracted because it points in the direction of travel, so the curve arrives
// along it. The derivative is 3 * startTangent at 0 and 3 * endTangent at 1.
Vector3 BezierCurve::BezierCurveInterpolate(float amount, Vector3 start, Vector3 startTangent,
                                            Vector3 end, Vector3 endTangent) {
    return CubicInterpolate(amount, start, start + startTangent, end - endTangent, end);
}

Vector3 BezierCurve::BezierCurveInterpolate(float amount, Vector3 startPosition,
                                            Quaternion startRotation, float startStrength,
                                            Vector3 endPosition, Quaternion endRotation,
                                            float endStrength) {
    return BezierCurveInterpolate(amount, startPosition, startRotation * kForward * startStrength,
                                  endPosition, endRotation * kForward * endStrength);
}

Vector3 BezierCurve::BezierCurveInterpolateDerivative(float amount, Vector3 start,
                                                      Vector3 startTangent, Vector3 end,
                                                      Vector3 endTangent) {
    // These control points must stay the same as in BezierCurveInterpolate, or the derivative
    // would belong to another curve.
    return CubicInterpolateDerivative(amount, start, start + startTangent, end - endTangent, end);
}

Quaternion BezierCurve::BezierCurveInterpolateDerivative(float amount, Vector3 startPosition,
                                                         Quaternion startRotation,
                                                         float startStrength, Vector3 endPosition,
                                                         Quaternion endRotation,
                                                         float endStrength) {
    // A vanishing derivative gives the identity rotation: with startStrength 0 and amount 0 the
    // result is not startRotation.
    return LookRotation(BezierCurveInterpolateDerivative(
                            amount, startPosition, startRotation * kForward * startStrength,
                            endPosition, endRotation * kForward * endStrength),
                        kUp);
}

Quaternion BezierCurve::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalized(forward);
    if (f == Vector3::zero()) return Quaternion::identity();
    Vector3 r = Normalized(Cross(up, f));
    // For forward (0, 1, 0) and the same up, the first cross product is zero and this one gives
    // (0, 0, 1).
    if (r == Vector3::zero()) r = Normalized(Cross(Vector3(1, 0, 0), f));  // forward parallel to up
    // Already of unit length, since f and r are perpendicular unit vectors.
    const Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z,
                m21 = u.z, m22 = f.z;
    // The branches pick a quaternion component that is not near zero, because s is four times that
    // component and the others are divided by it. Without rotation the trace is 3, s is 4 and w is
    // 1.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about the y axis comes here: the diagonal is -1, 1, -1, s is 4, y is 1 and w
        // is 0.
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace qx::utility
