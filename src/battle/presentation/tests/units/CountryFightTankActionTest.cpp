/*
 * Drives a tank component through moving, shooting and dying by stepping the engine loop by hand
 * and checking the callbacks it fires. The fixture builds the tank, a point to drive to and an
 * enemy, and wires in four inactive objects as effects. Each test starts an action, advances time,
 * then reads the callback counters, the move target and whether the object still exists. Attacking
 * and both ways of dying must drop the move target within the call itself, before any time passes.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "battle/presentation/units/CountryFightTankAction.h"
#include "engine/Transform.h"

namespace qx::battle::unittest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using presentation::units::CountryFightTankAction;

class MapTankTest : public UnitFixture {
  protected:
    Ref<GameObject> tankObject = GameObject::Create("MapTank");
    Ref<CountryFightTankAction> tank;
    Ref<GameObject> point = GameObject::Create("Point");
    Ref<GameObject> enemy = GameObject::Create("Enemy");

    void SetUp() override {
        UnitFixture::SetUp();
        tank = tankObject->AddComponent<CountryFightTankAction>();
        // The assignments below pick the effects by index, so this order matters; the death test
        // also reuses effects[1] as a hit effect.
        for (const char* name : {"Shot", "Hit", "Counter", "Boom"}) {
            auto effect = GameObject::Create(name);
            effect->SetActive(false);
            effects.push_back(effect);
        }
        tank->shootParticle = effects[0];
        tank->hitParticle = effects[1];
        tank->hitParticleKezhi = effects[2];
        tank->dieParticle = effects[3];
        // Straight ahead on z, which is why the shot test ends by expecting the tank to face (0,
        // 0, 1).
        enemy->transform().set_position({0, 0, 10});
    }
    std::vector<Ref<GameObject>> effects;
};

TEST_F(MapTankTest, MovesTakeTheirTimeWhateverTheFrameRate) {
    for (float delta : {1.0f / 60, 1.0f / 30, 0.1f}) {
        tankObject->transform().set_position({0, 0, 0});
        point->transform().set_position({8, 0, 0});
        int finished = 0, reports = 0;
        tank->OnMoveFinish = [&] { ++finished; };
        tank->SetOnMovePosition([&](Vector3 at, Ref<CountryFightTankAction> who) {
            EXPECT_EQ(who, tank);
            // The reported position must match the transform at the moment of the call, so a
            // position computed but not yet applied would fail.
            EXPECT_EQ(at, tankObject->transform().position());
            ++reports;
        });
        tank->TankMove(Ref<engine::Transform>(&point->transform()));
        float t = 0;
        // The cap of 10 seconds lets a move that never arrives fail the check below instead of
        // hanging the test.
        while (finished == 0 && t < 10) {
            engine::Loop::Step(delta);
            t += delta;
        }
        EXPECT_EQ(finished, 1) << delta;
        // 7.65 of the 8 at 2 a second, and the frame that sees the arrival.
        EXPECT_NEAR(t, 7.65f / 2 + delta, delta * 1.01f) << delta;
        EXPECT_LT(t, 4.0f + delta) << delta;
        EXPECT_FALSE(tank->MoveTarget());
        EXPECT_GT(reports, 0);
    }
    // Already within the radius: arrives on the next frame without moving.
    point->transform().set_position({0.2f, 0, 0});
    // The point is 0.2 away, inside the 0.35 left over when 7.65 of 8 units are driven.
    tankObject->transform().set_position({0, 0, 0});
    int finished = 0;
    tank->OnMoveFinish = [&] { ++finished; };
    tank->TankMove(Ref<engine::Transform>(&point->transform()));
    engine::Loop::Step(0.02f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tankObject->transform().position(), Vector3(0, 0, 0));
    // A move time of 0 arrives at once instead of dividing by it.
    tank->moveTime = 0;
    point->transform().set_position({5, 0, 0});
    tank->TankMove(Ref<engine::Transform>(&point->transform()));
    engine::Loop::Step(0.02f);
    // The counter carries on from the move before, so 2 means one more arrival, over 5 units in a
    // single 0.02 step.
    EXPECT_EQ(finished, 2);
}

TEST_F(MapTankTest, ShotsReportTheirEffectsByCounterType) {
    // A kezhi of 1 reports the counter hit, 0 and the unlisted 7 report the normal one, and 2
    // reports neither.
    struct Case {
        int kezhi;
        bool counter, normal;
    } cases[] = {{2, false, false}, {1, true, false}, {0, false, true}, {7, false, true}};
    for (const auto& c : cases) {
        int calls = 0;
        // Declared inside the loop so that an effect from the previous case cannot satisfy this
        // one.
        Ref<GameObject> shot, counter, normal;
        tank->SetMoveTarget(Ref<engine::Transform>(&point->transform()));
        tank->TankAttack(enemy, c.kezhi, 9,
                         [&](Ref<GameObject> s, Ref<GameObject> k, Ref<GameObject> n) {
                             ++calls;
                             shot = s;
                             counter = k;
                             normal = n;
                         });
        EXPECT_FALSE(tank->MoveTarget());
        // The callback has to come between 0.1 and 0.3 seconds after the shot, and just once.
        Run(0.1f);
        EXPECT_EQ(calls, 0);
        Run(0.2f);
        ASSERT_EQ(calls, 1) << c.kezhi;
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->layer(), 9);
        EXPECT_EQ(static_cast<bool>(counter), c.counter) << c.kezhi;
        EXPECT_EQ(static_cast<bool>(normal), c.normal) << c.kezhi;
        if (auto hit = counter ? counter : normal) {
            EXPECT_EQ(hit->transform().position(), enemy->transform().position());
            EXPECT_EQ(hit->layer(), 9);
        }
    }
    // Facing the target.
    EXPECT_TRUE(
        Vector3::Approximately(tankObject->transform().rotation() * Vector3(0, 0, 1), {0, 0, 1}));
}

TEST_F(MapTankTest, DeathHandsTheTankBackOrDestroysIt) {
    Ref<GameObject> recovered;
    tank->SetMoveTarget(Ref<engine::Transform>(&point->transform()));
    tank->TankDie(3, [&](Ref<GameObject> t) { recovered = t; });
    EXPECT_FALSE(tank->MoveTarget());
    Run(1.0f);
    EXPECT_EQ(recovered, tankObject);
    EXPECT_TRUE(tankObject);

    // The first death handed the tank back alive, so it can die again; with no callback to take
    // it, it is destroyed.
    tank->TankDie(3, nullptr);
    Run(1.0f);
    EXPECT_FALSE(tankObject);

    // A tank gone early cancels its pending hit and callback.
    auto other = GameObject::Create("Other");
    auto second = other->AddComponent<CountryFightTankAction>();
    second->hitParticle = effects[1];
    int calls = 0;
    second->TankAttack(enemy, 0, 0,
                       [&](Ref<GameObject>, Ref<GameObject>, Ref<GameObject>) { ++calls; });
    // Destroyed before a single frame has run, while the shot is still pending; 0.5 seconds is
    // well past the 0.3 by which a living tank reports.
    engine::Destroy(Ref<engine::Object>(other));
    Run(0.5f);
    EXPECT_EQ(calls, 0);
}

TEST_F(MapTankTest, TheScreenTankBurstsThenGoes) {
    auto parent = GameObject::Create("Screen");
    tankObject->transform().SetParent(&parent->transform(), false);
    tank->SetMoveTarget(Ref<engine::Transform>(&point->transform()));
    tank->TankDieUI();
    EXPECT_FALSE(tank->MoveTarget());
    Run(0.6f);
    EXPECT_EQ(parent->transform().childCount(), 2);  // the tank and its burst
    Run(0.1f);
    EXPECT_TRUE(tankObject);
    // The tank goes between 0.7 and 0.9 seconds after the call, and the burst stays behind as the
    // parent's one child.
    Run(0.2f);
    EXPECT_FALSE(tankObject);
    EXPECT_EQ(parent->transform().childCount(), 1);
}

}  // namespace
}  // namespace qx::battle::unittest
