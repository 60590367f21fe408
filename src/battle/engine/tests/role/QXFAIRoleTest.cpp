/*
 * Exercises the role component on a simulated clock: Frames steps time, 0.1 s a frame, and the
 * tests read back the animator state, the free flag, positions and what hooks and events recorded.
 * The first part covers element lookups, motions, their events and the timer that frees a role
 * half a second later. In the movement tests OnUpdateMove is mostly called by hand with its own
 * time step, so frames play no part in the distance covered there. The last part shows floating
 * hints through a recording factory and counts them over all roles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RoleTestSupport.h"
#include "battle/engine/BattleAreas.h"
#include "battle/engine/effect/QXFAnimationEventReceiver.h"
#include "battle/engine/role/QXFBattleRoleState.h"
#include "battle/engine/role/RoleMath.h"
#include "data/ConstDict.h"
#include "engine/Assets.h"
#include "framework/QXSingletonHelper.h"
#include "tables/ConstStringDict.h"

namespace qx::battle::roletest {
namespace {

using Ext = QXFActionEventExtension;

// The text is copied, but the journal is held by reference, so it must outlive the event.
QXFActionEvent::OnActionEvent Note(Journal& journal, std::string text) {
    return [&journal, text](Ref<IQXFAIRole>, const QXFActionArgs&) { journal.push_back(text); };
}

class QXFAIRoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The animator knows state 102, but the configuration gives it no motion. The speeds 4000
        // and 2000 are in thousandths and come back as 4 and 2.
        unit_ = MakeRole("general", {101, 102, 201, 301, 401});
        role_ = unit_.role;
        role_->Data()->SetData(
            Config(5,
                   {Motion(101, QXFMotionState::Idle), Motion(201, QXFMotionState::Hurt),
                    Motion(301, QXFMotionState::Run), Motion(401, QXFMotionState::Walk)},
                   4000, 2000));
        // A static hook: it hears the other roles of a test too, not role_ alone.
        QXFEventDelegate::onFree = [this](Ref<QXFAIRole>, bool free) {
            frees_.push_back(free ? "free" : "busy");
        };
    }
    std::string State() const { return unit_.animator->GetCurrentAnimatorStateInfo(0).name; }

    RoleObjects unit_;
    Ref<QXFAIRole> role_;
    Journal frees_;
};

TEST_F(QXFAIRoleTest, TeamGridAndPartsLiveInTheElementTable) {
    role_->SetTeamId(2);
    role_->SetGrid(17);
    EXPECT_EQ(unit_.table->GetElement<int32_t>(50001), 2);
    EXPECT_EQ(role_->Grid(), 17);
    EXPECT_EQ(role_->CharacterAnimator(), unit_.animator);
    EXPECT_EQ(unit_.table->GetEngineElement<engine::Animator>(20000), unit_.animator);
    EXPECT_FALSE(role_->IsTurretTurn());
    EXPECT_FALSE(role_->Turret());

    auto smoke = engine::GameObject::Create("smoke");
    auto point = engine::GameObject::Create("point");
    // Mount points: the role's own element, the smoke in safe mode, else the role itself.
    EXPECT_EQ(role_->GetSafePosition(40, true), Ref<engine::Transform>(&role_->transform()));
    // From here the mode with true finds the smoke at 30001, while the one with false still falls
    // back to the role until key 40 is filled.
    unit_.table->SetElement(30001, smoke);
    EXPECT_EQ(role_->GetSafePosition(40, true), Ref<engine::Transform>(&smoke->transform()));
    EXPECT_EQ(role_->GetSafePosition(40, false), Ref<engine::Transform>(&role_->transform()));
    unit_.table->SetElement(40, point);
    EXPECT_EQ(role_->GetSafePosition(40, false), Ref<engine::Transform>(&point->transform()));
    role_->EnableSmokeing(false);
    EXPECT_FALSE(smoke->activeSelf());
}

TEST_F(QXFAIRoleTest, RenderersUnderTheRoleAreEnteredFrom1000) {
    auto a = engine::GameObject::Create("a");
    a->transform().SetParent(&role_->transform(), false);
    auto ra = a->AddComponent<engine::Renderer>();
    auto rb = a->AddComponent<engine::Renderer>();
    // The renderers were added after the role was made, so they are gathered at this point, in
    // component order, and written to the element table under 1000 and 1001.
    const auto& renders = role_->Renders();
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders.at(1000), ra);
    EXPECT_EQ(unit_.table->GetEngineElement<engine::Renderer>(1001), rb);
    role_->EnableRenders(false);
    EXPECT_FALSE(ra->enabled());
    EXPECT_FALSE(rb->enabled());
}

// The detail bias goes to the main texture of every material of every renderer; a material
// without a texture is passed over.
TEST_F(QXFAIRoleTest, TheMipmapBiasReachesEveryRenderersTextures) {
    auto shader = engine::Shader::Register("RoleBody", {});
    auto withTexture = [&] {
        auto m = engine::Material::Create(shader);
        m->set_mainTexture(engine::Texture2D::Create(4, 4));
        return m;
    };
    auto a = engine::GameObject::Create("a");
    a->transform().SetParent(&role_->transform(), false);
    auto ra = a->AddComponent<engine::Renderer>();
    ra->set_sharedMaterials({withTexture(), engine::Material::Create(shader), withTexture()});
    auto rb = a->AddComponent<engine::Renderer>();
    rb->set_sharedMaterials({withTexture()});
    // The second value has to replace the first, not add to it. The middle material of ra has no
    // texture, so 2 + 1 = 3 textures are counted.
    for (float bias : {QXFAIRole::TextureMipmapBias_UI, QXFAIRole::TextureMipmapBias_Normal}) {
        role_->SetMipmapBias(bias);
        int textures = 0;
        for (const auto& r : {ra, rb})
            for (const auto& m : r->materials())
                if (auto t = m->mainTexture()) {
                    EXPECT_FLOAT_EQ(t->mipMapBias(), bias);
                    ++textures;
                }
        EXPECT_EQ(textures, 3) << bias;
    }
}

// The receiver goes on the body's object and hears the end of every clip that had no events; a
// clip with its own events keeps them alone. A second call adds nothing.
TEST_F(QXFAIRoleTest, ClipEndsReachTheRolesAnimatorEventHandler) {
    effect::Register();
    struct Hearing : QXFAIRole {
        std::vector<int> heard;
        void OnAnimatorEventEndL(int p) override { heard.push_back(p); }
    };
    auto root = engine::GameObject::Create("hearing");
    root->AddComponent<QXRefData>();
    auto body = engine::GameObject::Create("body");
    body->transform().SetParent(&root->transform(), false);
    auto animator = body->AddComponent<engine::Animator>();
    animator->AddState("101", 0.5f);
    animator->AddState("201", 1.0f);
    // This clip gets an event of its own, so InitAnimatorEvent must leave it alone. The 0.5 s clip
    // has none and receives one at 0.5 with the number 100.
    animator->animationClips()[1]->AddEvent({0.25f, "OnAnimatorEventEnd", 7});
    auto role = root->AddComponent<Hearing>();
    role->InitAnimatorEvent();
    role->InitAnimatorEvent();
    auto receivers = body->GetComponents<QXFAnimationEventReceiver>();
    ASSERT_EQ(receivers.size(), 1u);
    const auto clips = animator->animationClips();
    ASSERT_EQ(clips[0]->events().size(), 1u);
    EXPECT_FLOAT_EQ(clips[0]->events()[0].time, 0.5f);
    EXPECT_EQ(clips[0]->events()[0].functionName, QXFAIRole::AnimEventFunctionName);
    EXPECT_EQ(clips[0]->events()[0].intParameter, 100);
    EXPECT_EQ(clips[1]->events().size(), 1u) << "a clip with events keeps its own";

    animator->Play("101");
    Frames(3);
    EXPECT_EQ(role->heard, std::vector<int>{}) << "not before the end";
    Frames(3);
    EXPECT_EQ(role->heard, std::vector<int>{100});
    animator->Play("201");
    // 1.2 s runs past the clip's end at 1.0 s, where an added event would have been heard as a
    // second 100. It also stops short of 1.25 s, when a looping clip would send 7 again.
    Frames(12);
    EXPECT_EQ(role->heard, (std::vector<int>{100, 7}));
}

TEST_F(QXFAIRoleTest, AnIdleMotionFreesTheRoleHalfASecondLaterAndABusyOneAtOnce) {
    role_->Hurt(0, nullptr);
    EXPECT_EQ(State(), "201");
    EXPECT_FALSE(role_->IsFree());
    // Playing idle does not free the role at once; a timer of 0.5 s does, so it is still busy
    // after 0.4 s and free by 0.6 s.
    role_->Idle(0);
    EXPECT_EQ(State(), "101");
    EXPECT_FALSE(role_->IsFree());
    Frames(4);  // 0.4 s
    EXPECT_FALSE(role_->IsFree());
    Frames(2);
    EXPECT_TRUE(role_->IsFree());
    EXPECT_EQ(frees_, (Journal{"busy", "free"}));
}

TEST_F(QXFAIRoleTest, AnEarlierIdleTimerStillFreesARoleThatTurnedBusy) {
    role_->Idle(0);
    Frames(2);
    // The idle timer is not cancelled by the hurt. It was started at 0 s and is due at 0.5 s, so
    // the role is freed by 0.6 s although the hurt began at 0.2 s.
    role_->Hurt(0, nullptr);
    EXPECT_FALSE(role_->IsFree());
    Frames(4);
    EXPECT_TRUE(role_->IsFree());
}

TEST_F(QXFAIRoleTest, IdleWithoutAnIdleMotionReplaysTheCurrentState) {
    auto bare = MakeRole("bare", {301});
    bare.role->Data()->SetData(Config(6, {Motion(301, QXFMotionState::Run)}));
    bare.role->PlayMotion(QXFMotionState::Run, nullptr, false, 1, false);
    bare.animator->Play("0");
    // With no idle motion configured, Idle plays the last motion, 301, again, and the free timer
    // runs as usual.
    bare.role->Idle(0);
    EXPECT_EQ(bare.animator->GetCurrentAnimatorStateInfo(0).name, "301");
    Frames(6);
    EXPECT_TRUE(bare.role->IsFree());
}

TEST_F(QXFAIRoleTest, WithoutAnAnimatorTheChildPlaysAndTheRoleIsFreedLater) {
    auto body = MakeRole("tankBody", {}, 1.0f, false);
    auto turret = MakeRole("turret", {201});
    turret.role->Data()->SetData(Config(7, {Motion(201, QXFMotionState::Hurt)}));
    body.role->ChildRole = turret.role;
    // The body has no animator, so the motion and its speed go to the child. The motion comes from
    // role_'s configuration, not from the turret's.
    body.role->PlayMotion(role_->Data()->GetMotion(201), nullptr, false, 2.0f, false);
    EXPECT_EQ(turret.animator->GetCurrentAnimatorStateInfo(0).name, "201");
    EXPECT_EQ(turret.animator->speed, 2.0f);
    EXPECT_FALSE(turret.role->IsFree());
    EXPECT_EQ(frees_, (Journal{"busy"}));
    Frames(4);
    EXPECT_EQ(frees_, (Journal{"busy"}));
    Frames(2);
    EXPECT_EQ(frees_, (Journal{"busy", "free"}));  // the body, after 0.5 s
}

TEST_F(QXFAIRoleTest, AMotionsEventRunsWhenItStartsAndWhenItsFirstPassEnds) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    // One event carries all three callbacks: the active one runs inside Hurt, the two stop ones
    // after the clip's first pass, where the end handler may start the next motion itself.
    Ext::AddActiveEvent(e, Note(journal, "active"));
    Ext::AddStopMotionEvent(e, Note(journal, "stop motion"));
    Ext::AddStopEvent(e, &QXFAIRole::OnEndHurtAction);
    role_->Hurt(0, e);
    EXPECT_EQ(journal, (Journal{"active"}));
    Frames(8);  // 0.8 s of a 1 s clip
    EXPECT_EQ(journal.size(), 1u);
    Frames(4);
    EXPECT_EQ(journal, (Journal{"active", "stop motion"}));
    EXPECT_EQ(State(), "101");  // the end handler went back to idle
    EXPECT_FALSE(e->IsLive());  // back in its pool
}

TEST_F(QXFAIRoleTest, AMotionCutOffByAnotherDropsItsEventUncalled) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    Ext::AddStopMotionEvent(e, Note(journal, "hurt ended"));
    role_->Hurt(0, e);
    Frames(3);
    role_->Idle(0);
    // 2 s is well past the moment the hurt clip would have ended, so an event still waiting for
    // that end would be heard.
    Frames(20);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(e->IsLive());
}

TEST_F(QXFAIRoleTest, WithoutAnAnimatorAMotionsEventEndsWithTheFreeTimer) {
    auto bare = MakeRole("bare", {}, 1.0f, false);
    Journal journal;
    auto e = Ext::AddStopMotionEvent(QXFActionEvent::Create(), Note(journal, "done"));
    // There is no clip whose end could be awaited, so the 0.5 s free timer ends the event instead.
    bare.role->Dead(0, e);
    Frames(4);
    EXPECT_TRUE(journal.empty());
    Frames(2);
    EXPECT_EQ(journal, (Journal{"done"}));
}

TEST_F(QXFAIRoleTest, DisablingTheRoleDropsItsTimers) {
    role_->Hurt(0, nullptr);
    role_->Idle(0);
    // The timer from Idle is lost with the deactivation, so the busy mark set by Hurt stays even
    // after 1 s.
    unit_.root->SetActive(false);
    Frames(10);
    EXPECT_FALSE(role_->IsFree());
}

// Every forced-free move keeps its own moment 0.5 s later, also when the role moves again before
// it: each row lists the calls made before each 0.1 s frame (M a forced-free move, H a hurt,
// which makes the role busy) and, after each frame, the frees heard so far and whether it is free.
TEST_F(QXFAIRoleTest, EachMoveFreesTheRoleHalfASecondAfterIt) {
    struct Case {
        const char* name;
        std::vector<std::string> calls;
        std::vector<int> frees;
        std::string freeAfter;  // '1' free, '0' busy
    };
    // A move made before frame f is heard as a free after frame f + 4, counting from 0. In the
    // fourth row the moves come before frames 0 and 1 and the hurt before frame 5. The second free
    // falls in that same frame 5, after the hurt, so the role ends up free. In the last row the
    // hurt comes before frame 6, when no moment is left, and the role stays busy.
    const Case cases[] = {
        {"one move", {"HM", "", "", "", "", ""}, {0, 0, 0, 0, 1, 1}, "000011"},
        {"three moves in one frame", {"HMMM", "", "", "", "", ""}, {0, 0, 0, 0, 3, 3}, "000011"},
        {"moves on four frames, busy after the last",
         {"HM", "M", "M", "MH", "", "", "", "", ""},
         {0, 0, 0, 0, 1, 2, 3, 4, 4},
         "000011111"},
        {"busy again between two moments",
         {"HM", "M", "", "", "", "H", "", ""},
         {0, 0, 0, 0, 1, 2, 2, 2},
         "00001111"},
        {"moved again once free",
         {"HM", "", "", "", "", "MH", "", "", "", "", ""},
         {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2},
         "00001000011"},
        {"busy again after the last moment",
         {"HM", "M", "", "", "", "", "H", ""},
         {0, 0, 0, 0, 1, 2, 2, 2},
         "00001100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int frees = 0;
        QXFEventDelegate::onFree = [&frees](Ref<QXFAIRole>, bool free) { frees += free ? 1 : 0; };
        auto unit = MakeRole(c.name, {101, 201, 301});
        unit.role->Data()->SetData(
            Config(8, {Motion(101, QXFMotionState::Idle), Motion(201, QXFMotionState::Hurt),
                       Motion(301, QXFMotionState::Run)}));
        std::string freeAfter;
        for (size_t f = 0; f < c.calls.size(); ++f) {
            for (char call : c.calls[f]) {
                if (call == 'M')
                    unit.role->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true,
                                    QXFMotionState::Run, 1, 0);
                if (call == 'H') unit.role->Hurt(0, nullptr);
            }
            Frames(1);
            EXPECT_EQ(frees, c.frees[f]) << "after frame " << f;
            freeAfter += unit.role->IsFree() ? '1' : '0';
        }
        EXPECT_EQ(freeAfter, c.freeAfter);
        // The hook refers to the local frees, so it must go before that variable does.
        QXFEventDelegate::onFree = nullptr;
    }
}

TEST_F(QXFAIRoleTest, AMoveWhileTheRunPlaysStartsTheRunOver) {
    auto move = [this] {
        role_->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 1,
                    0);
    };
    move();
    Frames(2);
    EXPECT_EQ(State(), "301");
    EXPECT_GT(unit_.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // The state is already 301, so comparing names would not show a restart; the normalized time
    // back at 0 does.
    move();
    EXPECT_EQ(unit_.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    role_->Hurt(0, nullptr);
    EXPECT_EQ(State(), "201");
    move();
    EXPECT_EQ(State(), "301");
}

TEST_F(QXFAIRoleTest, ADisabledRoleLosesTheMomentsOfItsMoves) {
    role_->Hurt(0, nullptr);
    role_->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 1, 0);
    Frames(1);
    role_->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 1, 0);
    unit_.root->SetActive(false);
    Frames(10);
    EXPECT_FALSE(role_->IsFree());
    // Enabled again, a new move counts from itself.
    unit_.root->SetActive(true);
    role_->Hurt(0, nullptr);
    role_->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 1, 0);
    // Moments of the moves before the deactivation must not come back: one would free the role too
    // early here.
    Frames(4);
    EXPECT_FALSE(role_->IsFree());
    Frames(2);
    EXPECT_TRUE(role_->IsFree());
}

// Facing under a turned, moved and scaled parent: the role's world forward points across the
// ground at the point, and only its own yaw changed.
TEST_F(QXFAIRoleTest, LookAtUnderATurnedParentFacesThePointOnTheGround) {
    auto holder = engine::GameObject::Create("holder");
    holder->transform().set_localPosition(engine::Vector3(2, 0, 1));
    holder->transform().set_localRotation(engine::Quaternion::Euler(0, 30, 0));
    holder->transform().set_localScale(engine::Vector3(2, 2, 2));
    auto& t = role_->transform();
    // The local values are kept, so the role stands at about (3.73, 0, 0) in the world: 2 + 2 *
    // cos 30 and 1 - 2 * sin 30. A LookAt that mixed local and world space would miss the points.
    t.SetParent(&holder->transform(), false);
    t.set_localPosition(engine::Vector3(1, 0, 0));
    const engine::Vector3 points[] = {{8, 4, 9}, {-3, 0, 2}, {2, -1, -7}};
    for (const auto& point : points) {
        role_->LookAt(point);
        engine::Vector3 place = t.position();
        engine::Vector3 want(point.x - place.x, 0, point.z - place.z);
        want = rolemath::Normalized(want);
        engine::Vector3 forward = rolemath::Forward(t.rotation());
        EXPECT_TRUE(engine::Vector3::Approximately(forward, want, 1e-3f))
            << forward.ToString() << " " << want.ToString();
        EXPECT_NEAR(std::remainder(t.localEulerAngles().x, 360.0f), 0, 0.01);
        EXPECT_NEAR(std::remainder(t.localEulerAngles().z, 360.0f), 0, 0.01);
    }
}

TEST_F(QXFAIRoleTest, AllFreeLooksAtLinkedRolesThatStillExist) {
    auto other = MakeRole("other", {201});
    other.role->Data()->SetData(Config(8, {Motion(201, QXFMotionState::Hurt)}));
    role_->AddLinkRole(other.role);
    role_->AddLinkRole(other.role);
    EXPECT_TRUE(role_->IsAllFree());
    other.role->Hurt(0, nullptr);
    EXPECT_FALSE(role_->IsAllFree());
    // The linked role is destroyed while busy. It must drop out of the check, or this role could
    // never be all free again.
    engine::DestroyImmediate(other.root);
    EXPECT_TRUE(role_->IsAllFree());
}

TEST_F(QXFAIRoleTest, SoldierEventsGoToTheSoldiersThatCanTakeThem) {
    struct Case {
        const char* name;
        std::vector<bool> active;
        SoliderAction action;
        int sum;
        Journal heard;
    };
    // The sum is the most soldiers that may be told, in list order. With DIE and 2, s0 and s2 take
    // the event, the hidden s1 is passed over, and s3 gets none as the sum is used up. REBORN does
    // not skip visible soldiers, so a sum of 1 can be spent on s0 while s1 gets nothing. A sum
    // above the number of fitting soldiers simply ends with the list.
    const Case cases[] = {
        {"die skips the hidden",
         {true, false, true, true},
         SoliderAction::DIE,
         2,
         {"s0 1", "s2 1"}},
        {"reborn reaches an earlier visible one",
         {true, false},
         SoliderAction::REBORN,
         1,
         {"s0 5"}},
        {"reborn shows the hidden",
         {false, true, false},
         SoliderAction::REBORN,
         3,
         {"s0 5", "s1 5", "s2 5"}},
        {"hurt only the visible", {false, true, true}, SoliderAction::HURT, 1000, {"s1 2", "s2 2"}},
        {"nothing for no sum", {true}, SoliderAction::HURT, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = MakeRole(c.name, {});
        Journal heard;
        AddSoldiers(*host.role, c.active, &heard);
        host.role->SoliderEvent(c.action, c.sum);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(QXFAIRoleTest, TheShownSoldierCountKillsOrRevivesTheDifference) {
    Journal heard;
    AddSoldiers(*role_, {true, true, false, false}, &heard);
    role_->SetSoliderSize(2);
    EXPECT_TRUE(heard.empty());
    // Revival also reaches the visible soldiers ahead of the hidden ones.
    role_->SetSoliderSize(3);
    EXPECT_EQ(heard, (Journal{"s0 5"}));
    // One more was wanted, so one REBORN was sent. It went to s0, which was visible already, and
    // the count stays at 2 instead of 3.
    EXPECT_EQ(role_->SoliderRealSize(), 2);
    role_->SetSoliderSize(1);
    EXPECT_EQ(role_->SoliderRealSize(), 1);
    EXPECT_EQ(role_->SoliderTotalSize(), 4);
}

TEST_F(QXFAIRoleTest, StateHooksStoreTheSkillAndRaiseTheHooks) {
    struct Recording : QXFAIRole {
        Journal states;
        void TriggerState(const std::string& name) override { states.push_back(name); }
    };
    auto go = engine::GameObject::Create("fsm");
    auto r = go->AddComponent<Recording>();
    r->UseSkill(12);
    r->Death();
    r->EnterReady();
    r->Move();
    r->LookTarget();
    EXPECT_EQ(r->Data()->UseSkillId, 12);
    EXPECT_EQ(r->states, (Journal{"SKILL", "DEATH", "READY", "MOVE", "LOOKTARGET"}));

    Journal hooks;
    QXFEventDelegate::onDead = [&](Ref<QXFAIRole> who) {
        hooks.push_back("dead " + who->gameObject().name());
    };
    QXFEventDelegate::onReborn = [&](Ref<QXFAIRole> who) {
        hooks.push_back("reborn " + who->gameObject().name());
    };
    // Marks the role as waiting for deletion and raises onDead. Reborn takes the mark back, so the
    // same role can be used again.
    r->OnActiveDeadAction(nullptr, {});
    EXPECT_TRUE(r->waitforDelete());
    r->Reborn();
    EXPECT_FALSE(r->waitforDelete());
    EXPECT_EQ(hooks, (Journal{"dead fsm", "reborn fsm"}));
}

TEST_F(QXFAIRoleTest, GivingARoleBackResetsItAndSendsItsSoldiersToTheirPools) {
    auto soldierUnit = MakeRole("soldier", {});
    Journal heard;
    auto soldiers = AddSoldiers(*role_, {true}, &heard);
    soldiers[0]->role = soldierUnit.role;
    role_->Data()->Hp = 50;
    role_->AddLinkRole(soldierUnit.role);
    auto tables = InstallBuffers({Buffer(3), Buffer(4)});
    role_->HandleBuffer({3, 4}, QXFBufferType::Normal);
    ASSERT_EQ(role_->buffers().size(), 2u);
    Journal journal;
    auto e = Ext::AddStopMotionEvent(QXFActionEvent::Create(), Note(journal, "never"));
    role_->Hurt(0, e);

    role_->PoolPush();
    EXPECT_TRUE(unit_.root);  // not a soldier: stays in the scene, reset
    EXPECT_EQ(role_->Data()->Hp, 0);
    EXPECT_EQ(role_->SoliderTotalSize(), 0);
    EXPECT_TRUE(role_->buffers().empty());
    EXPECT_TRUE(soldierUnit.role->IsSolider);
    Frames(1);
    EXPECT_FALSE(soldierUnit.root);  // a soldier without a pool unloads itself
    EXPECT_FALSE(e->IsLive());
    // 2 s outlast the hurt clip, so a reset role must not call an event from its earlier life.
    Frames(20);
    EXPECT_TRUE(journal.empty());
    role_->OnPoolPop();
    EXPECT_FALSE(role_->waitforDelete());
    EXPECT_TRUE(role_->isHintFree());
}

TEST_F(QXFAIRoleTest, RoleTemplatesNameTheRoleAndItsData) {
    role::Register();
    auto go = engine::GameObject::Create("fromTemplate");
    // The role is created by name before its data is added to the object, yet both have to end up
    // linked: the role finds this very component, and the data names the role as Host.
    go->AddComponent("QXFAIRole");
    go->AddComponent("QXFAIData");
    auto r = go->GetComponent<QXFAIRole>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Data(), go->GetComponent<QXFAIData>());
    EXPECT_EQ(r->Data()->Host, r);
}

// ---- movement and facing

TEST_F(QXFAIRoleTest, AMoveWithoutSpeedTakesRunOrWalkSpeedOfTheConfiguration) {
    struct Case {
        QXFMotionState state;
        float speed;
        float want;
    };
    // Run takes 4000 / 1000 = 4. Walk takes 2, and so does RunFaster, so the run speed applies to
    // Run alone among these states. A speed of 0 or below counts as not given; 7 is used as it is.
    const Case cases[] = {{QXFMotionState::Run, 0, 4.0f},
                          {QXFMotionState::Walk, 0, 2.0f},
                          {QXFMotionState::RunFaster, -1, 2.0f},
                          {QXFMotionState::Run, 7, 7.0f}};
    for (const auto& c : cases) {
        role_->Move(engine::Vector3(10, 0, 0), nullptr, false, false, false, c.state, c.speed,
                    0.1f);
        EXPECT_EQ(role_->moveSpeed(), c.want);
        EXPECT_TRUE(role_->IsMoving());
    }
}

TEST_F(QXFAIRoleTest, ARoleMovesToItsGoalAndTheMovesEventRunsOnArrival) {
    Journal journal;
    int updates = 0;
    auto e = QXFActionEvent::Create();
    Ext::AddActiveEvent(e, Note(journal, "start"));
    Ext::AddStopEvent(e, Note(journal, "arrived"));
    role_->transform().set_position(engine::Vector3(0, 0, 0));
    role_->Move(engine::Vector3(0, 0, 5), e, false, false, false, QXFMotionState::Run, 0, 0.05f);
    EXPECT_EQ(State(), "301");
    EXPECT_EQ(journal, (Journal{"start"}));
    // The bound of 400 steps, 40 s at 0.1 s each, ends the loop if the role never arrives.
    for (int i = 0; i < 400 && role_->IsMoving(); ++i) {
        if (i == 0)
            Ext::AddUpdateEvent(e, [&](Ref<IQXFAIRole>, const QXFActionArgs&) { ++updates; });
        role_->OnUpdateMove(0.1f);
    }
    EXPECT_FALSE(role_->IsMoving());
    // The update callback is added before the first step and is heard once, although 5 units at a
    // top speed of 4 take at least 12 steps.
    EXPECT_EQ(updates, 1);
    EXPECT_NEAR(role_->transform().position().z, 5.0f, 0.05f);
    EXPECT_EQ(role_->theSpeed(), 0);
    EXPECT_EQ(journal, (Journal{"start", "arrived"}));
    EXPECT_EQ(State(), "101");
}

// A top speed of 0 leaves no time to the goal to divide by; the role rests instead.
TEST_F(QXFAIRoleTest, AMoveAtSpeedZeroStaysDefined) {
    auto bare = MakeRole("noAttributes", {});
    auto& t = bare.role->transform();
    bare.role->Move(engine::Vector3(3, 0, 4), nullptr, false, false, false, QXFMotionState::Run, 0,
                    0.1f);
    // With no configuration the speed is 0. The role must not move or divide by zero, but the move
    // also does not count as ended.
    for (int i = 0; i < 10; ++i) bare.role->OnUpdateMove(0.1f);
    EXPECT_EQ(t.position(), engine::Vector3(0, 0, 0));
    EXPECT_TRUE(bare.role->IsMoving());
    // Standing on its goal at speed 0 with a stop distance that never ends the move.
    bare.role->Move(engine::Vector3(0, 0, 0), nullptr, false, false, false, QXFMotionState::Run, 0,
                    -1);
    bare.role->OnUpdateMove(0.1f);
    EXPECT_EQ(bare.role->theSpeed(), 0);
    // The next move starts from that smoothed speed.
    bare.role->Move(engine::Vector3(0, 0, 3), nullptr, false, false, false, QXFMotionState::Run, 2,
                    0.1f);
    bare.role->OnUpdateMove(0.1f);
    auto p = t.position();
    // A NaN from an earlier 0 / 0 would live on in the smoothed speed and reach the position here.
    EXPECT_TRUE(engine::Vector3::IsFinite(p)) << p.ToString();
    EXPECT_GT(p.z, 0);
}

TEST_F(QXFAIRoleTest, ARoleOnItsGoalArrivesInTheFirstStepWhateverItsFacing) {
    role_->transform().set_localRotation(engine::Quaternion::Euler(0, 180, 0));
    role_->Move(role_->transform().position(), nullptr, false, false, false, QXFMotionState::Run, 0,
                0);
    // The distance is 0 and so is the stop distance; facing the other way by 180 degrees must not
    // delay the arrival.
    role_->OnUpdateMove(0.1f);
    EXPECT_FALSE(role_->IsMoving());
}

TEST_F(QXFAIRoleTest, StopMoveKeepsTheSmoothedSpeedAndDropsOrRunsTheStop) {
    Journal journal;
    role_->Move(engine::Vector3(0, 0, 50),
                Ext::AddStopEvent(QXFActionEvent::Create(), Note(journal, "a")), false, false,
                false, QXFMotionState::Run, 0, 0.1f);
    for (int i = 0; i < 5; ++i) role_->OnUpdateMove(0.1f);
    float speed = role_->theSpeed();
    EXPECT_GT(speed, 0);
    // Stopping with false drops the stop callback, so "a" is never heard, and leaves the smoothed
    // speed as it was. With true the callback runs, which is why the journal holds "b" alone.
    role_->StopMove(false);
    EXPECT_FALSE(role_->IsMoving());
    EXPECT_EQ(role_->theSpeed(), speed);
    role_->Move(engine::Vector3(0, 0, 50),
                Ext::AddStopEvent(QXFActionEvent::Create(), Note(journal, "b")), false, false,
                false, QXFMotionState::Run, 0, 0.1f);
    role_->StopMove(true);
    EXPECT_EQ(journal, (Journal{"b"}));
}

TEST_F(QXFAIRoleTest, AMoveAfterADestroyedTargetWaits) {
    auto target = engine::GameObject::Create("cell");
    target->transform().set_position(engine::Vector3(0, 0, 3));
    role_->Move(Ref<engine::Transform>(&target->transform()), nullptr, false, false, false,
                QXFMotionState::Run, 0, 0.1f);
    role_->OnUpdateMove(0.1f);
    auto p = role_->transform().position();
    EXPECT_GT(p.z, 0);
    // The move follows the transform through a Ref, which goes empty with the object. The role
    // then keeps its place and stays in the moving state.
    engine::DestroyImmediate(target);
    role_->OnUpdateMove(0.1f);
    EXPECT_EQ(role_->transform().position(), p);
    EXPECT_TRUE(role_->IsMoving());
}

TEST_F(QXFAIRoleTest, LookAtKeepsOnlyTheYaw) {
    role_->transform().set_position(engine::Vector3(0, 0, 0));
    role_->LookAt(engine::Vector3(5, 3, 0));
    auto e = role_->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 90, 0.01);
    EXPECT_NEAR(e.x, 0, 0.01);
}

TEST_F(QXFAIRoleTest, ATankWithATurningTurretTurnsOnlyTheTurretOverFrames) {
    auto turret = engine::GameObject::Create("turret");
    turret->transform().SetParent(&role_->transform(), false);
    unit_.table->SetElement(70000, turret);
    // This flag together with the turret at 70000 makes the turret turn instead of the whole role.
    unit_.table->SetElement(70002, true);
    bool finished = false;
    role_->LookAtAsync(
        engine::Vector3(-4, 0, 0), [&] { finished = true; }, 5);
    // Turning is spread over frames; the bound of 100 keeps a turn that never ends from hanging
    // the test.
    for (int i = 0; i < 100 && !finished; ++i) Frames(1);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(engine::Vector3::Approximately(rolemath::Forward(turret->transform().rotation()),
                                               engine::Vector3(-1, 0, 0), 1e-2f))
        << rolemath::Forward(turret->transform().rotation()).ToString() << " "
        << turret->transform().localRotation().ToString();
    EXPECT_EQ(role_->transform().localRotation(), engine::Quaternion::identity());
}

TEST_F(QXFAIRoleTest, TheNearestOpponentIsFoundByTag) {
    unit_.root->set_tag("Attacker");
    EXPECT_FALSE(role_->FindClosetTarget());
    auto far = engine::GameObject::Create("far");
    far->set_tag("Defender");
    far->transform().set_localPosition(engine::Vector3(9, 0, 0));
    auto near = engine::GameObject::Create("near");
    near->set_tag("Defender");
    near->transform().set_localPosition(engine::Vector3(0, 0, 2));
    auto ally = engine::GameObject::Create("ally");
    // The ally stays at the role's own place, nearer than either opponent, so its tag is what
    // keeps it from being found.
    ally->set_tag("Attacker");
    EXPECT_EQ(role_->FindClosetTarget(), near);
    // A fallen opponent leaves the search, and comes back with its side when reborn.
    near->AddComponent<QXRefData>();
    auto opponent = near->AddComponent<QXFAIRole>();
    opponent->SetTeamId(2);
    // The object still exists and is still the nearest, so a result of far shows that the dead
    // role has left the search.
    opponent->OnActiveDeadAction(nullptr, {});
    EXPECT_EQ(role_->FindClosetTarget(), far);
    opponent->Reborn();
    EXPECT_EQ(role_->FindClosetTarget(), near);
}

// ---- floating hints

class QXFAIRoleHintTest : public QXFAIRoleTest {
  protected:
    void SetUp() override {
        QXFAIRoleTest::SetUp();
        NoVersions::Install();
        UseLimit(std::nullopt);
        view_ = std::make_shared<FloatingValueFactory>();
        QXServices::Instance().Regist<IQXFBloodUIFactory>(view_);
    }
    // The constant dictionary, with or without the limit of live floating values.
    static void UseLimit(std::optional<int32_t> limit) {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto numbers = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // Without this entry the default limit applies, which the tests below show to be 200.
        if (limit) numbers->insert_or_assign(10825, *limit);
        dict->set_I32Dicts(numbers);
        ConstDict::Instance().data = dict;
    }
    std::shared_ptr<FloatingValueFactory> view_;
};

TEST_F(QXFAIRoleHintTest, QueuedHintsShowOneAfterAnotherByTheirDelay) {
    auto head = Ref<engine::Transform>(&role_->transform());
    role_->AddHint(head, 0, 700, 0.65f, "first");
    role_->AddHint(head, 0, 700, 0.65f, "second");
    role_->AddHint(head, 0, 700, 0.65f, "third");
    ASSERT_EQ(view_->made.size(), 1u);
    EXPECT_EQ(view_->made[0].widget->GetComponent<widgets::FollowTarget>()->target, head);
    // The delay is 0.65 s, so one hint is shown after 0.6 s and two after 0.8 s. Each hint waits
    // for the one before it: the third appears by 1.5 s, not together with the second.
    Frames(6, 0.1f);
    EXPECT_EQ(view_->made.size(), 1u);
    Frames(2, 0.1f);
    ASSERT_EQ(view_->made.size(), 2u);
    Frames(7, 0.1f);
    ASSERT_EQ(view_->made.size(), 3u);
    EXPECT_EQ(view_->made[2].text, "third");
    EXPECT_EQ(role_->QueuedHints(), 0);
    Frames(8, 0.1f);
    EXPECT_TRUE(role_->isHintFree());
}

TEST_F(QXFAIRoleHintTest, AHintWithoutDelayLetsTheNextStartWhenItsWidgetExists) {
    view_->holdCreation = true;
    role_->AddHint(nullptr, 5, 101, 0, "a");
    role_->AddHint(nullptr, 6, 101, 0, "b");
    EXPECT_TRUE(view_->made.empty());
    view_->Deliver();
    // Delay 0 does not mean both at once. The second request is made after the first widget
    // exists, so it takes a second Deliver.
    ASSERT_EQ(view_->made.size(), 1u);
    view_->Deliver();
    ASSERT_EQ(view_->made.size(), 2u);
    EXPECT_EQ(view_->made[1].val, 6);
}

TEST_F(QXFAIRoleHintTest, ImmediateValuesPushTheOlderOnesUpAndLeaveWhenTheyEnd) {
    role_->AddHint2(nullptr, -10, 103, "");
    role_->AddHint2(nullptr, -20, 103, "");
    role_->AddHint2(nullptr, -30, 103, "");
    ASSERT_EQ(view_->made.size(), 3u);
    // Each new value lifts the older ones by 35: the first has been lifted twice, 2 * 35 = 70, the
    // second once and the third not at all.
    EXPECT_EQ(view_->made[0].widget->risen, 70);
    EXPECT_EQ(view_->made[1].widget->risen, 35);
    EXPECT_EQ(QXFAIRole::BloodCount(), 3);
    // Finish reports the end, which lowers the count and takes the widget out of the role's list.
    view_->made[0].widget->Finish();
    EXPECT_EQ(QXFAIRole::BloodCount(), 2);
    role_->AddHint2(nullptr, -40, 103, "");
    EXPECT_EQ(view_->made[0].widget->risen, 70);  // gone from the list, no longer pushed
    EXPECT_EQ(view_->made[1].widget->risen, 70);
}

TEST_F(QXFAIRoleHintTest, ImmediateValuesStopAboveTheLimitOverAllRoles) {
    auto other = MakeRole("other", {});
    // The two roles take turns and show 100 each, so the limit of 200 can only be met if the count
    // is shared.
    for (int i = 0; i < 200; ++i) (i % 2 ? role_ : other.role)->AddHint2(nullptr, -1, 103, "");
    EXPECT_EQ(QXFAIRole::BloodCount(), 200);
    role_->AddHint2(nullptr, -1, 103, "");  // equal to the limit: still shown
    EXPECT_EQ(QXFAIRole::BloodCount(), 201);
    role_->AddHint2(nullptr, -1, 103, "");
    EXPECT_EQ(QXFAIRole::BloodCount(), 201);
    EXPECT_EQ(view_->made.size(), 201u);
}

TEST_F(QXFAIRoleHintTest, TheConfiguredLimitReplacesTheDefault) {
    UseLimit(2);
    // The limit is checked before showing: counts 0, 1 and 2 are not above 2 and pass, the fourth
    // call finds 3 and is refused.
    for (int i = 0; i < 5; ++i) role_->AddHint2(nullptr, -1, 103, "");
    EXPECT_EQ(QXFAIRole::BloodCount(), 3);
}

// Widgets that vanish with their view never report their end; they no longer count.
TEST_F(QXFAIRoleHintTest, DestroyedWidgetsAndAReloginFreeTheLimit) {
    for (int i = 0; i < 202; ++i) role_->AddHint2(nullptr, -1, 103, "");
    EXPECT_EQ(QXFAIRole::BloodCount(), 201);
    for (auto& m : view_->made)
        engine::DestroyImmediate(Ref<engine::GameObject>(&m.widget->gameObject()));
    // None of the widgets called Finish, so the count must look at which still exist and not rely
    // on reports.
    EXPECT_EQ(QXFAIRole::BloodCount(), 0);
    role_->AddHint2(nullptr, -1, 103, "");
    EXPECT_EQ(QXFAIRole::BloodCount(), 1);
    auto survivor = view_->made.back().widget;
    // onDead is set here and onFree by SetUp, so both are filled before the reset that has to
    // clear them.
    QXFEventDelegate::onDead = [](Ref<QXFAIRole>) {};
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(QXFAIRole::BloodCount(), 0);
    EXPECT_FALSE(QXFEventDelegate::onDead);
    EXPECT_FALSE(QXFEventDelegate::onFree);
    survivor->Finish();  // a widget of the previous account ends later
    // The count was already reset, so subtracting for this late end would give -1.
    EXPECT_EQ(QXFAIRole::BloodCount(), 0);
}

}  // namespace
}  // namespace qx::battle::roletest
