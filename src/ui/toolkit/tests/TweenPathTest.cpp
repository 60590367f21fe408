/*
 * Checks easing curves, the spline through a list of points, and the component that moves an
 * object along it. The first tests call static functions with plain numbers. The later ones share
 * a fixture that gives an object a two-point path, then call Play and step the engine loop by
 * hand, so positions depend on the frame lengths passed in and not on a clock. Path, ease and look
 * settings are put in place before the Play call that is to use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Messages.h"
#include "engine/Transform.h"
#include "ui/toolkit/tween/nTween.h"

namespace {

using qx::nTween;
using E = nTween::EaseType;
using engine::Vector3;

TEST(TweenEase, FixedPointsOfEachCurve) {
    struct Case {
        E type;
        float at0, atQuarter, atHalf, at1;
    };
    // Values at 0, 0.25 and 0.5 (and 1) for the change 0 -> 1; a NaN column is not checked.
    const float n = std::numeric_limits<float>::quiet_NaN();
    // The expected values are the curve formulas worked out by hand. For easeInExpo, 2^(10 * (t -
    // 1)) gives 2^-10 = 0.0009765625 at t = 0 and 2^-5 = 0.03125 at t = 0.5; easeOutExpo mirrors
    // it and so stops at 1 - 2^-10 = 0.99902344.
    const Case cases[] = {
        {E::easeInQuad, 0, 0.0625f, 0.25f, 1},
        {E::easeOutQuad, 0, 0.4375f, 0.75f, 1},
        {E::easeInOutQuad, 0, 0.125f, 0.5f, 1},
        {E::easeInCubic, 0, 0.015625f, 0.125f, 1},
        {E::easeOutCubic, 0, n, 0.875f, 1},
        {E::easeInOutCubic, 0, 0.0625f, 0.5f, 1},
        {E::easeInQuart, 0, n, 0.0625f, 1},
        {E::easeOutQuart, 0, n, 0.9375f, 1},
        {E::easeInOutQuart, 0, n, 0.5f, 1},
        {E::easeInQuint, 0, n, 0.03125f, 1},
        {E::easeOutQuint, 0, n, 0.96875f, 1},
        {E::easeInOutQuint, 0, n, 0.5f, 1},
        {E::easeInSine, 0, n, 0.29289322f, 1},
        {E::easeOutSine, 0, n, 0.70710678f, 1},
        {E::easeInOutSine, 0, n, 0.5f, 1},
        // No special case at the ends: the in-curve starts just above 0.
        {E::easeInExpo, 0.0009765625f, n, 0.03125f, 1},
        {E::easeOutExpo, 0, n, 0.96875f, 0.99902344f},
        {E::easeInOutExpo, 0.00048828125f, n, 0.5f, 0.99951172f},
        {E::easeInCirc, 0, n, 0.13397460f, 1},
        {E::easeOutCirc, 0, n, 0.86602540f, 1},
        {E::easeInOutCirc, 0, n, 0.5f, 1},
        {E::linear, 0, 0.25f, 0.5f, 1},
        {E::spring, 0, n, 1.0510158f, 1},
        {E::easeInBounce, 0, n, 0.234375f, 1},
        {E::easeOutBounce, 0, n, 0.765625f, 1},
        {E::easeInOutBounce, 0, 0.1171875f, 0.5f, 1},
        {E::easeInBack, 0, n, -0.0876975f, 1},
        {E::easeOutBack, 0, n, 1.0876975f, 1},
        {E::easeInOutBack, 0, -0.0996818f, 0.5f, 1},
        {E::easeInElastic, 0, n, -0.015625f, 1},
        {E::easeOutElastic, 0, n, 1.015625f, 1},
        {E::easeInOutElastic, 0, -0.0078125f, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto f = nTween::GetEasingFunction(c.type);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f(0, 1, 0), c.at0, 1e-5);
        // NaN compares unequal to everything, itself included, so the unchecked column has to be
        // detected with isnan before EXPECT_NEAR sees it.
        if (!std::isnan(c.atQuarter)) {
            EXPECT_NEAR(f(0, 1, 0.25f), c.atQuarter, 1e-5);
        }
        EXPECT_NEAR(f(0, 1, 0.5f), c.atHalf, 1e-5);
        EXPECT_NEAR(f(0, 1, 1), c.at1, 1e-5);
        // Start and end shift and stretch the curve.
        EXPECT_NEAR(f(10, 30, 0.5f), 10 + 20 * c.atHalf, 1e-4);
    }
    // Punch has no start-to-end curve, so the lookup returns null for it. Code that takes an ease
    // type from data must test the result before calling it.
    EXPECT_EQ(nTween::GetEasingFunction(E::punch), nullptr);
}

TEST(TweenEase, OnlyLinearAndSpringClampTheirInput) {
    auto linear = nTween::GetEasingFunction(E::linear);
    auto spring = nTween::GetEasingFunction(E::spring);
    auto quad = nTween::GetEasingFunction(E::easeInQuad);
    EXPECT_FLOAT_EQ(linear(0, 1, 2), 1);
    EXPECT_FLOAT_EQ(linear(0, 1, -1), 0);
    EXPECT_FLOAT_EQ(spring(0, 1, 3), 1);
    // The quadratic extrapolates past its range: 2 squared is 4. A caller that wants to stay
    // between start and end has to limit t itself.
    EXPECT_FLOAT_EQ(quad(0, 1, 2), 4);
}

TEST(TweenEase, PunchIsZeroAtBothEnds) {
    // The ends are compared exactly, without a tolerance: a punch must leave no offset behind,
    // whatever its amplitude.
    EXPECT_EQ(nTween::punch(2, 0), 0);
    EXPECT_EQ(nTween::punch(2, 1), 0);
    EXPECT_NEAR(nTween::punch(1, 0.1f), 0.4330127f, 1e-5);
}

TEST(TweenSpline, InterpolatesAndMeasuresAStraightPath) {
    std::vector<Vector3> pts = {{0, 0, 0}, {10, 0, 0}};
    auto control = nTween::PathControlPointGenerator(nullptr, pts, false, false);
    ASSERT_EQ(control.size(), 4u);
    // The generator adds one lead-out point at each end by mirroring the neighbour: 0 - (10 - 0) =
    // -10 in front and 10 + (10 - 0) = 20 behind. Two points therefore become four, and Interp
    // runs only between the inner ones.
    EXPECT_EQ(control.front(), Vector3(-10, 0, 0));
    EXPECT_EQ(control.back(), Vector3(20, 0, 0));
    EXPECT_TRUE(Vector3::Approximately(nTween::Interp(control, 0.5f), {5, 0, 0}));
    EXPECT_TRUE(Vector3::Approximately(nTween::Interp(control, 1), {10, 0, 0}));
    // PathLength gets the bare points here, not the control points, so the lead-outs add nothing
    // and the length is 10.
    EXPECT_NEAR(nTween::PathLength(nullptr, pts, false), 10, 1e-3);
    // Three sections through four points: t = 1/3 is the second point.
    std::vector<Vector3> bent = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
    auto c2 = nTween::PathControlPointGenerator(nullptr, bent, false, false);
    EXPECT_TRUE(Vector3::Approximately(nTween::Interp(c2, 1.f / 3), {1, 2, 0}));
    EXPECT_TRUE(Vector3::Approximately(nTween::Interp(c2, 2.f / 3), {3, 2, 0}));
}

TEST(TweenSpline, AClosedPathRunsSmoothlyThroughTheJoin) {
    std::vector<Vector3> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    auto c = nTween::PathControlPointGenerator(nullptr, square, false, false);
    // The first and last points coincide, which marks the path as closed. The lead-outs are then
    // taken from across the join: the front one is the point before the last, (0, 10, 0), and the
    // back one is the second point, (10, 0, 0).
    EXPECT_EQ(c.front(), Vector3(0, 10, 0));
    EXPECT_EQ(c.back(), Vector3(10, 0, 0));
    const float e = 1e-3f;
    Vector3 start = nTween::Interp(c, 0);
    // Equal small steps into and out of the join must match in both length and direction. Mirrored
    // lead-outs would leave a corner here, since the square arrives along y and departs along x.
    Vector3 in = start - nTween::Interp(c, 1 - e);
    Vector3 out = nTween::Interp(c, e) - start;
    EXPECT_TRUE(Vector3::Approximately(in, out, 1e-3f)) << in.ToString() << out.ToString();
}

// Counts its calls, so a test can tell a message sent once from one that is repeated or lost.
class Receiver : public engine::Behaviour {
  public:
    int arrived = 0;
    void OnArrive() { ++arrived; }
};

struct TweenPath : ::testing::Test {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Walker");
    engine::Ref<nTween> tween = go->AddComponent<nTween>();
    TweenPath() {
        tween->suppliedPath = {{0, 0, 0}, {10, 0, 0}};
        tween->lookAt = false;
    }
    float x() const { return go->transform().localPosition().x; }
    // Seconds until the movement ends, in quarter-second frames.
    float RunToEnd() {
        float t = 0;
        // The component disables itself when the movement ends, which is the only end signal used
        // here. The 60 second limit keeps a movement that never ends from hanging the test.
        while (tween->enabled() && t < 60) {
            engine::Loop::Step(0.25f);
            t += 0.25f;
        }
        return t;
    }
};

TEST_F(TweenPath, TotalTimeReplacesTheTimeFromSpeed) {
    // The time from speed measures the control points, lead-out ends included: 30 units here.
    tween->Play(true, 0, 0);
    // With a total time of 0 the duration comes from the speed: 30 units in 15 seconds is 2 units
    // per second.
    EXPECT_NEAR(tween->time, 15, 1e-3);
    // The computed time equals 15 only within a tolerance, and the run takes one quarter-second
    // frame more. The given total of 3 below ends exactly on its twelfth frame.
    EXPECT_FLOAT_EQ(RunToEnd(), 15.25f);
    EXPECT_NEAR(x(), 10, 1e-4);
    tween->Play(true, 0, 3);
    EXPECT_FLOAT_EQ(tween->time, 3);
    EXPECT_FLOAT_EQ(RunToEnd(), 3);
}

TEST_F(TweenPath, ProgressStartsPartWayAndResetStartsOver) {
    tween->Play(true, 0.5f, 4);
    engine::Loop::Step(0.25f);
    // Progress 0.5 starts at x = 5, and the rate is still that of the full path in 4 seconds: one
    // frame adds 10 * 0.25 / 4 = 0.625.
    EXPECT_NEAR(x(), 5 + 10 * 0.25f / 4, 1e-3);
    RunToEnd();
    // Again from the first point, though the last movement ended at the far end.
    tween->Play(true, 0, 4);
    // Play itself puts the object on the starting point, before any frame has run.
    EXPECT_FLOAT_EQ(x(), 0);
    engine::Loop::Step(1);
    EXPECT_NEAR(x(), 2.5f, 1e-3);
}

TEST_F(TweenPath, OvershootingEasesAreFlattenedAtTheEnds) {
    tween->easeType = E::easeOutBack;
    tween->Play(true, 0, 2);
    float most = 0;
    while (tween->enabled()) {
        engine::Loop::Step(0.05f);
        // The largest x of the whole run is kept, because an overshoot would be over by the last
        // frame. At half time this ease gives about 1.088, which unflattened would be x = 10.88.
        most = std::max(most, x());
    }
    EXPECT_LE(most, 10.f + 1e-4f);
    EXPECT_NEAR(x(), 10, 1e-4);
}

TEST_F(TweenPath, FacesItsWayAndFrozenAxesStayLevel) {
    tween->suppliedPath = {{0, 0, 0}, {10, 10, 0}};
    tween->lookAt = true;
    tween->Play(true, 0, 4);
    engine::Loop::Step(0.25f);
    Vector3 e = go->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-2);
    // The path climbs at 45 degrees along +x. Looking up is a negative pitch, and -45 is reported
    // as 315.
    EXPECT_NEAR(e.x, 315, 1e-2);  // tilted up the slope
    tween->lookAtFrozeX = tween->lookAtFrozeZ = true;
    tween->Play(true, 0, 4);
    engine::Loop::Step(0.25f);
    e = go->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-2);
    EXPECT_NEAR(e.x, 0, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-2);
}

TEST_F(TweenPath, TheEndMessageReachesItsReceiverOnce) {
    engine::Messages::Register<Receiver>("OnArrive", &Receiver::OnArrive);
    auto receiver = engine::GameObject::Create("Receiver")->AddComponent<Receiver>();
    tween->EventReceiver = engine::Ref<engine::GameObject>(&receiver->gameObject());
    tween->CallFunctionName = "OnArrive";
    tween->Play(true, 0, 1);
    RunToEnd();
    // One more frame after the end would expose a message that is sent again.
    engine::Loop::Step(0.25f);
    EXPECT_EQ(receiver->arrived, 1);
    // A receiver without that message is not an error.
    tween->CallFunctionName = "Nobody";
    tween->Play(true, 0, 1);
    RunToEnd();
    EXPECT_EQ(receiver->arrived, 1);
}

TEST_F(TweenPath, FewerThanTwoPointsMoveNothing) {
    tween->suppliedPath = {{3, 0, 0}};
    tween->Play(true, 0, 0);
    engine::Loop::Step(0.25f);
    // A single point still places the object: it stands at x = 3 and stays there, with no length
    // to derive a time from.
    EXPECT_FLOAT_EQ(x(), 3);
}

}  // namespace
