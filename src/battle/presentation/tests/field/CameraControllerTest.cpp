/*
 * Checks the damping and angle math on its own, then drives the camera controller through engine
 * frames on a small scene rig. The frame tests place the camera first, because an animation
 * measures its starting orbit from there, then start a record or a shake and step the loop.
 * Arrival is seen through a callback that counts, so a missing report and a repeated one both
 * show. Time scale, the frozen flag and the random seed are global; a test that stops the clock
 * sets it running again before it waits for arrival.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CameraFixture.h"
#include "battle/presentation/field/CameraDamping.h"
#include "engine/Loop.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle::presentation::cameratest {
namespace {

// Serves both as a bad input and, in the expected column, as the mark for a range check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- damping and angle helpers

TEST(CameraDampingTest, EveryInputGivesAFiniteStepTowardTheTarget) {
    struct Case {
        const char* what;
        float current, target, velocity, smoothTime, dt;
        float expected;  // NaN: only finite and between current and target
    };
    const std::vector<Case> cases = {
        {"frame time 0 keeps the value", 2, 5, 1, 0.3f, 0, 2},
        {"frame time 0 at the target", 5, 5, 0, 0.3f, 0, 5},
        {"negative frame time keeps the value", 2, 5, 1, 0.3f, -0.1f, 2},
        {"smoothing time 0 arrives", 2, 5, 0, 0, 0.02f, 5},
        {"NaN smoothing time arrives", 2, 5, 0, kNaN, 0.02f, 5},
        {"NaN target keeps the value", 2, kNaN, 3, 0.3f, 0.02f, 2},
        {"infinite target keeps the value", 2, kInf, 3, 0.3f, 0.02f, 2},
        {"infinite velocity starts over", 2, 5, kInf, 0.3f, 0.02f, kNaN},
        {"an ordinary step", 2, 5, 0, 0.3f, 0.02f, kNaN},
    };
    for (const auto& c : cases) {
        // SmoothDamp updates the velocity in place, so each case works on its own copy.
        float velocity = c.velocity;
        const float out = field::SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.dt);
        // The velocity is carried into the next step, so one NaN or infinity left here would spoil
        // the steps after it.
        EXPECT_TRUE(std::isfinite(velocity)) << c.what;
        if (std::isnan(c.expected)) {
            // The range cases run upward from 2 to 5: the step must make some progress and may not
            // overshoot.
            EXPECT_GT(out, c.current) << c.what;
            EXPECT_LE(out, c.target) << c.what;
        } else {
            EXPECT_NEAR(out, c.expected, 1e-3f) << c.what;
        }
    }
}

TEST(CameraDampingTest, AnglesWrapAsTheCameraTurns) {
    // The remainder keeps the sign of its input, so -400 gives -40, while Angle360 shifts into the
    // range from 0 up to 360, so -30 gives 330.
    EXPECT_FLOAT_EQ(field::AngleRemainder(370), 10);
    EXPECT_FLOAT_EQ(field::AngleRemainder(-30), -30);
    EXPECT_FLOAT_EQ(field::AngleRemainder(-400), -40);
    EXPECT_FLOAT_EQ(field::AngleRemainder(kNaN), 0);
    EXPECT_FLOAT_EQ(field::Angle360(-30), 330);
    EXPECT_FLOAT_EQ(field::Angle360(720), 0);
    // The short way round: 350 to 10 is +20, 10 to 350 is -20, and exactly half round stays +180.
    EXPECT_FLOAT_EQ(field::AngleStep(350, 10), 20);
    // The plain difference is 340; taking off a full turn leaves -20.
    EXPECT_FLOAT_EQ(field::AngleStep(10, 350), -20);
    EXPECT_FLOAT_EQ(field::AngleStep(0, 180), 180);
    // An infinite angle has no direction to turn in, so the step is 0 rather than NaN.
    EXPECT_FLOAT_EQ(field::AngleStep(0, kInf), 0);
}

TEST(CameraDampingTest, MeasuringAnOrbitInvertsThePlacement) {
    struct Case {
        float radius, vertical, horizontal;
    };
    // Away from the origin, so that a measurement that forgot to subtract the target would fail.
    const Vector3 target(3, 1, -2);
    // The vertical angles stay short of 90 degrees either way, since straight above or below the
    // target the horizontal angle is lost. Negative angles check that signs survive the round
    // trip.
    for (const Case c : {Case{10, 30, 0}, Case{25, 45, -60}, Case{4, -20, 80}, Case{7, 0, 30}}) {
        field::SimpleCameraData d;
        QXFCameraAnimationController::CalcAngle(QXFCameraAnimationController::SpherePosition(
                                                    c.radius, c.vertical, c.horizontal, target),
                                                target, d);
        EXPECT_NEAR(d.radius, c.radius, 1e-3f);
        EXPECT_NEAR(d.verticalAngle, c.vertical, 1e-2f);
        EXPECT_NEAR(d.horizontalAngle, c.horizontal, 1e-2f);
    }
}

// On the target there is no direction at all, and straight above it no horizontal one. The angles
// are then a matter of convention, so only finite values and the vertical range are checked.
TEST(CameraDampingTest, ACameraOnOrAboveItsTargetHasDefinedAngles) {
    const Vector3 target(1, 2, 3);
    for (const Vector3 offset :
         {Vector3(0, 0, 0), Vector3(0, 5, 0), Vector3(0, -1e-20f, 0), Vector3(1e-30f, 1e-20f, 0)}) {
        field::SimpleCameraData d;
        QXFCameraAnimationController::CalcAngle(target + offset, target, d);
        EXPECT_TRUE(std::isfinite(d.radius) && std::isfinite(d.verticalAngle) &&
                    std::isfinite(d.horizontalAngle))
            << offset.ToString();
        EXPECT_LE(std::fabs(d.verticalAngle), 90.0f);
    }
}

// ---- the controller over frames

class CameraControllerTest : public ::testing::Test {
  protected:
    // The rig is a member, so it is already built when this runs; gtest makes a new fixture, with
    // its own rig and count, for each test.
    void SetUp() override { field::Register(); }
    CameraRig rig;
    int finished = 0;
    void Start(const msg::QXFCameraAnimation& a) {
        // The callback holds the fixture's address, so the animation may not outlive the fixture.
        rig.controller->StartAnimation(a, rig.target(), [this] { ++finished; });
    }
};

TEST_F(CameraControllerTest, IsTheSceneInstanceWhileItLives) {
    EXPECT_EQ(QXFCameraAnimationController::Instance(), rig.controller.Get());
    engine::Destroy(rig.rigObject);
    // Destroy takes effect at the end of a frame, so the instance is gone only after a step.
    engine::Loop::Step(0.02f);
    EXPECT_EQ(QXFCameraAnimationController::Instance(), nullptr);
    msg::QXFCameraAnimation shake;
    shake.set_ShakeDuration(500);
    QXFCameraAnimationController::PlayCameraAnimation(shake, nullptr);  // nothing to shake
}

TEST_F(CameraControllerTest, OrbitsToTheRecordAndReportsArrivalOnce) {
    rig.targetObject->transform().set_position({2, 0, 5});
    rig.cameraObject->transform().set_position(
        QXFCameraAnimationController::SpherePosition(10, 30, 0, {2, 0, 5}));
    auto a = Orbit(20, 45, 370, 0.2f);
    a.set_EnableZoom(true);
    // Zoom is in thousandths: 6000 ends as an orthographic size of 6.
    a.set_ZoomValue(6000);
    a.set_ZoomDuration(200);
    a.set_EnableLookAt(true);
    a.set_LookAtDuration(200);
    Start(a);
    EXPECT_FLOAT_EQ(rig.controller->targetData.horizontalAngle, 10) << "370 degrees is 10";
    EXPECT_NEAR(rig.controller->currentData.radius, 10, 1e-3f) << "measured from the camera";
    engine::Loop::Step(0.02f);
    const float firstRadius = rig.controller->currentData.radius;
    EXPECT_GT(firstRadius, 10);
    EXPECT_LT(firstRadius, 20) << "damped, not at once";
    // 150 frames are 3 s against a duration of 0.2 s. Many of them run after the arrival, which is
    // what shows that it is reported once.
    engine::Loop::StepFrames(150, 0.02f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Vector3::Approximately(
        rig.cameraPosition(), QXFCameraAnimationController::SpherePosition(20, 45, 10, {2, 0, 5}),
        1e-2f));
    EXPECT_NEAR(rig.camera->orthographicSize, 6, 0.01f);
    // The camera looks along its own +z, so turning that axis by its rotation gives the view
    // direction.
    const Vector3 forward = rig.cameraObject->transform().rotation() * Vector3(0, 0, 1);
    const Vector3 toTarget = Vector3(2, 0, 5) - rig.cameraPosition();
    EXPECT_TRUE(Vector3::Approximately(forward, toTarget / toTarget.magnitude(), 1e-2f))
        << "faces the target";
}

TEST_F(CameraControllerTest, ARecordDurationOfZeroMovesAlmostAtOnce) {
    rig.cameraObject->transform().set_position({0, 0, -10});
    Start(Orbit(5, 0, 0, 0));
    // Zero is raised to 0.001 s, which keeps the damping time above zero; the three frames, 0.06
    // s, are sixty times that.
    EXPECT_FLOAT_EQ(rig.controller->positionDuration, 0.001f);
    engine::Loop::StepFrames(3, 0.02f);
    EXPECT_TRUE(Vector3::IsFinite(rig.cameraPosition()));
    // At both angles 0 the camera stands on the -z side of its target, so radius 5 means (0, 0,
    // -5).
    EXPECT_TRUE(Vector3::Approximately(rig.cameraPosition(), {0, 0, -5}, 1e-3f));
    EXPECT_EQ(finished, 1);
}

TEST_F(CameraControllerTest, NothingMovesWhileTheGameClockStands) {
    rig.cameraObject->transform().set_position({0, 0, -10});
    Start(Orbit(20, 30, 0, 0.1f));
    engine::Time::set_timeScale(0);
    // 0.4 s of frames would cover the 0.1 s duration four times over, yet at scale 0 no game time
    // passes.
    engine::Loop::StepFrames(20, 0.02f);
    EXPECT_TRUE(Vector3::Approximately(rig.cameraPosition(), {0, 0, -10}));
    EXPECT_EQ(finished, 0);
    // The animation was held, not dropped: once the clock runs it goes on and reports its arrival.
    engine::Time::set_timeScale(1);
    engine::Loop::StepFrames(100, 0.02f);
    EXPECT_EQ(finished, 1);
}

TEST_F(CameraControllerTest, FollowingNeverReportsArrival) {
    rig.cameraObject->transform().set_position({0, 0, -10});
    auto a = Orbit(8, 20, 0, 0.1f);
    a.set_EnableFollow(true);
    Start(a);
    // Long enough to settle on the first orbit, so a report on arrival would already have been
    // counted when the target moves.
    engine::Loop::StepFrames(100, 0.02f);
    rig.targetObject->transform().set_position({5, 0, 0});
    engine::Loop::StepFrames(100, 0.02f);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(Vector3::Approximately(
        rig.cameraPosition(), QXFCameraAnimationController::SpherePosition(8, 20, 0, {5, 0, 0}),
        1e-2f))
        << "kept up with the moved target";
}

TEST_F(CameraControllerTest, AMissingTargetLeavesTheCameraWhereItIs) {
    rig.cameraObject->transform().set_position({1, 2, 3});
    Start(Orbit(20, 30, 0, 0.1f));
    engine::Destroy(rig.targetObject);
    engine::Loop::Step(0.02f);  // the target goes at the end of this frame
    // Read after the step that removes the target, because the camera may still move during that
    // frame.
    const Vector3 left = rig.cameraPosition();
    engine::Loop::StepFrames(30, 0.02f);
    EXPECT_EQ(rig.cameraPosition(), left);
}

TEST_F(CameraControllerTest, SetImmediatelyPlacesTurnsAndZoomsAtOnce) {
    rig.targetObject->transform().set_position({0, 0, 4});
    auto a = Orbit(10, 30, 20, 1);
    a.set_EnableLookAt(true);
    a.set_ZoomValue(7500);
    // Set beforehand, so that the check below proves the call switches following off.
    rig.controller->enableFollow = true;
    // No frame is stepped afterwards: the whole placement must happen inside the call, whatever
    // the record's duration.
    rig.controller->SetImmediately(a, rig.target());
    EXPECT_FALSE(rig.controller->enableFollow);
    EXPECT_TRUE(Vector3::Approximately(
        rig.cameraPosition(), QXFCameraAnimationController::SpherePosition(10, 30, 20, {0, 0, 4})));
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 7.5f);
    const Vector3 forward = rig.cameraObject->transform().rotation() * Vector3(0, 0, 1);
    const Vector3 toTarget = Vector3(0, 0, 4) - rig.cameraPosition();
    EXPECT_TRUE(Vector3::Approximately(forward, toTarget / toTarget.magnitude(), 1e-3f));
}

TEST_F(CameraControllerTest, AShakeJittersWithinItsOffsetThenGivesTheViewBack) {
    rig.cameraObject->transform().set_position({0, 3, -10});
    rig.controller->shakeOffset = {0.5f, 0.25f, 0};
    engine::Random::InitState(7);
    // Four frames make 0.08 s, still under 0.09; the fifth reaches 0.10 and ends the shake, with
    // the view restored in that same step.
    rig.controller->DoShake(0.09f);
    bool moved = false;
    for (int frame = 0; frame < 4; ++frame) {
        engine::Loop::Step(0.02f);
        const Vector3 d = rig.cameraPosition() - Vector3(0, 3, -10);
        EXPECT_LE(std::fabs(d.x), 0.5f);
        EXPECT_LE(std::fabs(d.y), 0.25f);
        // An offset of 0 on an axis leaves no range to draw from, so z stays put.
        EXPECT_FLOAT_EQ(d.z, 0);
        moved = moved || d.magnitude() > 0;
        EXPECT_TRUE(rig.controller->isShaking);
    }
    EXPECT_TRUE(moved);
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(rig.controller->isShaking);
    EXPECT_EQ(rig.cameraPosition(), Vector3(0, 3, -10));
}

// Each step draws x, then y, then z from the one random source, so a seeded replay moves the
// camera the same way on every build.
TEST_F(CameraControllerTest, AShakeDrawsItsAxesInOrder) {
    rig.cameraObject->transform().set_position({0, 3, -10});
    // Without a turn, the camera's own axes match the world's, and each draw can be compared with
    // one coordinate.
    rig.cameraObject->transform().set_rotation(engine::Quaternion::identity());
    rig.controller->shakeOffset = {0.5f, 0.25f, 0.125f};
    engine::Random::InitState(19);
    const float x = engine::Random::Range(-0.5f, 0.5f);
    const float y = engine::Random::Range(-0.25f, 0.25f);
    const float z = engine::Random::Range(-0.125f, 0.125f);
    // Seeding again rewinds the source, so the shake's first three draws are the ones just taken.
    engine::Random::InitState(19);
    rig.controller->DoShake(0.09f);
    engine::Loop::Step(0.02f);
    // Rest minus camera, not the other way round: the shake moves the camera against the drawn
    // offset.
    const Vector3 d = Vector3(0, 3, -10) - rig.cameraPosition();
    // Within what moving the camera away and back loses; the draws differ far more than that.
    EXPECT_NEAR(d.x, x, 1e-5f);
    EXPECT_NEAR(d.y, y, 1e-5f);
    EXPECT_NEAR(d.z, z, 1e-5f);
}

TEST_F(CameraControllerTest, AStillShakeHoldsTheAnimationAndAFrozenShakeStandsStill) {
    rig.cameraObject->transform().set_position({0, 0, -10});
    Start(Orbit(20, 30, 0, 0.05f));
    rig.controller->DoShake(0.2f);  // zero offset: the picture stays
    // 0.1 s is twice the orbit's duration but only half the shake's, so the orbit would have moved
    // the camera had the shake not held it.
    engine::Loop::StepFrames(5, 0.02f);
    EXPECT_TRUE(Vector3::Approximately(rig.cameraPosition(), {0, 0, -10}));
    EXPECT_TRUE(rig.controller->isShaking);

    OrvStudioTimeScale::set_Frozen(true);
    // With a real offset, a shake step taken while frozen would show in the camera's position.
    rig.controller->shakeOffset = {1, 1, 1};
    const float shaken = rig.controller->shakeTime;
    // A full second, far more than the 0.1 s or so the shake has left, so it would have ended if
    // its time still ran.
    engine::Loop::StepFrames(50, 0.02f);
    EXPECT_FLOAT_EQ(rig.controller->shakeTime, shaken);
    EXPECT_TRUE(rig.controller->isShaking);
    EXPECT_TRUE(Vector3::Approximately(rig.cameraPosition(), {0, 0, -10}));
    EXPECT_EQ(finished, 0);

    OrvStudioTimeScale::set_Frozen(false);
    // The shake first uses up its remaining time, then the held orbit runs to its end and reports.
    engine::Loop::StepFrames(100, 0.02f);
    EXPECT_FALSE(rig.controller->isShaking);
    EXPECT_EQ(finished, 1);
}

TEST_F(CameraControllerTest, ARecordShakesOnlyWhenItCarriesAShakeDuration) {
    msg::QXFCameraAnimation none;
    // The static call finds the controller through the scene instance; a null target is enough
    // here, as a shake needs none.
    QXFCameraAnimationController::PlayCameraAnimation(none, nullptr);
    EXPECT_FALSE(rig.controller->isShaking);
    msg::QXFCameraAnimation shake;
    shake.set_ShakeDuration(100);
    QXFCameraAnimationController::PlayCameraAnimation(shake, nullptr);
    EXPECT_TRUE(rig.controller->isShaking);
    // The record's 100 is milliseconds, and six frames make 0.12 s, just past it.
    engine::Loop::StepFrames(6, 0.02f);
    EXPECT_FALSE(rig.controller->isShaking);
}

}  // namespace
}  // namespace qx::battle::presentation::cameratest
