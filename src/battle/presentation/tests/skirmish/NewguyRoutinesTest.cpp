/*
 * Runs the script's coroutines and angle and speed helpers frame by frame, and checks how long
 * they run, where they end and what they leave behind. The fixture makes one unit with the script;
 * most tests start a routine on it, hand its handle to RunWhile, and compare the seconds returned
 * with a tolerance of two frames. Time scale is global and shared by the routines, so tests that
 * depend on it set it first. Invalid speeds, scales and durations are covered beside the normal
 * ones, as is a behaviour that goes while its routine runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../units/UnitFixture.h"
#include "base/StaticReset.h"
#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/flyParticle.h"
#include "battle/presentation/skirmish/NewguyScript.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace qx::battle::unittest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::RoutineHandle;
using engine::Time;
using engine::Vector3;
using presentation::effects::flyParticle;
using presentation::skirmish::NewguyScript;
namespace rm = rolemath;

constexpr float kFrame = 1.0f / 30;
// NaN makes every ordered comparison false, so a guard written as "less than or equal to zero"
// lets it through; the tests pass it for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class NewguyRoutinesTest : public UnitFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the objects below are created in the world it
        // prepares.
        UnitFixture::SetUp();
        go = GameObject::Create("Unit");
        script = go->AddComponent<NewguyScript>();
        engine::Loop::Step(kFrame);  // a frame time to step by
    }
    // Frames until the routine ends (or `limit` seconds of frames); the seconds it ran.
    static float RunWhile(const RoutineHandle& h, float limit) {
        // The sum uses the delta given to Step, so it counts real seconds whatever the time scale.
        // A handle that has already ended gives 0, and reaching the limit leaves the routine
        // running, which is why callers also check IsRunning.
        float t = 0;
        while (h.IsRunning() && t < limit) {
            engine::Loop::Step(kFrame);
            t += kFrame;
        }
        return t;
    }
    // The angle is in degrees between the unit's forward direction and the line to the point, 0
    // when it faces the point.
    float FacingAngleTo(Vector3 point) const {
        const auto& t = go->transform();
        return rm::Angle(rm::Forward(t.rotation()), point - t.position());
    }
    Ref<GameObject> go;
    Ref<NewguyScript> script;
};

TEST_F(NewguyRoutinesTest, SmoothLookAtStepsEveryCheckTimeAndCountsFrameTimes) {
    auto aim = GameObject::Create("Aim");
    aim->transform().set_position({10, 0, 0});
    const float turnSpeed = 3;  // a tenth of the angle a step at 30 frames a second
    // Each step adds one frame time of 1/30 to the count. After five steps it is 0.167, still
    // short of 0.199, and the sixth passes it. The 0.001 taken off keeps rounding from adding a
    // seventh step.
    auto h = script->SmoothLookAt(Ref<engine::Transform>(&aim->transform()), turnSpeed, 0.1f,
                                  6 * kFrame - 0.001f);
    const float ran = RunWhile(h, 5);
    EXPECT_FALSE(h.IsRunning());
    // Six steps, each followed by 0.1 s: the wait is counted in the steps' frame times, not in
    // the seconds between them.
    EXPECT_NEAR(ran, 0.6f, 2 * kFrame);
    // The aim starts 90 degrees to the side and each step leaves nine tenths of the angle: 90 *
    // 0.9^6 is about 47.8.
    EXPECT_NEAR(FacingAngleTo(aim->transform().position()), 90 * std::pow(0.9f, 6.0f), 0.5f);

    // A target that goes ends the turning.
    auto other = GameObject::Create("Other");
    other->transform().set_position({-10, 0, 0});
    // The duration of 100 is far beyond the half second allowed below, so only the loss of the
    // target can end this routine in time.
    auto h2 = script->SmoothLookAt(Ref<engine::Transform>(&other->transform()), 1, 0.1f, 100);
    engine::Loop::Step(kFrame);
    EXPECT_TRUE(h2.IsRunning());
    engine::DestroyImmediate(Ref<engine::Object>(other));
    RunWhile(h2, 0.5f);
    EXPECT_FALSE(h2.IsRunning());
}

TEST_F(NewguyRoutinesTest, CurveMovesArriveWithinTheirDistance) {
    struct Case {
        std::string name;
        Vector3 point;
        std::function<RoutineHandle(NewguyScript&, Vector3)> start;
        float stopDis;
    };
    // The two overloads differ in argument count, and in both the last argument is the stop
    // distance repeated in the case. The third point lies behind the unit, so it must turn right
    // round on the way.
    const std::vector<Case> cases = {
        {"along the facing",
         {0, 0, 10},
         [](NewguyScript& s, Vector3 p) { return s.CurveMove(p, 5, 0.5f, 1); },
         1},
        {"turning",
         {10, 0, 10},
         [](NewguyScript& s, Vector3 p) { return s.CurveMove(p, 4, 3, 0.5f, 0.5f); },
         0.5f},
        {"turning round",
         {0, 0, -12},
         [](NewguyScript& s, Vector3 p) { return s.CurveMove(p, 4, 3, 0.5f, 0.5f); },
         0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one unit, so each must put it back at the origin facing along z, or it
        // would start where the last one stopped.
        go->transform().set_position({0, 0, 0});
        go->transform().set_rotation(Quaternion::identity());
        auto h = c.start(*script, c.point);
        RunWhile(h, 20);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_LE((go->transform().position() - c.point).magnitude(), c.stopDis + 1e-4f);
        // The lower bound shows that the unit stops near the edge of the stop distance rather than
        // running on: at speed 5 a frame covers only about 0.17.
        EXPECT_GT((go->transform().position() - c.point).magnitude(), c.stopDis - 0.5f);
    }
}

TEST_F(NewguyRoutinesTest, CurveMovesWithSpeedsThatCannotCarryDoNothing) {
    const Vector3 point(0, 0, 10);
    // The first two use the four-argument overload, the rest the five-argument one, with zero,
    // negative, NaN and infinite values put in one speed at a time.
    const std::vector<std::function<RoutineHandle(NewguyScript&)>> starts = {
        [&](NewguyScript& s) { return s.CurveMove(point, kNaN, 0, 1); },
        [&](NewguyScript& s) { return s.CurveMove(point, kInf, 0, 1); },
        [&](NewguyScript& s) { return s.CurveMove(point, 0, 3, 1, 0); },
        [&](NewguyScript& s) { return s.CurveMove(point, 4, -1, 1, 0); },
        [&](NewguyScript& s) { return s.CurveMove(point, kNaN, 3, 1, 0); },
        [&](NewguyScript& s) { return s.CurveMove(point, 4, kInf, 1, 0); },
    };
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        auto h = starts[i](*script);
        engine::Loop::Step(kFrame);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(go->transform().position(), Vector3(0, 0, 0));
    }
}

TEST_F(NewguyRoutinesTest, BulletTimeGivesBackTheSpeedItFound) {
    // A speed other than 1 tells restoring the found value apart from resetting to the default.
    Time::set_timeScale(1.5f);
    auto h = script->BulletTime(0.25f, 0.5f);
    // The new scale holds as soon as the call returns, before any frame has run.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    const float ran = RunWhile(h, 5);  // real seconds: the frames' given deltas
    // The duration is in real time. Counted in game time at a scale of 0.25, the half second would
    // take 2 seconds.
    EXPECT_NEAR(ran, 0.5f, 2 * kFrame);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);

    // Scales that are no speed leave the game alone.
    for (float scale : {0.0f, -1.0f, kNaN, kInf}) {
        SCOPED_TRACE(scale);
        script->BulletTime(scale, 1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
    }
    // A duration that is no time is one frame, not forever.
    h = script->BulletTime(0.5f, kNaN);
    RunWhile(h, 1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
}

TEST_F(NewguyRoutinesTest, BulletTimeGivesTheSpeedBackWhenItsBehaviourGoesFirst) {
    struct Case {
        std::string name;
        std::function<void(Ref<GameObject>, Ref<NewguyScript>)> cut;
    };
    // These are three ways for the routine to lose its owner before its time is up; each must
    // still restore the scale.
    const std::vector<Case> cases = {
        {"object off", [](Ref<GameObject> o, Ref<NewguyScript>) { o->SetActive(false); }},
        {"behaviour destroyed",
         [](Ref<GameObject>, Ref<NewguyScript> s) { engine::Destroy(Ref<engine::Object>(s)); }},
        {"object destroyed",
         [](Ref<GameObject> o, Ref<NewguyScript>) { engine::Destroy(Ref<engine::Object>(o)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new unit, because the one before was switched off or destroyed.
        go = GameObject::Create("Unit");
        script = go->AddComponent<NewguyScript>();
        Time::set_timeScale(1.2f);
        // Ten seconds is far more than the two frames run here, so the return to 1.2 can come only
        // from the cut.
        auto h = script->BulletTime(0.1f, 10);
        engine::Loop::Step(kFrame);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
        c.cut(go, script);
        engine::Loop::Step(kFrame);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.2f);
    }
    // A statics reset leaves the fresh engine at its own speed.
    Time::set_timeScale(1.5f);
    // The routine is still due to give back 1.5 when the reset comes; that late return must not
    // reach the fresh engine, which runs at 1.
    GameObject::Create("Last")->AddComponent<NewguyScript>()->BulletTime(0.1f, 10);
    ResetAllStatics();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(NewguyRoutinesTest, WaitsCallTheirActionAfterGameOrRealTime) {
    struct Case {
        bool realtime;
        float expected;  // real seconds at time scale 0.5
    };
    // At half speed, one second of game time lasts 2 real seconds, or 60 frames, while the
    // realtime wait takes 1.
    for (const auto& c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.realtime);
        Time::set_timeScale(0.5f);
        int calls = 0;
        auto action = [&calls] { ++calls; };
        auto h = c.realtime ? script->WaitForSecondsRealtime(1, action)
                            : script->WaitForSeconds(1, action);
        const float ran = RunWhile(h, 5);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(ran, c.expected, 2 * kFrame);
        // Without an action nothing is called; a duration that is no time is one frame.
        h = c.realtime ? script->WaitForSecondsRealtime(kNaN, {}) : script->WaitForSeconds(-1, {});
        engine::Loop::Step(kFrame);
        EXPECT_FALSE(h.IsRunning());
        // A wait stops with its behaviour.
        h = c.realtime ? script->WaitForSecondsRealtime(0.2f, action)
                       : script->WaitForSeconds(0.2f, action);
        go->SetActive(false);
        RunWhile(h, 1);
        // The cut wait would be due after at most 0.4 real seconds, so a further second of frames
        // would expose a late call.
        for (int i = 0; i < 30; ++i) engine::Loop::Step(kFrame);
        EXPECT_EQ(calls, 1);
        // The next case uses the same script, which must be active to run a routine.
        go->SetActive(true);
    }
}

TEST_F(NewguyRoutinesTest, FlySpeedIsDefinedForEveryAngle) {
    struct Case {
        float gravity, dis, angle, expected;
    };
    // The rule is the root of gravity * distance / sin(2 * angle). At 15 degrees the sine is 0.5,
    // so the speed is the root of 196, which is 14. In the last case the two negatives multiply to
    // 98, but sin(240) is negative, so there is still no root and the result is 0.
    const std::vector<Case> cases = {
        {0, 10, 45, std::sqrt(9.8f * 10)},  // 0 gravity is the earth's
        {20, 10, 45, std::sqrt(20.0f * 10)},
        {0, 10, 15, std::sqrt(9.8f * 10 / 0.5f)},
        {0, 0, 30, 0},
        {0, 10, 0, 0},     // flat: sin 0
        {0, 10, 90, 0},    // straight up
        {0, 10, 120, 0},   // sin(240) below 0
        {0, 10, kNaN, 0},  // no angle
        {0, -10, 45, 0},   // no root
        {-9.8f, -10, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravity << " " << c.dis << " " << c.angle);
        EXPECT_NEAR(NewguyScript::CalculateFlySpeed(c.gravity, c.dis, c.angle), c.expected, 1e-3f);
    }
    // The projectile's launch speed is the same rule at the earth's gravity.
    EXPECT_NEAR(flyParticle::CalculateSpeed(10, 15), NewguyScript::CalculateFlySpeed(0, 10, 15),
                1e-5f);
}

TEST_F(NewguyRoutinesTest, EditorAnglesFoldAsTheProjectiles) {
    struct Case {
        Vector3 euler, expected;
    };
    // Pitch is read as 0 to 360 and then folded. Upright, values above 180 lose 360, so 285
    // becomes -75. With a roll of 170 the unit's up points down and pitch becomes 180 minus
    // itself, so 20 gives 160, while the roll stays.
    const std::vector<Case> cases = {
        {{-75, 0, 0}, {-75, 0, 0}},                                    // pitched up: 285 loses 360
        {{30, 200, 10}, {30, -160, 10}}, {{10.4f, 0, 0}, {10, 0, 0}},  // whole degrees
        {{0, 0, 170}, {180, 0, 170}},  // upside down: 0 becomes 180 - 0
        {{20, 0, 170}, {160, 0, 170}},   {{-20, 0, 170}, {-160, 0, 170}},  // 340 becomes 180 - 340
    };
    auto shot = GameObject::Create("Shot");
    auto fly = shot->AddComponent<flyParticle>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        // Both objects get the same quaternion, so a differing result can come only from the two
        // folding methods.
        const auto q = Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z);
        go->transform().set_rotation(q);
        shot->transform().set_rotation(q);
        // Exact comparison works because the angles are rounded to whole degrees, which removes
        // the error of the trip through the quaternion.
        EXPECT_EQ(script->OutputInpectorEulers(), c.expected);
        EXPECT_EQ(fly->OutputInpectorEulers(), c.expected);
    }
}

}  // namespace
}  // namespace qx::battle::unittest
