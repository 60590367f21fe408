/*
 * Checks the scalar helpers, the Bezier curve functions and the stop watch against results worked
 * out by hand or by a second route. The general curve forms are compared with the cubic ones, and
 * the stop watch with clock readings taken around it. The stop watch test also reads the log
 * through LogCapture, because the measured time must appear there as text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "testing/LogCapture.h"
#include "utility/QXMath.h"
#include "utility/QXStopWatcher.h"

namespace qx::utility {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Pins the edges: choosing fewer than 0 or more than n items gives 0, a step ends at the limits 0
// and 1 (0.9 + 0.3 gives 1), and a power of two is its own next power. The Bernstein value is 2 *
// 0.5 * 0.5 = 0.5.
TEST(Math, ScalarHelpers) {
    EXPECT_EQ(Math::BinomialCoefficient(5, 2), 10);
    EXPECT_EQ(Math::BinomialCoefficient(5, 6), 0);
    EXPECT_EQ(Math::BinomialCoefficient(5, -1), 0);
    EXPECT_EQ(Math::BinomialCoefficient(5, 5), 1);
    EXPECT_FLOAT_EQ(Math::StepTo(0, 0.3f, 1), 0.3f);
    EXPECT_FLOAT_EQ(Math::StepTo(0.9f, 0.3f, 1), 1);
    EXPECT_FLOAT_EQ(Math::StepTo(0, -0.3f, 1), 0);
    EXPECT_EQ(Math::NextPowerOfTwo(5), 8);
    EXPECT_EQ(Math::NextPowerOfTwo(8), 8);
    EXPECT_EQ(Math::NextPowerOfTwo(0), 0);
    EXPECT_FALSE(Math::IsPowerOfTwo(0));
    EXPECT_TRUE(Math::IsPowerOfTwo(64));
    EXPECT_FLOAT_EQ(Math::BernsteinBasisPolynomial(0.5f, 2, 1), 0.5f);
}

TEST(BezierCurve, GeneralFormsAgreeWithTheCubicForms) {
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};
    // A step of 0.125 is exact in binary, so t takes nine values and ends on exactly 1.
    for (float t = 0; t <= 1.0001f; t += 0.125f) {
        EXPECT_TRUE(Vector3::Approximately(BezierCurve::Interpolate(t, p),
                                           BezierCurve::CubicInterpolate(t, p)))
            << t;
        EXPECT_TRUE(Vector3::Approximately(BezierCurve::InterpolateDerivative(t, p),
                                           BezierCurve::CubicInterpolateDerivative(t, p)))
            << t;
        EXPECT_TRUE(Vector3::Approximately(BezierCurve::Interpolate(t, {p[0], p[3]}),
                                           p[0] * (1 - t) + p[3] * t))
            << t;
    }
    // Too few points give the zero vector, not an error: the cubic form needs four, and a single
    // point has no derivative.
    EXPECT_EQ(BezierCurve::CubicInterpolate(0.5f, {p[0], p[1]}), Vector3::zero());
    EXPECT_EQ(BezierCurve::InterpolateDerivative(0.5f, {p[0]}), Vector3::zero());
}

TEST(BezierCurve, RotationFormsUseForwardTangents) {
    const Quaternion none = Quaternion::identity();
    // With inner control points at z 2 and 8, the middle is (0 + 3*2 + 3*8 + 10) / 8 = 5. The
    // second tangent therefore reaches back from b; reaching ahead to 12 would give 6.5.
    const Vector3 a{0, 0, 0}, b{0, 0, 10};
    // Tangents along forward: the curve stays on the z axis and the derivative looks forward.
    EXPECT_TRUE(Vector3::Approximately(
        BezierCurve::BezierCurveInterpolate(0.5f, a, none, 2, b, none, 2), {0, 0, 5}));
    EXPECT_TRUE(Quaternion::Approximately(
        BezierCurve::BezierCurveInterpolateDerivative(0.5f, a, none, 2, b, none, 2), none));
    const Quaternion right = BezierCurve::LookRotation({1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Vector3::Approximately(right * Vector3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Vector3::Approximately(right * Vector3(0, 1, 0), {0, 1, 0}));
}

TEST(StopWatcher, OffByDefaultAndLogsWhenOn) {
    qx::testing::LogCapture logs;
    StopWatcher::Start("load");
    EXPECT_EQ(StopWatcher::Stop("load", "loading"), 0);
    StopWatcher::Watch([] {}, "watched");
    EXPECT_TRUE(logs.Texts().empty());

    // Bounds from the test's own clock around the watch: they hold however slow the machine.
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    StopWatcher::disable() = false;
    const auto outerStart = Clock::now();
    StopWatcher::Start("load");
    const auto innerStart = Clock::now();
    while (Clock::now() - innerStart < std::chrono::milliseconds(20)) std::this_thread::yield();
    // The inner span starts after Start returns and ends before Stop is called, while the outer
    // one encloses both calls. Truncation to whole milliseconds keeps that order, so neither bound
    // needs a tolerance.
    const auto innerEnd = Clock::now();
    const int64_t took = StopWatcher::Stop("load", "loading");
    const auto outerEnd = Clock::now();
    EXPECT_GE(took, ms(innerEnd - innerStart));
    EXPECT_LE(took, ms(outerEnd - outerStart));
    EXPECT_EQ(StopWatcher::Stop("load", "again"), 0);  // removed by the first stop
    // The log line carries the caption given to Stop, not the key "load".
    EXPECT_TRUE(logs.Contains("StopWatch [loading]->[" + std::to_string(took) + "MS]"));
    bool ran = false;
    const auto watched = Clock::now();
    StopWatcher::Watch([&] { ran = true; }, "");
    const auto watchedFor = ms(Clock::now() - watched);
    EXPECT_TRUE(ran);
    bool logged = false;
    // Watch returns no time, so each whole millisecond up to the outer measurement is tried. An
    // empty caption is logged as "action".
    for (int64_t t = 0; t <= watchedFor; ++t)
        logged |= logs.Contains("StopWatch [action]->[" + std::to_string(t) + "MS]");
    EXPECT_TRUE(logged) << "at most " << watchedFor << " ms";
}

}  // namespace
}  // namespace qx::utility
