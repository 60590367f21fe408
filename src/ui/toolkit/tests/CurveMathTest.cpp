/*
 * Checks the curve helpers against values worked out by hand and against each other: the recursive
 * Bezier evaluation has to agree with the closed cubic, and the tangent and rotation forms have to
 * describe one curve. The tests share the control points and the tolerance below and change no
 * common state. Degenerate input, such as an empty point list or a zero direction, is expected to
 * give a neutral value, not an exception.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>

#include "ui/toolkit/utils/QXCurves.h"

namespace qx {
namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_TRUE(Vector3::Approximately(actual, expected, 1e-4f))
        << actual.ToString() << " != " << expected.ToString();
}

const QXBezierCurve::Points kCubic{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};

TEST(QXMath, BinomialCoefficientsStepsAndBernsteinPolynomials) {
    struct Case {
        // A k outside 0..n or a negative n gives 0. C(30, 15) still fits an int32_t, but C(34, 17)
        // is 2333606220, past INT32_MAX, so the result has to saturate instead of wrapping.
        int32_t n, k, expected;
    } binomials[] = {{5, 2, 10}, {5, 6, 0},           {5, -1, 0}, {0, 0, 1},          {5, 5, 1},
                     {6, 3, 20}, {30, 15, 155117520}, {-1, 0, 0}, {34, 17, INT32_MAX}};
    for (const auto& c : binomials) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.k);
        EXPECT_EQ(QXMath::BinomialCoefficient(c.n, c.k), c.expected);
    }
    struct Step {
        // A step never passes dest: 0.9 + 0.3 would be 1.2 and gives 1. A step pointing away from
        // dest, -0.3 from 0 towards 1, leaves the start value.
        float start, step, dest, expected;
    } steps[] = {{0, 0.3f, 1, 0.3f},  {0.9f, 0.3f, 1, 1}, {0, -0.3f, 1, 0}, {1, -0.3f, 0, 0.7f},
                 {0.2f, -0.3f, 0, 0}, {1, 0, 2, 1},       {1, 0.5f, 1, 1}};
    for (const auto& c : steps) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.step << " " << c.dest);
        EXPECT_FLOAT_EQ(QXMath::StepTo(c.start, c.step, c.dest), c.expected);
    }
    EXPECT_FLOAT_EQ(QXMath::BernsteinBasisPolynomial(0.5f, 2, 1), 0.5f);
    // With k = 0 just (1 - t)^n is left: 0.75^3 = 0.421875. An index above the degree, as 4 of 3
    // below, gives 0.
    EXPECT_FLOAT_EQ(QXMath::BernsteinBasisPolynomial(0.25f, 3, 0), 0.421875f);
    EXPECT_FLOAT_EQ(QXMath::BernsteinBasisPolynomial(0.25f, 3, 4), 0);
}

TEST(QXBezierCurve, RecursiveCurveMatchesItsSpecialCases) {
    const Vector3 single{3, -1, 2};
    for (float t : {0.f, 0.3f, 1.f}) ExpectNear(QXBezierCurve::Interpolate(t, {single}), single);
    const Vector3 a{0, 0, 0}, b{2, 4, -6};
    ExpectNear(QXBezierCurve::Interpolate(0.25f, {a, b}), {0.5f, 1, -1.5f});
    ExpectNear(QXBezierCurve::Interpolate(0.5f, {}), Vector3::zero());
    for (float t : {0.f, 0.2f, 0.5f, 0.9f, 1.f}) {
        SCOPED_TRACE(t);
        ExpectNear(QXBezierCurve::Interpolate(t, kCubic),
                   QXBezierCurve::CubicInterpolate(t, kCubic));
        ExpectNear(QXBezierCurve::InterpolateDerivative(t, kCubic),
                   QXBezierCurve::CubicInterpolateDerivative(t, kCubic));
        // Two points make a straight line, so the derivative is the same b - a = (2, 4, -6) at
        // each t.
        ExpectNear(QXBezierCurve::InterpolateDerivative(t, {a, b}), b - a);
    }
    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so y = 3/8 * 2 + 3/8 * 2 = 1.5 and z = 3/8 *
    // 1 + 1/8 * 2 = 0.625.
    ExpectNear(QXBezierCurve::CubicInterpolate(0.5f, kCubic), {2, 1.5f, 0.625f});
    ExpectNear(QXBezierCurve::InterpolateDerivative(0.5f, {single}), Vector3::zero());
}

TEST(QXBezierCurve, ListFormsOfTheCubicNeedExactlyFourPoints) {
    const QXBezierCurve::Points three(kCubic.begin(), kCubic.begin() + 3);
    QXBezierCurve::Points five = kCubic;
    five.push_back({9, 9, 9});
    // One point too few and one too many: both give zero, so a longer list is not cut down to its
    // first four points.
    for (const auto* points : std::initializer_list<const QXBezierCurve::Points*>{&three, &five}) {
        ExpectNear(QXBezierCurve::CubicInterpolate(0.5f, *points), Vector3::zero());
        ExpectNear(QXBezierCurve::CubicInterpolateDerivative(0.5f, *points), Vector3::zero());
    }
}

TEST(QXBezierCurve, TangentAndRotationFormsBuildTheSameCubic) {
    const Vector3 start{0, 0, 0}, end{0, 0, 10};
    // Turning -90 degrees about x takes forward (0, 0, 1) to (0, 1, 0), so endTangent is (0, 3, 0)
    // and the third control point, end - endTangent, is (0, -3, 10).
    const Quaternion up = Quaternion::Euler(-90, 0, 0);
    const Vector3 startTangent{0, 0, 2}, endTangent = (up * Vector3{0, 0, 1}) * 3;
    const float t = 0.4f;
    ExpectNear(
        QXBezierCurve::BezierCurveInterpolate(t, start, startTangent, end, endTangent),
        QXBezierCurve::CubicInterpolate(t, start, start + startTangent, end - endTangent, end));
    ExpectNear(
        QXBezierCurve::BezierCurveInterpolate(t, start, Quaternion::identity(), 2, end, up, 3),
        QXBezierCurve::BezierCurveInterpolate(t, start, startTangent, end, endTangent));

    // The rotation form looks along the derivative.
    const Vector3 derivative =
        QXBezierCurve::BezierCurveInterpolateDerivative(t, start, startTangent, end, endTangent);
    const Quaternion look = QXBezierCurve::BezierCurveInterpolateDerivative(
        t, start, Quaternion::identity(), 2, end, up, 3);
    const Vector3 forward = look * Vector3{0, 0, 1};
    // A rotation carries no speed, so the derivative is normalised before the comparison.
    ExpectNear(forward, derivative / derivative.magnitude());
    // Its up stays in the plane of world up and the direction (no roll).
    const Vector3 right = look * Vector3{1, 0, 0};
    EXPECT_NEAR(right.y, 0, 1e-4f);
}

TEST(QXBezierCurve, LookRotationOfCommonDirections) {
    // Straight up and straight down are parallel to world up, which alone gives no sideways axis
    // there; the result must still be a unit quaternion that faces the direction.
    struct Case {
        Vector3 forward;
    } cases[] = {{{0, 0, 1}}, {{1, 0, 0}}, {{0, 0, -1}}, {{0, 1, 0}}, {{0, -1, 0}}, {{1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forward.ToString());
        const Quaternion q = QXBezierCurve::LookRotation(c.forward);
        ExpectNear(q * Vector3{0, 0, 1}, c.forward / c.forward.magnitude());
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        EXPECT_NEAR(length, 1, 1e-4f);
    }
    EXPECT_EQ(QXBezierCurve::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(QX9UtilityConst, HalfLengthPortraitIdOfAGeneral) {
    EXPECT_EQ(QX9UtilityConst::HalfImageId(1203), 101203);
    EXPECT_STREQ(QX9UtilityConst::DIRECTORY_TANK_IMAGE, "TankImage");
}

}  // namespace
}  // namespace qx
