/*
 * Drives a tank with QXMoveTowardsAction and checks its speed curve, its arrival and the random
 * jolts it gives the vehicle's body on the way. The fixture puts a box and a rigid body on the
 * tank, Make builds the machine that moves it to the variable cell, and the static onJolt hook
 * records each jolt with its time and the mover's speed. Hook and random source are shared beyond
 * one test, so TearDown resets both. Make has to run before mover() or State() is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MachineTestSupport.h"
#include "battle/presentation/fsm/QXMoveTowardsAction.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace qx::battle::machinetest {
namespace {

using engine::Vector3;

class MoveTowardsActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterMachineActions();
        engine::Random::InitState(11);
        tank = engine::GameObject::Create("Tank");
        // The vehicle's body: the jolts' footprint and what they lift.
        box = tank->AddComponent<engine::BoxCollider3D>();
        box->size = Vector3(7, 1, 10);
        body = tank->AddComponent<engine::Rigidbody>();
        // The hook captures the fixture and reads the speed through mover(), so it is valid only
        // while the fixture lives and machine points to the machine whose mover raises the jolt.
        QXMoveTowardsAction::onJolt() = [this](const QXMoveTowardsAction::Jolt& j) {
            jolts.push_back({engine::Time::time(), j.point, j.force, mover().theSpeed()});
        };
    }
    void TearDown() override {
        QXMoveTowardsAction::onJolt() = nullptr;
        engine::Random::SetSource(nullptr);
    }
    // "Move" drives the tank to the variable `cell`; arriving leads to "Done", GO moves again.
    void Make(Vector3 cell, float maxSpeed = 10, const std::string& extra = "") {
        // The extra text follows the maxSpeed number directly, so it must begin with a comma when
        // not empty. targetPosition is linked to cell, so setting that variable gives the next
        // move a new goal.
        machine = AddMachine(*tank, R"({"name": "Tank", "variables": {"cell": {"type": "vector3",
            "value": [)" + std::to_string(cell.x) +
                                        ", " + std::to_string(cell.y) + ", " +
                                        std::to_string(cell.z) + R"(]}},
            "states": {"Move": {"actions": [{"type": "QXMoveTowards", "settings": {
                "targetPosition": {"var": "cell"}, "maxSpeed": )" +
                                        std::to_string(maxSpeed) + extra +
                                        R"(, "finishEvent": "ARRIVED"}}],
                "transitions": {"ARRIVED": "Done"}},
              "Done": {"transitions": {"GO": "Move"}}}})");
    }
    QXMoveTowardsAction& mover() {
        // Looks the action up by state and index instead of through the active state, so its
        // values can still be read once "Done" is reached.
        return static_cast<QXMoveTowardsAction&>(machine->FindState("Move")->action(0));
    }
    std::string State() const { return machine->ActiveState()->name(); }
    float X() const { return tank->transform().position().x; }

    // One jolt with the speed the mover had at that moment, from which the tests work out the
    // expected force.
    struct Seen {
        float time;
        Vector3 point;
        float force;
        float speed;
    };
    engine::Ref<engine::GameObject> tank;
    engine::Ref<engine::BoxCollider3D> box;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<::fsm::Machine> machine;
    std::vector<Seen> jolts;
};

TEST_F(MoveTowardsActionTest, SpeedsUpToHalfWayThenSlowsDownAndEndsWithinTheFinishDistance) {
    Make(Vector3(20, 0, 0));
    Frames(1);  // enters "Move"; the first step comes with the next frame
    ASSERT_EQ(State(), "Move");
    float lastSpeed = 0;
    int frames = 0;
    while (State() == "Move" && frames < 200) {
        float before = X();
        Frames(1);
        ++frames;
        float step = X() - before;
        if (frames == 1) {
            // A move starts at kMinSpeed, not at 0, so the first step of 0.1 s covers a tenth of
            // it.
            EXPECT_NEAR(step, QXMoveTowardsAction::kMinSpeed * 0.1f, 1e-4);
        }
        EXPECT_LE(step, 20 * 0.1f + 1e-4) << "frame " << frames;
        EXPECT_GE(step, 0);
        if (State() == "Move") {
            float speed = mover().theSpeed();
            // The turning point is half of the 20 units, judged by the position before the step:
            // from x = 9.9 the tank still speeds up, from x = 10 it slows down.
            if (20 - before > 10) {
                EXPECT_GT(speed, lastSpeed) << "frame " << frames;
            } else {
                EXPECT_LT(speed, lastSpeed) << "frame " << frames;
            }
            lastSpeed = speed;
            EXPECT_GE(20 - X(), 1.0f);  // still a unit or more away
        }
    }
    EXPECT_EQ(State(), "Done");
    EXPECT_LT(20 - X(), 1.0f);
    // Arriving clears both the speed and the start distance, so nothing of this move leaks into
    // the next.
    EXPECT_EQ(mover().theSpeed(), 0.0f);
    EXPECT_EQ(mover().startDis(), 0.0f);
}

TEST_F(MoveTowardsActionTest, AMoveShorterThanTheFinishDistanceEndsInItsFirstFrame) {
    Make(Vector3(0.5f, 0, 0));
    // One frame enters the state and the second takes the first step, where 0.5 is already below
    // the finish distance of 1.
    Frames(2);
    EXPECT_EQ(State(), "Done");
}

TEST_F(MoveTowardsActionTest, EachCompletedMoveStartsFromRestWithItsOwnStartDistance) {
    Make(Vector3(6, 0, 0));
    Frames(1);
    for (int i = 0; i < 100 && State() == "Move"; ++i) Frames(1);
    ASSERT_EQ(State(), "Done");
    machine->variables().Set("cell", Vector3(6, 0, 16));
    // The tank rests up to a unit short of x = 6, so the distance is measured from where it really
    // stands: from x = 5.5 it would be about 16.008, not 16.
    float start = (Vector3(6, 0, 16) - tank->transform().position()).magnitude();
    machine->SendEvent("GO");
    Vector3 before = tank->transform().position();
    Frames(1);
    EXPECT_FLOAT_EQ(mover().startDis(), start);
    // 0.3 is the step from rest, kMinSpeed over 0.1 s; speed carried over from the first move
    // would make it longer.
    EXPECT_NEAR((tank->transform().position() - before).magnitude(), 0.3f, 1e-4);
}

TEST_F(MoveTowardsActionTest, JoltsComeEveryOneToThreeSecondsAndRepeatWithTheSeed) {
    // Each run begins with an empty list, the same seed and the same position, and seeds before
    // Make so that the move's draws come in the same order. The list is returned as a copy, so the
    // first result survives the clear in the second run.
    auto run = [this](uint32_t seed) {
        jolts.clear();
        engine::Random::InitState(seed);
        tank->transform().set_position(Vector3(0, 0, 0));
        Make(Vector3(400, 0, 0), 10);
        Frames(120);
        // The machine has to go before the next Make adds another to the same tank, or two movers
        // would push it and both raise jolts.
        engine::DestroyImmediate(machine);
        Frames(1);
        return jolts;
    };
    auto first = run(5);
    ASSERT_GE(first.size(), 4u);
    for (size_t i = 0; i < first.size(); ++i) {
        // The first jolt has no predecessor and is timed from 0. That fits the first run only, so
        // the second is compared by point and force, not by time.
        float since = i ? first[i].time - first[i - 1].time : first[i].time;
        EXPECT_GE(since, 1.0f - 1e-3) << i;
        // Jolts fall on frames of 0.1 s, so a wait can overshoot its 3 s by part of a frame; the
        // 0.2 leaves room for that.
        EXPECT_LE(since, 3.0f + 0.2f) << i;
        // Half of the 7 by 10 box bounds the point in the box's own frame; in world space x would
        // grow with the tank's way towards 400.
        EXPECT_LE(std::abs(first[i].point.x), 3.5f);
        EXPECT_LE(std::abs(first[i].point.z), 5.0f);
        EXPECT_EQ(first[i].point.y, 1.0f);
        // k in [0.3, 0.5] of (7 x 10 / 70) x speed x 0.5.
        EXPECT_GE(first[i].force, 0.15f * first[i].speed - 1e-4);
        EXPECT_LE(first[i].force, 0.25f * first[i].speed + 1e-4);
    }
    auto again = run(5);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].point.x, first[i].point.x);
        EXPECT_EQ(again[i].point.z, first[i].point.z);
        EXPECT_EQ(again[i].force, first[i].force);
    }
}

TEST_F(MoveTowardsActionTest, AJoltWithTheLowestDrawsActsAtTheBoxCorner) {
    // A source of zeros puts each draw at the low end of its range: a wait of 1 s, a point at
    // minus half the box size and a factor of 0.3.
    engine::Random::SetSource([] { return 0u; });
    Make(Vector3(400, 0, 0), 10);
    Frames(1);
    float entered = engine::Time::time();
    Frames(30);
    ASSERT_GE(jolts.size(), 1u);
    EXPECT_NEAR(jolts[0].time - entered, 1.1f, 0.05f);  // wait of 1 s from the first step
    EXPECT_EQ(jolts[0].point.x, -3.5f);
    EXPECT_EQ(jolts[0].point.z, -5.0f);
    // The area factor is 7 x 10 / 70 = 1 for this box and therefore does not appear.
    EXPECT_FLOAT_EQ(jolts[0].force, 0.3f * 0.5f * jolts[0].speed);
    EXPECT_GT(jolts[0].force, 0.0f);
}

// A mover under its vehicle's body jolts over the body's box and lifts the body: the jolt at the
// box's corner tips it about both axes.
TEST_F(MoveTowardsActionTest, AJoltTakesItsFootprintFromTheBoxColliderAboveTheMoverAndTipsTheBody) {
    engine::Random::SetSource([] { return 0u; });
    // Leaves the tank with neither box nor body, so that footprint and lift can come only from the
    // parent.
    engine::DestroyImmediate(box);
    engine::DestroyImmediate(body);
    auto vehicle = engine::GameObject::Create("Body");
    vehicle->AddComponent<engine::BoxCollider3D>()->size = Vector3(4, 1, 14);
    auto lifted = vehicle->AddComponent<engine::Rigidbody>();
    // A very light body turns far enough under a jolt for the tilt check below to notice.
    lifted->mass = 0.01f;
    tank->transform().SetParent(engine::Ref<engine::Transform>(&vehicle->transform()), false);
    Make(Vector3(400, 0, 0), 10);
    bool tipped = false;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const Vector3 up = vehicle->transform().rotation() * Vector3(0, 1, 0);
        // up.y is the cosine of the tilt, 1 when level. The result is kept once true, since the
        // body may be level again by the last frame.
        tipped = tipped || up.y < 0.99999f;
    }
    ASSERT_GE(jolts.size(), 1u);
    EXPECT_EQ(jolts[0].point.x, -2.0f);
    EXPECT_EQ(jolts[0].point.z, -7.0f);
    // The smaller footprint gives 4 x 14 / 70 = 0.8, so the force is 0.3 x 0.8 x 0.5 = 0.12 times
    // the speed.
    EXPECT_FLOAT_EQ(jolts[0].force, 0.3f * (4 * 14 / 70.0f) * 0.5f * jolts[0].speed);
    EXPECT_TRUE(tipped) << "the body took the force";
    engine::DestroyImmediate(vehicle);
}

// Without both a box and a rigid body there is nothing to rock: the move goes on jolt-free.
TEST_F(MoveTowardsActionTest, AMoverWithoutABoxOrARigidBodyGetsNoJolt) {
    // The order matters: the first pass removes the body and keeps the box, the second removes the
    // box and adds a new body, so one of the two is missing each time.
    for (bool keepBox : {true, false}) {
        SCOPED_TRACE(keepBox ? "no rigid body" : "no box");
        jolts.clear();
        // The first pass leaves the tank more than 100 units out; without the reset the distance
        // check of the second would pass even if nothing moved.
        tank->transform().set_position(Vector3(0, 0, 0));
        if (keepBox) {
            engine::DestroyImmediate(body);
        } else {
            engine::DestroyImmediate(box);
            body = tank->AddComponent<engine::Rigidbody>();
        }
        Make(Vector3(400, 0, 0), 10);
        // 12 s is four times the longest wait between jolts, so an empty list is no matter of
        // chance.
        Frames(120);
        EXPECT_TRUE(jolts.empty());
        EXPECT_GT(X(), 100) << "the move itself goes on";
        engine::DestroyImmediate(machine);
        Frames(1);
    }
}

}  // namespace
}  // namespace qx::battle::machinetest
