/*
 * Runs the camera size, camera shake and time scale actions, each as the only action of a small
 * machine, and steps the engine loop by hand to check their effect frame by frame. The machine
 * reaches Done only by the action's finish event, so its active state tells when that event was
 * sent. The effects outlive the state: the controller's return, the end of a shake and the way
 * back to normal speed come later, after the machine has moved on. Time scale, constants and the
 * player's speed are shared by the whole process, so the time scale tests set the speed they start
 * from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../field/CameraFixture.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/fsm/QXCameraActions.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "fsm/Description.h"
#include "fsm/Machine.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::presentation::cameratest {
namespace {

// A machine whose state "Act" runs one action of ours; its onFinish leads to "Done".
std::string OneAction(const std::string& type, const std::string& settings) {
    // Type and settings are pasted in unescaped, so the settings must be a whole JSON object. The
    // size test looks for the quoted start key in this text to put variables before it, so that
    // key has to stay.
    return R"({"name": "Camera", "start": "Act", "states": {
        "Act": {"actions": [{"type": ")" +
           type + R"(", "settings": )" + settings + R"(}], "transitions": {"DONE": "Done"}},
        "Done": {}}})";
}

bool InDone(const ::fsm::Machine& m) { return m.ActiveStateName() == "Done"; }

class CameraActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        field::Register();
        presentation::machines::Register();
    }
    // The machine lives on an object of its own, and no setting names the camera: the actions have
    // to find the controller themselves.
    Ref<GameObject> role = GameObject::Create("Role");
    engine::Ref<::fsm::Machine> Machine(const std::string& type, const std::string& settings) {
        return ::fsm::Machine::Add(*role,
                                   ::fsm::Description::Parse(OneAction(type, settings), "test"));
    }
};

// ---- size

TEST_F(CameraActionsTest, SizeStepsEachFrameToItsRangeWithTheControllerOff) {
    struct Case {
        float from, range, speed;
        std::vector<float> sizes;  // after each frame from the one after entry
    };
    // The speed is a step per frame, whatever the frame's length, and the last step is cut at the
    // range. From 10 to 6 by 3 gives 7, then 6 and not 4; from 4 to 7 by 2 gives 6, then 7 and not
    // 8.
    const std::vector<Case> cases = {
        {10, 6, 0.5f, {9.5f, 9, 8.5f, 8, 7.5f, 7, 6.5f, 6}},
        {10, 6, 3, {7, 6}},
        {10, 10, 1, {10}},
        {4, 7, 2, {6, 7}},
        // A step of 0 (or one that is not a number) would never arrive: it goes there at once.
        {10, 6, 0, {6}},
        {10, 6, std::numeric_limits<float>::quiet_NaN(), {6}},
    };
    for (const auto& c : cases) {
        CameraRig rig;
        rig.camera->orthographicSize = c.from;
        // Descriptions hold only finite numbers: the step comes from a variable.
        auto text = OneAction("QXCameraSize", R"({"speed": {"var": "speed"}, "range": )" +
                                                  std::to_string(c.range) +
                                                  R"(, "waitTime": 0.1, "onFinish": "DONE"})");
        text.insert(text.find("\"start\""),
                    R"("variables": {"speed": {"type": "float", "value": 0}}, )");
        auto m = ::fsm::Machine::Add(*role, ::fsm::Description::Parse(text, "test"));
        m->variables().Set("speed", c.speed);
        // Entry only switches the controller off; the first step of the size comes with the next
        // frame.
        engine::Loop::Step(0.02f);  // enters
        EXPECT_FALSE(rig.controller->enabled()) << c.from << " -> " << c.range;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_FALSE(InDone(*m)) << c.from << " -> " << c.range << " frame " << i;
            engine::Loop::Step(0.02f);
            EXPECT_FLOAT_EQ(rig.camera->orthographicSize, c.sizes[i])
                << c.from << " -> " << c.range << " speed " << c.speed << " frame " << i;
        }
        // The event goes out in the frame that reaches the range, without waiting for waitTime.
        EXPECT_TRUE(InDone(*m)) << c.from << " -> " << c.range;
        // Ten frames of 0.02 make 0.2 seconds, past the wait of 0.1.
        engine::Loop::StepFrames(10, 0.02f);
        EXPECT_FLOAT_EQ(rig.camera->orthographicSize, c.range) << "holds";
        EXPECT_TRUE(rig.controller->enabled()) << "back on after the wait";
        engine::Destroy(m);
        // The rig goes as well, so the next case finds only its own camera and controller.
        engine::Destroy(rig.rigObject);
        engine::Loop::Step(0.02f);
    }
}

TEST_F(CameraActionsTest, SizeWaitsGameTimeBeforeTheControllerComesBack) {
    CameraRig rig;
    auto m = Machine("QXCameraSize", R"({"speed": 5, "range": 5, "waitTime": 0.5})");
    // The first frame enters, the second takes the size from 10 to 5 in one step and starts the
    // wait.
    engine::Loop::StepFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 5);
    engine::Time::set_timeScale(0);
    // Two real seconds pass, four times the wait, but none of it is game time.
    engine::Loop::StepFrames(20, 0.1f);
    EXPECT_FALSE(rig.controller->enabled()) << "no game time passed";
    engine::Time::set_timeScale(1);
    // 0.6 seconds of game time, just past the wait of 0.5.
    engine::Loop::StepFrames(6, 0.1f);
    EXPECT_TRUE(rig.controller->enabled());
}

TEST_F(CameraActionsTest, SizeWithoutAnOrthographicCameraOrControllerSendsNothing) {
    // There is no rig in the scene yet, so the action finds no controller to work with.
    auto m = Machine("QXCameraSize", R"({"speed": 1, "range": 5, "onFinish": "DONE"})");
    engine::Loop::StepFrames(5, 0.02f);
    EXPECT_FALSE(InDone(*m)) << "no controller";
    engine::Destroy(m);
    engine::Loop::Step(0.02f);

    CameraRig rig;
    rig.camera->orthographic = false;
    m = Machine("QXCameraSize", R"({"speed": 1, "range": 5, "onFinish": "DONE"})");
    engine::Loop::StepFrames(5, 0.02f);
    EXPECT_FALSE(InDone(*m)) << "a perspective camera";
    // The controller is switched off even for a perspective camera, while the size keeps the rig's
    // 10.
    EXPECT_FALSE(rig.controller->enabled());
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 10);
}

TEST_F(CameraActionsTest, SizeTimerDiesWithTheController) {
    auto rig = std::make_unique<CameraRig>();
    auto m = Machine("QXCameraSize", R"({"speed": 5, "range": 5, "waitTime": 1})");
    engine::Loop::StepFrames(2, 0.02f);
    engine::Destroy(rig->rigObject);
    // Two seconds, well past the wait of 1. The test passes by getting through these frames.
    engine::Loop::StepFrames(100, 0.02f);  // the switch-on would touch a destroyed controller
    SUCCEED();
}

// ---- shake

TEST_F(CameraActionsTest, ShakeHandsItsOffsetToTheCameraAndSendsAtOnce) {
    CameraRig rig;
    // Placed before the shake starts, since this is where the camera must stand again once it
    // ends.
    rig.cameraObject->transform().set_position({0, 0, -10});
    auto m = Machine("QXCameraShake",
                     R"({"shakeOffset": [0.5, 0.5, 0], "durtion": 0.1, "onFinish": "DONE"})");
    engine::Loop::Step(0.02f);
    // The event is sent in the entry frame while the shake is still running, as the checks below
    // show.
    EXPECT_TRUE(InDone(*m));
    EXPECT_EQ(rig.controller->shakeOffset, Vector3(0.5f, 0.5f, 0));
    EXPECT_TRUE(rig.controller->isShaking);
    // 0.2 seconds, past the shake's 0.1.
    engine::Loop::StepFrames(10, 0.02f);
    EXPECT_FALSE(rig.controller->isShaking);
    EXPECT_EQ(rig.cameraPosition(), Vector3(0, 0, -10));
}

TEST_F(CameraActionsTest, ShakeOfNoTimeSetsTheOffsetAndEndsAtOnce) {
    CameraRig rig;
    auto m = Machine("QXCameraShake", R"({"shakeOffset": [1, 2, 3], "durtion": 0})");
    engine::Loop::Step(0.02f);
    EXPECT_EQ(rig.controller->shakeOffset, Vector3(1, 2, 3));
    EXPECT_FALSE(rig.controller->isShaking);
}

// Unlike the size action, which sends nothing without a controller, so a machine waiting on a
// shake goes on even in a scene without one.
TEST_F(CameraActionsTest, ShakeWithoutAControllerStillSendsItsEvent) {
    auto m =
        Machine("QXCameraShake", R"({"shakeOffset": [1, 1, 1], "durtion": 1, "onFinish": "DONE"})");
    engine::Loop::Step(0.02f);
    EXPECT_TRUE(InDone(*m));
}

// ---- time scale

class TimeScaleTest : public CameraActionsTest {
  protected:
    // Sets up the two speeds of the player, in thousandths: 1000 is a time scale of 1 for the
    // normal speed, 2000 a scale of 2 for the faster one.
    void Factors(bool faster) {
        auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
        dict->set_I32LDicts(
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>());
        dict->get_I32LDicts()->insert_or_assign(
            QXFightLoader::kSpeedFactors,
            std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1000, 2000}));
        toolkittest::UseConstants(dict);
        QXFightLoader::Instance().SetIsFaster(faster);
    }
};

// The duration is game time: a slowed game keeps its slow pace longer in real time, a sped-up one
// shorter.
TEST_F(TimeScaleTest, ScalesThePlayersSpeedForAWhileThenPutsItBack) {
    struct Case {
        bool faster;
        float scaleFactor, during, after;
    };
    // The scale meanwhile is the player's speed times one plus the factor: 2 * (1 - 0.5) = 1 when
    // faster, 1 * (1 + 1) = 2 when not. Afterwards it is the player's speed again, so 2 or 1.
    for (const Case c : {Case{true, -0.5f, 1, 2}, Case{false, -0.5f, 0.5f, 1}, Case{false, 1, 2, 1},
                         Case{true, 1, 4, 2}}) {
        Factors(c.faster);
        auto m = Machine("QXTimeScale", R"({"_scaleFactor": )" + std::to_string(c.scaleFactor) +
                                            R"(, "_duration": 1, "onFinish": "DONE"})");
        engine::Loop::Step(0.1f);
        EXPECT_TRUE(InDone(*m));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.during) << c.scaleFactor;
        // Real seconds of one game second at that pace, less a frame and more a frame.
        const int frames = static_cast<int>(std::lround(10.0f / c.during));
        // At a scale of 0.5, one game second takes 20 frames of 0.1: after 18 the game has run 0.9
        // seconds, and three more bring it to 1.05. At a scale of 4 the 2.5 frames round to 3, so
        // this runs one frame, or 0.4 game seconds.
        engine::Loop::StepFrames(frames - 2, 0.1f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.during) << "still within the time";
        engine::Loop::StepFrames(3, 0.1f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.after) << c.scaleFactor;
        engine::Destroy(m);
        engine::Loop::Step(0.1f);
    }
}

// A game slowed to a standstill (a factor of -1 or below) has no game time to count the way back
// in: only then it counts real time.
TEST_F(TimeScaleTest, TheWayBackFromAStandstillRunsOnRealTime) {
    for (float scaleFactor : {-1.0f, -3.0f}) {
        Factors(false);
        auto m = Machine("QXTimeScale", R"({"_scaleFactor": )" + std::to_string(scaleFactor) +
                                            R"(, "_duration": 0.5})");
        engine::Loop::Step(0.1f);
        // A factor of -3 would give 1 * (1 - 3) = -2; the scale is held at 0.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << scaleFactor;
        // 0.6 real seconds, past the duration of 0.5, though the game's own clock stood still.
        engine::Loop::StepFrames(6, 0.1f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << scaleFactor;
        engine::Destroy(m);
        engine::Loop::Step(0.1f);
    }
}

// The machine goes with its fight: the game must not stay slowed, nor be reset later.
TEST_F(TimeScaleTest, TheWayBackRunsWhenTheMachineGoesFirst) {
    Factors(true);
    auto m = Machine("QXTimeScale", R"({"_scaleFactor": -0.5, "_duration": 5})");
    engine::Loop::Step(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    engine::Destroy(role);
    engine::Loop::Step(0.1f);
    // Back at the player's 2 one frame after the role is destroyed, long before the 5 seconds are
    // over.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    engine::Time::set_timeScale(3);  // the next fight's speed
    // Six real seconds at a scale of 3 are 18 game seconds, so a timer left over from the machine
    // would have run out by now and reset the speed.
    engine::Loop::StepFrames(60, 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3);
}

TEST_F(TimeScaleTest, AFrozenGameStaysFrozen) {
    Factors(false);
    OrvStudioTimeScale::set_Frozen(true);
    auto m = Machine("QXTimeScale", R"({"_scaleFactor": 1, "_duration": 0.2})");
    engine::Loop::StepFrames(5, 0.1f);
    // Neither the action's start nor the end of its 0.2 seconds may set the game moving.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    OrvStudioTimeScale::set_Frozen(false);
    // Thawed, the game runs at the player's speed of 1, not at the 2 that the factor would give.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
}  // namespace qx::battle::presentation::cameratest
