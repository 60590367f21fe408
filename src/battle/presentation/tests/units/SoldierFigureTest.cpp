/*
 * Puts soldier figures beside a tank and checks how they follow it, fight, flee, die, escape and
 * cheer. The engine's figure hook turns a role model and the tank's role into a figure, and adding
 * that figure to the role lets events sent to the role reach it. The tests advance time and then
 * read the state of the demo component behind the figure, its agent, its animator and the recorded
 * sounds. Several of them let the figure settle for 2.5 seconds before sending the first event.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/units/QXAISolider.h"
#include "battle/presentation/units/TankAni.h"
#include "engine/Assets.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshObstacle.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::unittest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using presentation::units::MyPostion;
using presentation::units::QXAISolider;
using presentation::units::Soldier_demo;
using presentation::units::TankAni;

// A tank role with its obstacle box and turret on open ground, and soldier figures readied
// beside it by the engine's figure hook, as the soldier creation does.
class SoldierFigureTest : public UnitFixture {
  protected:
    Ref<QXFAIRole> general;
    Ref<GameObject> turret = GameObject::Create("Turret");

    void SetUp() override {
        UnitFixture::SetUp();
        // Reaches 200 units each way, so the tank's jump to z 40 and the flee points around it
        // stay on the mesh.
        navmesh::NavMesh::AddSurface(-200, -200, 200, 200);
        auto go = GameObject::Create("Tank");
        go->set_tag("Attacker");
        go->AddComponent<QXRefData>();
        auto box = go->AddComponent<navmesh::NavMeshObstacle>();
        // Later numbers come from this box: half sizes of 1 and 2 for the inside test, and a
        // length of 4 for the flee distance.
        box->size = {2, 2, 4};
        turret->transform().SetParent(&go->transform(), false);
        // Inactive while the component is added, so the turret is already set when it wakes.
        go->SetActive(false);
        go->AddComponent<TankAni>()->turret = turret;
        go->SetActive(true);
        general = go->AddComponent<QXFAIRole>();
        general->SetTeamId(1);
    }
    // A soldier role model as the role templates build it: element table, animated body, role.
    static Ref<GameObject> Model() {
        auto model = GameObject::Create("Solider");
        model->AddComponent<QXRefData>();
        auto body = GameObject::Create("Body");
        body->transform().SetParent(&model->transform(), false);
        body->AddComponent<engine::Animator>();
        model->AddComponent<QXFAIRole>()->IsSolider = true;
        return model;
    }
    // The hook only readies the figure; AddSolider is what connects it to the role's events. The
    // cast gives null if the hook returns another type, so a caller can assert on the result.
    Ref<QXAISolider> Figure(Vector3 at = {1, 0, -3}) {
        auto model = Model();
        model->transform().set_position(at);
        auto soldier = SoldierFigureHook()(*model, general);
        general->AddSolider(soldier);
        return Ref<QXAISolider>(dynamic_cast<QXAISolider*>(soldier.Get()));
    }
    static Ref<Soldier_demo> Demo(const Ref<QXAISolider>& s) { return s->SoldierV2(); }
    static float Away(const Ref<QXAISolider>& s, const Ref<QXFAIRole>& from) {
        return (s->transform().position() - from->transform().position()).magnitude();
    }
};

TEST_F(SoldierFigureTest, FiguresFollowTheRushingTankAndFightBesideIt) {
    auto a = Figure(), b = Figure({-1, 0, -3});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Demo(a)->tankSize_x, 2);
    EXPECT_EQ(Demo(a)->tankSize_z, 4);
    EXPECT_TRUE(Demo(a)->IsAttackerSide);
    // They wait by the standing tank ...
    Run(3);
    EXPECT_LT(Away(a, general), 4.0f);
    // ... and follow it when it rushes off.
    general->transform().set_position({0, 0, 40});
    bool fired = false;
    // 750 steps of 1/30, which is 25 seconds of game time.
    for (int i = 0; i < 30 * 25; ++i) {
        engine::Loop::Step(1.0f / 30);
        // Sampled on every step and latched, because the shot effect may be active for only part
        // of the run; it is tested for null before use.
        fired = fired || (Demo(a)->shootParticle && Demo(a)->shootParticle->activeSelf());
    }
    // The limit comes to 7 units, while the jump left the figures some 40 behind.
    for (auto& s : {a, b}) EXPECT_LT(Away(s, general), 2 * 0.5f + 2 + 4.0f) << s->name();
    EXPECT_TRUE(fired);
    EXPECT_GT(audio->Count(1001, 1025), 0);
    // Never inside the tank's box.
    for (auto& s : {a, b}) {
        // Measured in the tank's own space, where a figure is inside only if both axes are within
        // the half sizes: x 0.5 with z 3 is outside.
        auto local = general->transform().InverseTransformPoint(s->transform().position());
        EXPECT_FALSE(std::abs(local.x) < 1 && std::abs(local.z) < 2) << s->name();
    }
}

TEST_F(SoldierFigureTest, RoleEventsReachTheFiguresAndTerminalOnesHold) {
    auto s = Figure();
    Run(2.5f);
    // Events other than die, hurt, escape and win change nothing.
    const auto before = Demo(s)->action.has_value();
    for (auto e : {SoliderAction::Unkown, SoliderAction::DIZZY, SoliderAction::UNDIZZY,
                   SoliderAction::REBORN, SoliderAction::READY, SoliderAction::Reset})
        s->Event(e);
    EXPECT_EQ(Demo(s)->action.has_value(), before);
    EXPECT_FALSE(Demo(s)->isDead);

    // Hurt: the figure flees to a point one to two box lengths from the tank.
    general->SoliderEvent(SoliderAction::HURT, kAllSoldiers);
    EXPECT_TRUE(Demo(s)->action.has_value());
    auto agent = Demo(s)->navAgent();
    // Taken from the agent's destination, since the figure has only just been told to flee and no
    // time has passed.
    const float flee = (agent->destination() - general->transform().position()).magnitude();
    EXPECT_GE(flee, 4 - 0.05f);
    EXPECT_LE(flee, 8 + 0.05f);
    Run(7);
    EXPECT_FALSE(Demo(s)->isDead);

    general->SoliderEvent(SoliderAction::DIE, 1);
    EXPECT_TRUE(Demo(s)->isDead);
    EXPECT_TRUE(Demo(s)->animator()->GetTrigger("die"));
    const auto deadAt = s->transform().position();
    // Death is final: a later hurt must not move the body, and a later win must not play a cheer
    // from 301 to 310.
    s->Event(SoliderAction::HURT);
    s->Event(SoliderAction::Win);
    // The body stays visible for 3.9 seconds and is inactive by 4.1; it is switched off, not
    // destroyed.
    Run(3.9f);
    EXPECT_TRUE(s->gameObject().activeSelf());
    EXPECT_EQ(s->transform().position(), deadAt);
    EXPECT_EQ(audio->Count(301, 310), 0);
    Run(0.2f);
    EXPECT_FALSE(s->gameObject().activeSelf());
    EXPECT_EQ(general->SoliderRealSize(), 0);
}

// A figure comes back from the role pool for the next fight: its last fight's end does not make
// it deaf to the new one.
TEST_F(SoldierFigureTest, AFigureReadiedAgainAfterItsFightEndedReactsAgain) {
    // The model is kept because the hook is called on it a second time below.
    auto model = Model();
    model->transform().set_position({1, 0, -3});
    auto s =
        Ref<QXAISolider>(dynamic_cast<QXAISolider*>(SoldierFigureHook()(*model, general).Get()));
    ASSERT_TRUE(s);
    Run(2.5f);
    s->Event(SoliderAction::Win);
    s->Event(SoliderAction::DIE);
    EXPECT_FALSE(Demo(s)->animator()->GetTrigger("die"));  // the fight's end holds
    // The result is not needed: s must still be this model's figure and must respond again. It was
    // never added to the role, so events go to it directly.
    SoldierFigureHook()(*model, general);
    Run(0.5f);
    s->Event(SoliderAction::DIE);
    EXPECT_TRUE(Demo(s)->isDead);
    EXPECT_TRUE(Demo(s)->animator()->GetTrigger("die"));
}

TEST_F(SoldierFigureTest, EscapeWalksBackAndWinCheersAtOnceWithoutDelay) {
    auto s = Figure({3, 0, -6});
    // Copied before any time passes, to compare with where the escape ends.
    const auto born = Demo(s)->bornPostion;
    Run(2.5f);
    general->SoliderEvent(SoliderAction::Escape, kAllSoldiers);
    // Escape sets isDead at once, although the figure still has its walk back ahead of it.
    EXPECT_TRUE(Demo(s)->isDead);
    Run(6);
    EXPECT_LT((s->transform().position() - born).magnitude(), 0.5f);
    // The walk gets 6 seconds, and the figure must be switched off 4.1 seconds after that.
    Run(4.1f);
    EXPECT_FALSE(s->gameObject().activeSelf());

    auto w = Figure();
    // With the draws pinned low, the cheer must play without any time passing, and it is 301, the
    // bottom of the range.
    PinLowestDraws();
    w->Event(SoliderAction::Win);
    EXPECT_EQ(audio->played, (std::vector<int32_t>{301}));
}

TEST_F(SoldierFigureTest, TeamIdDecidesTheSideAndTheTagTheSkin) {
    auto shader = engine::Shader::Register("Skin", {});
    auto red = engine::Material::Create(shader), blue = engine::Material::Create(shader);
    general->gameObject().set_tag("Defender");
    auto model = Model();
    auto skin = model->AddComponent<engine::Renderer>();
    // Added ahead of the hook with its materials set, so the hook has to work with this component
    // for the checks below to hold.
    auto demo = model->AddComponent<Soldier_demo>();
    demo->skin = skin;
    demo->materialAttacker = red;
    demo->materialDefender = blue;
    SoldierFigureHook()(*model, general);  // team 1, yet tagged as the defender
    EXPECT_TRUE(demo->IsAttackerSide);
    EXPECT_EQ(skin->sharedMaterials(), (std::vector<Ref<engine::Material>>{blue}));
}

// Uses the plain fixture, whose tank has no obstacle box and where this test adds no surface under
// the figure.
TEST_F(UnitFixture, AFigureOffTheMeshGivesUpItsRushTwiceInItsLife) {
    auto tank = GameObject::Create("Tank");
    auto figure = GameObject::Create("Figure");
    figure->transform().set_position({500, 0, 500});
    figure->AddComponent<navmesh::NavMeshAgent>();
    auto demo = figure->AddComponent<Soldier_demo>();
    demo->SetMyTank(tank);
    // The counter carries over from one Ready to the next: it stands at 1, then 0, and does not
    // drop below 0 on the third. Each time the action is over within 2.2 seconds and the figure
    // has not moved.
    for (int expect : {1, 0, 0}) {
        demo->Ready();
        Run(2.2f);
        EXPECT_EQ(demo->_countBreak, expect);
        EXPECT_FALSE(demo->action.has_value());
        EXPECT_EQ(figure->transform().position(), Vector3(500, 0, 500));
    }
}

}  // namespace
}  // namespace qx::battle::unittest
