/*
 * Runs the stock actions inside small state machines and checks transforms, variables, active
 * states and log messages after stepping the engine loop. The first stepped frame enters the start
 * state and later ones update it, so the frame counts in the tests are one higher than the number
 * of updates. Most machines hold one action in "Act" and move to "Done" on an event, which makes
 * the active state the sign that the action has finished. The time scale is shared by the whole
 * engine, so tests that change it put it back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Probe.h"
#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "fsm/Machine.h"
#include "fsm/StockActions.h"

using engine::Quaternion;
using engine::Vector3;
using fsm::Builder;
using fsm::Json;
using fsmtest::Frames;

namespace {

// Each ordered comparison with NaN is false, so a check such as `t <= 0` lets it through. The
// tests feed it in where an action could otherwise hang or spoil a transform.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Turns the +Z axis by the object's rotation: an unrotated object faces (0, 0, 1), and one turned
// 90 degrees about Y faces (1, 0, 0).
Vector3 Forward(const engine::Ref<engine::GameObject>& go) {
    return go->transform().rotation() * Vector3(0, 0, 1);
}

class StockActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        role = engine::GameObject::Create("Role");
        foe = engine::GameObject::Create("Foe");
        engine::Debug::ClearEntries();
    }
    // A machine whose state "Act" holds one action; `done` (when given) leads to "Done".
    engine::Ref<fsm::Machine> One(
        const std::string& type, Json settings, const std::string& done = "DONE",
        const std::vector<std::pair<std::string, fsm::Value>>& vars = {}) {
        Builder b("M");
        for (auto& [name, v] : vars) b.Variable(name, v);
        // `done` has to be the event the action really sends. Tests pass "DONE" along with a
        // matching finishEvent, "FINISHED" for the event a state sends once its actions have
        // finished, or "NONE" when the machine should stay in "Act".
        b.State("Act").Action(type, std::move(settings)).Transition(done, "Done");
        b.State("Done").Action("Probe", {{"tag", "done"}});
        return fsm::Machine::Add(*role, b.Build());
    }
    // One() names the type "Probe" in its "Done" state, so a test has to call this before it
    // builds a machine that way.
    void SetUpFrames() { fsmtest::RegisterProbe(); }
    engine::Ref<engine::GameObject> role, foe;
};

TEST_F(StockActionsTest, IntSwitchSendsTheEventOfTheFirstMatchingCase) {
    SetUpFrames();
    auto m = fsm::Machine::Add(*role,
                               Builder("M")
                                   .Variable("skill", 0)
                                   .State("Wait")
                                   .Action("Probe", {{"tag", "wait"}})
                                   .State("Switch")
                                   .Action("IntSwitch", {{"value", fsm::Link("skill")},
                                                         {"cases",
                                                          {{{"value", 101}, {"event", "FIRE"}},
                                                           {{"value", 102}, {"event", "BLESS"}},
                                                           {{"value", 102}, {"event", "NEVER"}}}}})
                                   .Transition("FIRE", "Fire")
                                   .Transition("BLESS", "Bless")
                                   .Transition("NEVER", "Wait")
                                   .State("Fire")
                                   .Action("Probe", {{"tag", "fire"}})
                                   .State("Bless")
                                   .Action("Probe", {{"tag", "bless"}})
                                   .Global("SWITCH", "Switch")
                                   .Build());
    Frames(1);
    struct Case {
        int skill;
        const char* state;
    };
    // No match: the switch finishes, the state then sends FINISHED, which leads nowhere.
    for (Case c : {Case{102, "Bless"}, Case{101, "Fire"}, Case{7, "Switch"}}) {
        // The variable is set before the event because the switch reads it on entry. SWITCH is a
        // global transition, so it works from whichever state the previous round ended in. With
        // 102 both BLESS and NEVER match; BLESS is listed first and wins, otherwise the machine
        // would end in "Wait".
        m->variables().Set("skill", c.skill);
        m->SendEvent("SWITCH");
        EXPECT_EQ(m->ActiveStateName(), c.state) << c.skill;
    }
    // A constant put in place of the link wins over the variable from then on.
    auto& sw = static_cast<fsm::IntSwitchAction&>(m->FindState("Switch")->action(0));
    sw.value.SetConstant(101);
    // Through the link, 102 would lead to "Bless"; ending in "Fire" shows that the variable is no
    // longer read.
    m->variables().Set("skill", 102);
    m->SendEvent("SWITCH");
    EXPECT_EQ(m->ActiveStateName(), "Fire");
}

TEST_F(StockActionsTest, SlerpIsDefinedForEveryInput) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    struct Case {
        Quaternion from, to;
        float t;
        Quaternion want;
    };
    // The share t is held between 0 and 1, so 2 gives the end and -1 the start, and NaN counts as
    // 0.
    const Case cases[] = {
        {a, b, 0.5f, Quaternion::Euler(0, 45, 0)},
        {a, b, 0, a},
        {a, b, 1, b},
        {a, b, 2, b},
        {a, b, -1, a},
        {a, b, kNaN, a},
        {{0, 0, 0, 0}, b, 0, a},      // zero length counts as identity
        {{kNaN, 0, 0, 1}, b, 0, a},   // so does NaN
        {a, {0, 0, 0, -1}, 0.5f, a},  // the same rotation with the other sign
        {b, {-b.x, -b.y, -b.z, -b.w}, 0.3f, b},
    };
    for (const Case& c : cases) {
        Quaternion q = fsm::Slerp(c.from, c.to, c.t);
        // A quaternion and its negation describe the same rotation, so either sign of the wanted
        // value is accepted.
        EXPECT_TRUE(Quaternion::Approximately(q, c.want) ||
                    Quaternion::Approximately(q, {-c.want.x, -c.want.y, -c.want.z, -c.want.w}))
            << q.ToString() << " want " << c.want.ToString() << " t " << c.t;
    }
    EXPECT_NEAR(fsm::AngleBetween(a, b), 90, 1e-3);
    // Opposite signs of one rotation must measure as 0 degrees apart, not 360.
    EXPECT_NEAR(fsm::AngleBetween(b, {-b.x, -b.y, -b.z, -b.w}), 0, 1e-2);
    // A direction without length, or with NaN in it, gives no rotation at all, so a caller can
    // tell it from a real one and keep its facing.
    EXPECT_FALSE(fsm::LookRotation({0, 0, 0}));
    EXPECT_FALSE(fsm::LookRotation({kNaN, 0, 1}));
}

TEST_F(StockActionsTest, RotationLerpTurnsTheOwnerAndStoresTheResult) {
    SetUpFrames();
    // Half of the way from identity to a 90 degree turn is 45 degrees. "out" starts as identity,
    // so a result that was never stored would show up in the last check.
    auto m = One("RotationLerp",
                 {{"from", {0, 0, 0, 1}},
                  {"to", fsm::Link("end")},
                  {"amount", 0.5},
                  {"result", fsm::Link("out")}},
                 "DONE", {{"end", Quaternion::Euler(0, 90, 0)}, {"out", Quaternion::identity()}});
    Frames(1);
    EXPECT_TRUE(
        Quaternion::Approximately(role->transform().rotation(), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(Quaternion::Approximately(*m->variables().Get<Quaternion>("out"),
                                          Quaternion::Euler(0, 45, 0)));
}

TEST_F(StockActionsTest, LookAtFacesItsTargetAndFollowsIt) {
    SetUpFrames();
    // The target stands 3 units higher than the owner, yet the expected facing has no Y part: by
    // default LookAt turns about the vertical only.
    foe->transform().set_position({10, 3, 0});
    auto m = One("LookAt", {{"target", fsm::Link("foe")}}, "DONE", {{"foe", fsm::SceneRef(foe)}});
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(Forward(role), {1, 0, 0})) << Forward(role).ToString();
    // The action has to read the position again on each update; a direction kept from entry would
    // still point along +X.
    foe->transform().set_position({0, 0, -5});
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(Forward(role), {0, 0, -1})) << Forward(role).ToString();
    // Standing on the target's spot, or a target that is gone, leaves the facing as it is.
    foe->transform().set_position(role->transform().position());
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(Forward(role), {0, 0, -1}));
    engine::DestroyImmediate(engine::Ref<engine::Object>(foe));
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(Forward(role), {0, 0, -1}));
    EXPECT_EQ(m->ActiveStateName(), "Act");
}

TEST_F(StockActionsTest, LookAtWithoutKeepVerticalTiltsAndAPointServesWithoutTarget) {
    SetUpFrames();
    One("LookAt",
        {{"targetPosition", {0, 10, 10}}, {"keepVertical", false}, {"everyFrame", false}});
    Frames(1);
    Vector3 f = Forward(role);
    // The point lies as far up as ahead, so the facing is (0, 1, 1) scaled to length 1. With
    // keepVertical on, the height would be dropped and the result would be (0, 0, 1).
    EXPECT_TRUE(Vector3::Approximately(f, Vector3(0, 1, 1) / std::sqrt(2.0f))) << f.ToString();
}

TEST_F(StockActionsTest, SmoothLookAtTurnsByItsShareEachFrameAndReportsOnce) {
    SetUpFrames();
    foe->transform().set_position({10, 0, 0});
    auto m =
        One("SmoothLookAt", {{"target", fsm::Link("foe")}, {"speed", 5}, {"finishEvent", "DONE"}},
            "DONE", {{"foe", fsm::SceneRef(foe)}});
    Frames(1);  // entry
    std::vector<float> angles;
    // The limit of 50 ends the loop with a failed check, not a hang, should the event never come.
    while (m->ActiveStateName() == "Act" && angles.size() < 50) {
        Frames(1, 0.1f);  // half the remaining turn each frame
        angles.push_back(
            fsm::AngleBetween(role->transform().rotation(), Quaternion::Euler(0, 90, 0)));
    }
    ASSERT_GE(angles.size(), 3u);
    // Speed 5 times 0.1 seconds is a share of 0.5, so 90 degrees become 45. The entry frame must
    // not turn: if it did, the first value would already be 22.5.
    EXPECT_NEAR(angles[0], 45, 0.01);
    EXPECT_NEAR(angles[1], 22.5, 0.01);
    // Halving leaves 1.41 degrees after six updates and 0.70 after the seventh. The event is sent
    // in the first frame that leaves no more than one degree, so the value before the last is
    // still above it.
    EXPECT_LE(angles.back(), 1.0f);
    EXPECT_GT(angles[angles.size() - 2], 1.0f);
    EXPECT_EQ(m->ActiveStateName(), "Done");
}

TEST_F(StockActionsTest, SmoothTurnsWithoutTimeStandStillAndWithoutSpeedSnap) {
    SetUpFrames();
    struct Case {
        float speed, timeScale;
        bool turned;
    };
    // With time scale 0 no time passes and the share of the turn is 0, so nothing moves. A NaN or
    // negative speed isn't a rate at all and turns the object fully at once.
    for (Case c : {Case{5, 0, false}, Case{kNaN, 1, true}, Case{-2, 1, true}}) {
        auto go = engine::GameObject::Create("Turner");
        float speed = c.speed;
        fsm::Machine::Add(*go, Builder("M")
                                   .State("Act")
                                   .Add<fsm::SmoothLookAtDirectionAction>(
                                       [speed](fsm::SmoothLookAtDirectionAction& a) {
                                           a.direction = Vector3(-1, 0, 0);
                                           // Set through code because JSON has no way to write
                                           // NaN.
                                           a.speed = speed;
                                       },
                                       "SmoothLookAtDirection")
                                   .Build());
        engine::Time::set_timeScale(c.timeScale);
        // One frame to enter the state and one to update it.
        Frames(2);
        Vector3 f = Forward(go);
        EXPECT_EQ(Vector3::Approximately(f, {-1, 0, 0}), c.turned)
            << c.speed << " " << f.ToString();
        // Checked against the starting direction too, so that a partial turn fails in the cases
        // where nothing should move.
        EXPECT_EQ(Vector3::Approximately(f, {0, 0, 1}), !c.turned);
        engine::Time::set_timeScale(1);
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
    // A direction shorter than minMagnitude is no direction.
    auto go = engine::GameObject::Create("Short");
    // The direction is 0.05 long. Speed -1 would snap to it in one update, so an unchanged facing
    // shows that the direction was ignored, not that the turn was slow.
    fsm::Machine::Add(
        *go, Builder("M")
                 .State("Act")
                 .Action("SmoothLookAtDirection", {{"direction", {0, 0, -0.05}}, {"speed", -1}})
                 .Build());
    Frames(2);
    EXPECT_TRUE(Vector3::Approximately(Forward(go), {0, 0, 1}));
}

TEST_F(StockActionsTest, MoveTowardsReachesItsPointAtItsSpeedAndFinishesWithinTheDistance) {
    SetUpFrames();
    auto m = One("MoveTowards",
                 {{"targetPosition", fsm::Link("cell")}, {"maxSpeed", 10}, {"finishEvent", "DONE"}},
                 "DONE", {{"cell", Vector3(20, 0, 0)}});
    Frames(1);  // entry: no step yet
    EXPECT_EQ(role->transform().position(), Vector3());
    int frames = 0;
    while (m->ActiveStateName() == "Act" && frames < 100) {
        Frames(1, 0.1f);
        ++frames;
    }
    // One unit a frame; at 19 the last unit is not yet below the finish distance of 1.
    EXPECT_EQ(frames, 20);
    // The distance is tested after the step: frame 20 moves from 19 to 20 and finishes in that
    // same frame.
    EXPECT_TRUE(Vector3::Approximately(role->transform().position(), {20, 0, 0}));
}

TEST_F(StockActionsTest, MoveTowardsEdges) {
    SetUpFrames();
    struct Case {
        const char* what;
        Json settings;
        Vector3 start;
        Vector3 after;
        bool finished;
    };
    foe->transform().set_position({0, 0, 10});
    foe->transform().set_rotation(Quaternion::Euler(0, 90, 0));
    // Speed 1000 covers 100 units in a frame of 0.1 seconds, so one update reaches the goal and
    // must not overshoot it. The foe is turned 90 degrees, so its local offset (0, 0, 2) points
    // along world X and gives (2, 0, 10). When the vertical is ignored, the height left over, 8
    // units here, doesn't count towards the finish distance either. A mover that starts 0.5 away
    // finishes even at speed 0.
    const Case cases[] = {
        {"offset in the target's space",
         {{"target", fsm::Link("foe")}, {"targetPosition", {0, 0, 2}}, {"maxSpeed", 1000}},
         {},
         {2, 0, 10},
         true},
        {"ignore vertical keeps the height",
         {{"targetPosition", {3, 9, 0}}, {"ignoreVertical", true}, {"maxSpeed", 1000}},
         {0, 1, 0},
         {3, 1, 0},
         true},
        {"NaN destination does nothing",
         {{"targetPosition", {0, 0, 0}}, {"maxSpeed", 1000}},
         {5, 0, 0},
         {5, 0, 0},
         false},
        {"no destination does nothing", {{"maxSpeed", 1000}}, {5, 0, 0}, {5, 0, 0}, false},
        {"NaN speed does not move", {{"targetPosition", {9, 0, 0}}}, {}, {}, false},
        {"already within the distance ends at once",
         {{"targetPosition", {0.5, 0, 0}}, {"maxSpeed", 0}},
         {},
         {},
         true},
    };
    for (const Case& c : cases) {
        auto go = engine::GameObject::Create("Mover");
        go->transform().set_position(c.start);
        auto m = fsm::Machine::Add(*go, Builder("M")
                                            .Variable("foe", fsm::SceneRef(foe))
                                            .State("Act")
                                            .Action("MoveTowards", c.settings)
                                            .Transition("FINISHED", "Done")
                                            .State("Done")
                                            .Transition("GO", "Act")
                                            .Build());
        auto& move = static_cast<fsm::MoveTowardsAction&>(m->FindState("Act")->action(0));
        // The NaN cases are picked by the start of their label, so changing that text would
        // quietly run them with ordinary numbers. The state is entered only in the frames stepped
        // below, so the action sees these values from the beginning.
        if (std::string(c.what).starts_with("NaN dest")) move.targetPosition = Vector3(kNaN, 0, 0);
        if (std::string(c.what).starts_with("NaN speed")) move.maxSpeed = kNaN;
        Frames(2);
        EXPECT_TRUE(Vector3::Approximately(go->transform().position(), c.after))
            << c.what << ": " << go->transform().position().ToString();
        EXPECT_EQ(m->ActiveStateName() == "Done", c.finished) << c.what;
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
}

TEST_F(StockActionsTest, MoveTowardsStandsStillWhenItsTargetIsGone) {
    SetUpFrames();
    foe->transform().set_position({50, 0, 0});
    // With a target, targetPosition is an offset from it, so the goal is (51, 0, 0). The first
    // frame enters the state and the second moves one unit.
    One("MoveTowards", {{"target", fsm::Link("foe")}, {"targetPosition", {1, 0, 0}}}, "DONE",
        {{"foe", fsm::SceneRef(foe)}});
    Frames(2, 0.1f);
    EXPECT_TRUE(Vector3::Approximately(role->transform().position(), {1, 0, 0}));
    engine::DestroyImmediate(engine::Ref<engine::Object>(foe));
    Frames(2, 0.1f);
    // Had the action kept its last goal, two more frames would have brought it to x = 3.
    EXPECT_TRUE(Vector3::Approximately(role->transform().position(), {1, 0, 0}));
}

TEST_F(StockActionsTest, PlayAnimationPlaysOnTheAnimatorAndWaitsForTheEndWhenAsked) {
    SetUpFrames();
    auto body = engine::GameObject::Create("Body");
    // The animator sits on a child, while the machine is on the role itself, so the action has to
    // search below its owner.
    body->transform().SetParent(&role->transform());
    auto animator = body->AddComponent<engine::Animator>();
    animator->AddState("idle", 1, true);
    animator->AddState("attack", 0.5f);
    auto m =
        One("PlayAnimation", {{"state", "attack"}, {"waitForEnd", true}, {"finishEvent", "DONE"}});
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("attack"));
    Frames(3, 0.1f);  // 0.4 of 0.5 seconds played
    EXPECT_EQ(m->ActiveStateName(), "Act");
    // Five frames add up to exactly 0.5 seconds; the sixth keeps the check clear of rounding at
    // that border.
    Frames(2, 0.1f);
    EXPECT_EQ(m->ActiveStateName(), "Done");
}

TEST_F(StockActionsTest, PlayAnimationGoesOnWithoutAnimatorOrState) {
    SetUpFrames();
    auto m =
        One("PlayAnimation", {{"state", "attack"}, {"waitForEnd", true}, {"finishEvent", "DONE"}});
    // Without an animator there's no end to wait for. The action warns and still sends its event
    // on entry, so a machine isn't stuck over a missing animation.
    Frames(1);
    EXPECT_EQ(m->ActiveStateName(), "Done");
    auto warnings = engine::Debug::Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no animator on Role"), std::string::npos) << warnings[0];

    auto other = engine::GameObject::Create("Other");
    auto animator = other->AddComponent<engine::Animator>();
    animator->AddState("idle", 1);
    auto m2 = fsm::Machine::Add(*other,
                                Builder("M")
                                    .State("Act")
                                    .Action("PlayAnimation", {{"state", "fly"}, {"crossFade", 0.2}})
                                    .Transition("FINISHED", "Done")
                                    .State("Done")
                                    .Build());
    Frames(1);
    EXPECT_EQ(m2->ActiveStateName(), "Done");
    // The log isn't cleared in between, so this is the earlier warning plus one for the unknown
    // state "fly".
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Warning).size(), 2u);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
}

TEST_F(StockActionsTest, WaitCountsGameOrRealTime) {
    SetUpFrames();
    struct Case {
        float time;
        bool realTime;
        float timeScale;
        int frames;  // updates until it finishes; 0 at entry, -1 not within 20
    };
    // At 0.1 seconds a frame, 0.45 is passed on the fifth update; at double speed each update
    // counts 0.2 and the third reaches 0.6. Time scale 0 stops game time but not real time. Zero,
    // negative and NaN times are over on entry.
    const Case cases[] = {
        {0.45f, false, 1, 5}, {0.45f, false, 0, -1}, {0.45f, true, 0, 5}, {0.45f, false, 2, 3},
        {0, false, 1, 0},     {kNaN, false, 1, 0},   {-1, false, 1, 0},
    };
    for (const Case& c : cases) {
        auto go = engine::GameObject::Create("Waiter");
        auto m = fsm::Machine::Add(*go, Builder("M")
                                            .State("Act")
                                            .Add<fsm::WaitAction>(
                                                [c](fsm::WaitAction& a) {
                                                    a.time = c.time;
                                                    a.realTime = c.realTime;
                                                },
                                                "Wait")
                                            .Transition("FINISHED", "Done")
                                            .State("Done")
                                            .Build());
        engine::Time::set_timeScale(c.timeScale);
        // This frame enters the state, so a wait that ends on entry skips the loop and counts 0
        // updates.
        Frames(1, 0.1f);
        int frames = 0;
        while (m->ActiveStateName() == "Act" && frames < 20) {
            Frames(1, 0.1f);
            ++frames;
        }
        EXPECT_EQ(m->ActiveStateName() == "Act" ? -1 : frames, c.frames)
            << c.time << " real " << c.realTime << " scale " << c.timeScale;
        engine::Time::set_timeScale(1);
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
}

TEST_F(StockActionsTest, AWaitWhoseLinkedTimeTurnsNaNEndsInsteadOfHanging) {
    SetUpFrames();
    auto m = One("Wait", {{"time", fsm::Link("t")}}, "FINISHED", {{"t", 10.0f}});
    Frames(2);
    EXPECT_EQ(m->ActiveStateName(), "Act");
    // No elapsed time is ever greater than or equal to NaN, so a plain comparison would wait for
    // good. The linked time is read on each update, so the test for NaN is needed there as well as
    // on entry.
    m->variables().Set("t", kNaN);
    Frames(1);
    EXPECT_EQ(m->ActiveStateName(), "Done");
}

TEST_F(StockActionsTest, SendEventReachesAnotherMachineByNameAfterItsDelay) {
    SetUpFrames();
    auto gun = fsm::Machine::Add(
        *foe, Builder("Gun").State("Idle").Transition("FIRE", "Fire").State("Fire").Build());
    // A second machine on the same object, so that "Gun" has to be found by its name.
    fsm::Machine::Add(*foe, Builder("Body").State("Idle").Build());
    auto m = One(
        "SendEvent",
        {{"event", "FIRE"}, {"target", fsm::Link("foe")}, {"machineName", "Gun"}, {"delay", 0.25}},
        "NONE", {{"foe", fsm::SceneRef(foe)}});
    Frames(1, 0.1f);
    // After two updates 0.2 of the 0.25 seconds have passed; the third brings it to 0.3 and sends
    // the event.
    Frames(2, 0.1f);
    EXPECT_EQ(gun->ActiveStateName(), "Idle");
    Frames(1, 0.1f);
    EXPECT_EQ(gun->ActiveStateName(), "Fire");
    EXPECT_EQ(m->ActiveStateName(), "Act");  // finished; FINISHED leads nowhere

    auto lost =
        One("SendEvent", {{"event", "FIRE"}, {"target", fsm::Link("foe")}, {"machineName", "Tail"}},
            "NONE", {{"foe", fsm::SceneRef(foe)}});
    Frames(1);
    auto warnings = engine::Debug::Messages(engine::LogType::Warning);
    // A single warning in the whole test also shows that the delivery to "Gun" raised none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no machine 'Tail' on Foe"), std::string::npos);
}

TEST_F(StockActionsTest, SetActionsStoreThroughTheirLinkAndRefuseAConstant) {
    SetUpFrames();
    auto m = fsm::Machine::Add(
        *role,
        Builder("M")
            .Variable("n", 0)
            .Variable("where", Vector3())
            .Variable("who", fsm::SceneRef())
            .State("Act")
            .Action("SetInt", {{"variable", fsm::Link("n")}, {"value", 7}})
            .Action("SetVector3", {{"variable", fsm::Link("where")}, {"value", {1, 2, 3}}})
            .Action("SetSceneObject", {{"variable", fsm::Link("who")}, {"value", fsm::Link("who")}})
            .Action("SetFloat", {{"value", 2}})
            .Build());
    // Set before the first frame, so it's in place when the state is entered. SetSceneObject then
    // reads and writes this same variable and must leave it unchanged.
    m->variables().Set("who", fsm::SceneRef(foe));
    Frames(1);
    EXPECT_EQ(m->variables().Get<int>("n"), 7);
    EXPECT_EQ(m->variables().Get<Vector3>("where"), Vector3(1, 2, 3));
    EXPECT_EQ(m->variables().Get<fsm::SceneRef>("who"), fsm::SceneRef(foe));
    auto errors = engine::Debug::Messages(engine::LogType::Error);
    // SetFloat has no variable to store into, which costs one error; the other three actions of
    // the state still do their work.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SetFloat in state 'Act': 'variable' must link"), std::string::npos);
}

}  // namespace
