// The role's per-frame update and action timeline over real frames: data firing by delay, pieces
// ending by duration, motion commands on the roles the piece selects, the shot's recoil, the game
// speed, and the 5-second rule for a role that stays busy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RoleTestSupport.h"
#include "app/tests/SilentAudio.h"
#include "battle/engine/tables/BattleRecordRules.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionDict.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "battlerecords/QXFMotion.h"
#include "battlerecords/QXFRTActionData.h"
#include "network/tests/TableFiles.h"
#include "protocol/AttackTarget.h"
#include "testing/LogCapture.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle::roletest {
namespace {

using DataPtr = std::shared_ptr<msg::QXFActionData>;
using Ext = QXFActionEventExtension;

// Keeps the audio ids in the order they were asked for, which the tests read as the order data
// fired in. The using line keeps the base class's other Play overloads visible, since the override
// would hide them.
class RecordingAudio : public apptest::SilentAudio {
  public:
    using apptest::SilentAudio::Play;
    std::vector<int32_t> played;
    void Play(int32_t audioId, QXAudioType, bool, bool) override { played.push_back(audioId); }
};

class RecordingCamera : public IQXFBattleCamera {
  public:
    // One shake duration per animation passed in, so a test can tell both how often the camera was
    // called and with which animation.
    std::vector<int32_t> shakes;
    void PlayCameraAnimation(const msg::QXFCameraAnimation& anim, Ref<engine::Transform>) override {
        shakes.push_back(anim.get_ShakeDuration());
    }
};

// A datum whose one visible effect is its audio id. The delay is in milliseconds while Step takes
// seconds: a delay of 100 is due after Step(0.1f).
DataPtr Sound(int32_t delay, int32_t audioId) {
    auto d = std::make_shared<msg::QXFActionData>(delay);
    d->set_AudioId(audioId);
    return d;
}

// The motion holds just what fill sets. A field that fill leaves alone stays unset, which the
// "unset" target case below depends on.
DataPtr Command(int32_t delay, std::function<void(msg::QXFMotion&)> fill) {
    auto d = std::make_shared<msg::QXFActionData>(delay);
    auto m = std::make_shared<msg::QXFMotion>();
    fill(*m);
    d->set_Motion(m);
    return d;
}

// Duration is in milliseconds, counted from the piece's own start. The order of data is kept,
// because data due together fire in that order.
struct PieceShape {
    int32_t duration;
    std::vector<DataPtr> data;
};

// Shapes come by value so that each data list can be moved into its piece. The datum objects
// themselves stay shared with whoever else holds them.
std::shared_ptr<msg::QXFAction> MakeAction(int32_t id, std::vector<PieceShape> shapes) {
    auto action = std::make_shared<msg::QXFAction>(id);
    auto pieces = std::make_shared<std::vector<std::shared_ptr<msg::QXFActionPiece>>>();
    for (auto& s : shapes) {
        auto piece = std::make_shared<msg::QXFActionPiece>(
            std::make_shared<std::vector<DataPtr>>(std::move(s.data)));
        piece->set_Duration(s.duration);
        pieces->push_back(piece);
    }
    action->set_Items(pieces);
    return action;
}

// One hit of 10 that leaves 90. The tests here look at who is hit and how many entries there are,
// not at the hit points.
HarmRecord Entry(int32_t target) {
    auto h = std::make_shared<msg::HarmTargetResponse>(target);
    h->set_DamageHp(-10);
    h->set_Object_hp(90);
    return h;
}

// One attack target per piece: the piece's aim and the roles its hit lands on.
std::shared_ptr<msg::FightActionResponse> Fight(
    std::vector<std::pair<int32_t, std::vector<int32_t>>> targets) {
    // Targets are matched to pieces by position, so the first pair belongs to piece 0. A shorter
    // list than the action has pieces leaves the later pieces without harm.
    auto fight = std::make_shared<msg::FightActionResponse>(1);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>();
    for (const auto& [aim, hits] : targets) {
        auto t = std::make_shared<msg::AttackTarget>(aim);
        auto harms = std::make_shared<std::vector<HarmRecord>>();
        for (int32_t h : hits) harms->push_back(Entry(h));
        t->set_HarmTargetList(harms);
        list->push_back(t);
    }
    fight->set_AttackTargetList(list);
    return fight;
}

class QXFAIRoleTimelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXServices::Instance().Regist<IAudioCtrl>(audio_);
        // The directory is registered while still empty and filled below through the same shared
        // object, so the finder sees the roles added later.
        QXServices::Instance().Regist<IQXFRoleFinder>(directory_);
        // The attacker (1) and an ally (5) on side 1, three enemies (2, 3, 4) on side 2.
        for (auto [id, team] :
             std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 1}}) {
            auto unit = MakeRole("role" + std::to_string(id), {501, 502});
            unit.role->SetTeamId(team);
            unit.role->Data()->InstanceId = id;
            // Every role knows the same two motions, 501 for Attack and 502 for Hurt, so any role
            // can be told to play either and the current id shows whether the command reached it.
            unit.role->Data()->SetData(Config(
                id, {Motion(501, QXFMotionState::Attack), Motion(502, QXFMotionState::Hurt)}));
            unit.root->transform().set_position({static_cast<float>(id) * 3, 0, 10});
            directory_->roles[id] = unit.role;
            units_[id] = unit;
        }
        role_ = units_[1].role;
    }

    // Plays the action as the fight says, with the fight's harm queued first.
    void Play(const std::shared_ptr<msg::QXFAction>& action, int32_t pieces,
              const std::shared_ptr<msg::FightActionResponse>& fight = nullptr,
              QXFActionEvent::Ptr e = nullptr) {
        // The harm has to be queued before the action starts: ActiveAction begins piece 0 and
        // fires its delay-0 data within the call, and those data may already select roles from the
        // hit list.
        if (fight) role_->PreprocessHarm(*action, *fight);
        role_->ActiveAction(action, pieces, std::move(e), fight);
    }
    // Moves only the acting role's timeline, by an exact time. Tests of effects that need whole
    // engine frames, such as easing or recoil, use Frames instead.
    void Step(float dt) { role_->OnUpdate(dt); }

    std::shared_ptr<RecordingAudio> audio_ = std::make_shared<RecordingAudio>();
    std::shared_ptr<RoleDirectory> directory_ = std::make_shared<RoleDirectory>();
    std::map<int32_t, RoleObjects> units_;
    // The acting role, unit 1 unless a test replaces it. Play and Step both go through this field,
    // so assigning another role redirects them.
    Ref<QXFAIRole> role_;
};

using Played = std::vector<int32_t>;

TEST_F(QXFAIRoleTimelineTest, DataFireOnceByDelayInListOrderWithinTheirPiece) {
    // Due data fire in list order, not by delay; one later than the piece's end never fires.
    Play(MakeAction(10, {{1000, {Sound(300, 1), Sound(100, 2), Sound(0, 3), Sound(1200, 4)}}}), 1);
    // No step has run yet: the datum with delay 0 fired inside Play.
    EXPECT_EQ(audio_->played, Played({3}));
    EXPECT_FALSE(role_->IsFree());
    Step(0.1f);
    EXPECT_EQ(audio_->played, Played({3, 2}));
    Step(0.1f);
    EXPECT_EQ(audio_->played, Played({3, 2}));
    Step(0.1f);
    EXPECT_EQ(audio_->played, Played({3, 2, 1}));
    // Brings the total to about 1.1 s, past the piece's 1000 ms, so the action is over before the
    // datum at 1200 could become due.
    for (int i = 0; i < 8; ++i) Step(0.1f);
    EXPECT_FALSE(role_->IsPlayingAction());
    EXPECT_EQ(audio_->played, Played({3, 2, 1}));
    // The action has ended; the role stays busy until something frees it.
    EXPECT_FALSE(role_->IsFree());

    audio_->played.clear();
    Play(MakeAction(11, {{1000, {Sound(300, 1), Sound(100, 2)}}}), 1);
    // One step of 500 ms makes both data due at once. Sorted by delay they would come out as 2, 1;
    // list order gives 1, 2.
    Step(0.5f);
    EXPECT_EQ(audio_->played, Played({1, 2}));
}

TEST_F(QXFAIRoleTimelineTest, PiecesEndByDurationAndTheNextStartsFromZeroInTheNextStep) {
    auto action = MakeAction(12, {{0, {Sound(0, 1), Sound(10, 2)}},
                                  {100, {Sound(0, 3)}},
                                  {100, {Sound(50, 4)}},
                                  {100, {Sound(0, 5)}}});
    // A piece of duration 0 ends in the step that starts it; the next piece's data wait a step.
    Play(action, 3);
    // Sound 2, due at 10 ms, is lost because its piece lasts 0 ms.
    EXPECT_EQ(audio_->played, Played({1}));
    EXPECT_EQ(role_->pieceIndex(), 1);
    // Even a step of no time is enough to fire the delay-0 data of the piece that is now current.
    Step(0.0f);
    EXPECT_EQ(audio_->played, Played({1, 3}));
    // A step across a piece's end drops the time beyond it.
    Step(0.2f);
    EXPECT_EQ(role_->pieceIndex(), 2);
    // Piece 1 ended 100 ms into the 200 ms step. Had the other 100 ms carried over, sound 4 with
    // its delay of 50 would be due by now; counted from zero, the piece is only at 40 ms.
    Step(0.04f);
    EXPECT_EQ(audio_->played, Played({1, 3}));
    Step(0.02f);
    EXPECT_EQ(audio_->played, Played({1, 3, 4}));
    Step(0.1f);
    // Only pieceSize pieces play.
    EXPECT_FALSE(role_->IsPlayingAction());
    Step(0.1f);
    EXPECT_EQ(audio_->played, Played({1, 3, 4}));

    // More pieces than the action holds: it plays what there is.
    testing::LogCapture log;
    audio_->played.clear();
    Play(MakeAction(13, {{0, {Sound(0, 6)}}}), 4);
    EXPECT_EQ(audio_->played, Played({6}));
    EXPECT_FALSE(role_->IsPlayingAction());
    // The shortfall is cut to what exists, but it is also logged with both counts.
    EXPECT_NE(log.All().find("4 pieces asked of an action with 1"), std::string::npos);
}

TEST_F(QXFAIRoleTimelineTest, AnActionOfTheTableByIdAndAnIdItLacks) {
    auto tables = nettest::InstallTableFiles();
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXFAction>>>();
    items->insert_or_assign(40, MakeAction(40, {{100, {Sound(0, 9)}}}));
    msg::QXFActionDict dict(items);
    tables->Write("QXFActionDict", dict);

    // An unknown id must leave the role free. Marked busy with no action to play, it would be held
    // until the 5-second rule let it go.
    role_->ActiveAction(41, 1, nullptr, nullptr);
    EXPECT_TRUE(role_->IsFree());
    EXPECT_FALSE(role_->IsPlayingAction());
    role_->ActiveAction(40, 1, nullptr, nullptr);
    EXPECT_FALSE(role_->IsFree());
    EXPECT_EQ(audio_->played, Played({9}));
}

TEST_F(QXFAIRoleTimelineTest, ARoleBusyForMoreThanFiveSecondsIsFreedWithoutItsLinks) {
    Journal frees;
    QXFEventDelegate::onFree = [&](Ref<QXFAIRole> r, bool free) {
        // Filtered by role because the delegate is shared, and making role 5 busy below is not
        // part of what is checked.
        if (r == role_) frees.push_back(free ? "free" : "busy");
    };
    role_->AddLinkRole(units_[5].role);
    units_[5].role->SetIsFree(false);
    // The action lasts only 100 ms, so nearly all of the time counted below passes with no action
    // playing. The count follows the busy state, not the action.
    Play(MakeAction(14, {{100, {}}}), 1);
    for (int i = 0; i < 5; ++i) Step(1.0f);
    // Not a time: skipped, it neither frees the role nor spoils its count.
    Step(std::numeric_limits<float>::quiet_NaN());
    Step(-1.0f);
    EXPECT_FALSE(role_->IsFree());
    // Exactly 5 seconds is not yet too long; the extra 0.01 s below is what crosses the limit.
    EXPECT_FLOAT_EQ(role_->busyTime(), 5.0f);
    Step(0.01f);
    EXPECT_TRUE(role_->IsFree());
    // Role 5 was made busy above and the test does not free it, so this expects the link to hold
    // the role back no longer.
    EXPECT_TRUE(role_->IsAllFree());
    EXPECT_EQ(frees, Journal({"busy", "free"}));
}

TEST_F(QXFAIRoleTimelineTest, MotionCommandsPlayOnTheRolesThePieceSelects) {
    using K = QXFTargetType;
    struct Case {
        const char* name;
        std::optional<K> kind;
        std::vector<int32_t> playing;
    };
    // The target kinds pick from the piece's hit list by side: of 2, 3, 4 and 5, only 5 shares the
    // attacker's side. The attacker itself is not in that list, so "team attacker" does not
    // include role 1.
    const std::vector<Case> cases = {
        {"unset", std::nullopt, {1}},
        {"attacker", K::Attacker, {1}},
        {"target", K::Target, {3}},
        {"team attacker", K::TeamAttacker, {5}},
        {"team target", K::TeamTarget, {2, 3, 4}},
        {"fixed position", K::FixedPosition, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts every role on 502 first, so that a 501 left by the previous case is not mistaken
        // for a result of this one.
        for (auto& [id, unit] : units_) unit.role->PlayMotion(502, nullptr, false, 1, false);
        auto action = MakeAction(20, {{100, {Command(0, [&](msg::QXFMotion& m) {
                                           if (c.kind)
                                               m.set_TargetType(static_cast<int8_t>(*c.kind));
                                           m.set_Id(501);
                                       })}}});
        // The piece aims at 3 and its hit lands on the three enemies and the ally.
        Play(action, 1, Fight({{3, {2, 3, 4, 5}}}));
        std::vector<int32_t> playing;
        // The map is walked in ascending id, which is why the expected lists are written in that
        // order.
        for (auto& [id, unit] : units_)
            if (unit.role->currentMotionId() == 501) playing.push_back(id);
        EXPECT_EQ(playing, c.playing);
        EXPECT_EQ(role_->Target, units_[3].role);
        // Stays at 4 in every case, so each new action replaces the hit list instead of adding to
        // it, and the command's target kind does not narrow it.
        EXPECT_EQ(role_->HarmList.size(), 4u);
    }
}

TEST_F(QXFAIRoleTimelineTest, AMotionCommandsStateSpeedFreezeAndScale) {
    auto& enemy = units_[3];
    // Each call starts a fresh action on the acting role whose single command goes to role 3, the
    // piece's aim. Effects on the enemy carry over from one call to the next.
    auto run = [&](std::function<void(msg::QXFMotion&)> fill) {
        Play(MakeAction(21, {{100,
                              {Command(0,
                                       [&](msg::QXFMotion& m) {
                                           m.set_TargetType(
                                               static_cast<int8_t>(QXFTargetType::Target));
                                           fill(m);
                                       })}}}),
             1, Fight({{3, {3}}}));
    };
    run([](msg::QXFMotion& m) {
        // Names a state instead of an id; the role's own table turns Hurt into motion 502. Speed
        // is in thousandths, so 500 becomes 0.5.
        m.set_State(StoredMotionState(QXFMotionState::Hurt));
        m.set_Speed(500);
    });
    EXPECT_EQ(enemy.role->currentMotionId(), 502);
    EXPECT_FALSE(enemy.role->IsFree());
    EXPECT_FLOAT_EQ(enemy.animator->speed, 0.5f);
    // Freeze wins over speed.
    run([](msg::QXFMotion& m) {
        m.set_Speed(2000);
        m.set_Freeze(true);
    });
    EXPECT_FLOAT_EQ(enemy.animator->speed, 0.0f);
    // A motion the role lacks plays nothing.
    run([](msg::QXFMotion& m) { m.set_Id(999); });
    EXPECT_EQ(enemy.role->currentMotionId(), 502);

    // The scale eases toward its goal at the end of each frame and stops close to it.
    run([](msg::QXFMotion& m) { m.set_Scale(2000); });
    // The goal of 2000 means 2.0. Starting from 1, one frame of 0.05 s covers half the distance
    // and gives 1.5.
    Frames(1, 0.05f);
    const float first = enemy.root->transform().localScale().x;
    EXPECT_NEAR(first, 1.5f, 1e-4);
    Frames(40, 0.05f);
    const float settled = enemy.root->transform().localScale().x;
    // The tolerance is wide because easing stops near the goal without having to land on it. The
    // exact comparison below then shows that it really stopped.
    EXPECT_NEAR(settled, 2.0f, 0.1f);
    Frames(5, 0.05f);
    EXPECT_FLOAT_EQ(enemy.root->transform().localScale().x, settled);
}

TEST_F(QXFAIRoleTimelineTest, SpeedOnARoleWithoutAnimatorIsSkippedWithAReason) {
    auto bare = MakeRole("bare", {}, 1.0f, false);
    testing::LogCapture log;
    msg::QXFMotion m;
    m.set_Freeze(true);
    // Called directly, with no action or timeline, since this role is not in the directory.
    bare.role->ProcessQXFMotion(m);
    EXPECT_NE(log.All().find("no animation controller"), std::string::npos);
}

TEST_F(QXFAIRoleTimelineTest, GameSpeedCameraAndBufferlessDataOfADatum) {
    auto camera = std::make_shared<RecordingCamera>();
    struct Case {
        int32_t timeScale;
        float scale;
    };
    // The scale is in thousandths with a floor of 0.01, so both 0 and -3 slow the game almost to a
    // halt without stopping or reversing it.
    for (auto c : {Case{0, 0.01f}, Case{1000, 1.0f}, Case{500, 0.5f}, Case{-3, 0.01f}}) {
        auto d = std::make_shared<msg::QXFActionData>(0);
        d->set_TimeScale(c.timeScale);
        Play(MakeAction(30, {{100, {d}}}), 1);
        EXPECT_FLOAT_EQ(OrvStudioTimeScale::Scale(), c.scale) << c.timeScale;
    }
    // The time scale is global. Left at 0.01 by the last case, it would carry over into whatever
    // runs next.
    OrvStudioTimeScale::Reset();

    auto d = std::make_shared<msg::QXFActionData>(0);
    auto anim = std::make_shared<msg::QXFCameraAnimation>();
    anim->set_ShakeDuration(300);
    d->set_CameraAnim(anim);
    // Without a battle camera the datum's camera part does nothing.
    Play(MakeAction(31, {{100, {d}}}), 1);
    QXServices::Instance().Regist<IQXFBattleCamera>(camera);
    Play(MakeAction(31, {{100, {d}}}), 1);
    // A single entry for two plays: the first came before the camera was registered. It also shows
    // that firing a datum in one action does not use it up for another.
    EXPECT_EQ(camera->shakes, std::vector<int32_t>({300}));
}

TEST_F(QXFAIRoleTimelineTest, AnActionsEventRunsAtItsStartAndEndAndIsDroppedWhenReplaced) {
    Journal journal;
    auto event = [&](std::string name) {
        auto e = QXFActionEvent::Create();
        // The name is captured by value because the callback runs after this helper has returned,
        // when its parameter is gone. The journal outlives the calls and is taken by reference.
        Ext::AddActiveEvent(e, [&journal, name](Ref<IQXFAIRole>, const QXFActionArgs&) {
            journal.push_back(name + " active");
        });
        Ext::AddStopEvent(e, [&journal, name](Ref<IQXFAIRole>, const QXFActionArgs&) {
            journal.push_back(name + " stop");
        });
        return e;
    };
    Play(MakeAction(32, {{100, {}}}), 1, nullptr, event("a"));
    // The pools are shared, so only differences between counts are compared, not absolute numbers.
    const auto before = QXFActionMgr::PoolCounts();
    // Replaced: its event is dropped uncalled and the role's own copy goes back to the pools.
    Play(MakeAction(33, {{100, {}}}), 1, nullptr, event("b"));
    const auto after = QXFActionMgr::PoolCounts();
    EXPECT_EQ(after.actionsIdle, before.actionsIdle + 1);
    Step(0.1f);
    // There is no "a stop": replacing an action is not the same as ending it, and code waiting on
    // a stop event will not hear of it.
    EXPECT_EQ(journal, Journal({"a active", "b active", "b stop"}));
    // The finished copy stays until the role is given back.
    ASSERT_TRUE(role_->PlayingAction());
    role_->PoolPush();
    EXPECT_FALSE(role_->PlayingAction());
    EXPECT_EQ(QXFActionMgr::PoolCounts().actionsIdle, after.actionsIdle + 1);

    // A copy handed in stays its caller's.
    auto copy = QXFActionMgr::GetRuntimeData(MakeAction(34, {{100, {}}}), 1, nullptr);
    role_->ActiveAction(copy, 1, nullptr);
    role_->PoolPush();
    // Still having its items shows that PoolPush left this copy alone, unlike the one the role
    // made for itself.
    EXPECT_NE(copy->get_Items(), nullptr);
}

TEST_F(QXFAIRoleTimelineTest, APieceWithoutQueuedHarmHitsNoOneAndTheActionGoesOn) {
    testing::LogCapture log;
    // Harm for piece 0 only; piece 1 has none.
    auto action = MakeAction(
        35, {{100, {}}, {100, {Command(0, [](msg::QXFMotion& m) {
                             m.set_TargetType(static_cast<int8_t>(QXFTargetType::TeamTarget));
                             m.set_Id(501);
                         })}}});
    Play(action, 2, Fight({{2, {2}}}));
    EXPECT_EQ(role_->HarmList.size(), 1u);
    // Ends piece 0. The step of no time after it starts piece 1, which is when the missing harm is
    // noticed.
    Step(0.1f);
    Step(0.0f);
    EXPECT_TRUE(role_->HarmList.empty());
    // Role 2 was hit by piece 0, so a hit list left over from that piece would have played 501 on
    // it.
    EXPECT_NE(units_[2].role->currentMotionId(), 501);
    EXPECT_NE(log.All().find("no harm queued for piece 1"), std::string::npos);
    Step(0.1f);
    EXPECT_FALSE(role_->IsPlayingAction());
}

// A tank: turret on the role, facing +z.
struct Tank {
    RoleObjects unit;
    Ref<engine::GameObject> turret;
};
Tank MakeTank() {
    Tank t{MakeRole("tank", {}), engine::GameObject::Create("turret")};
    // The turret keeps its local position under the root, so the recoil can be read from
    // localPosition apart from the body's own movement.
    t.turret->transform().SetParent(&t.unit.root->transform(), false);
    // The role looks its turret up under this element, so it has to be set before Shoot; without
    // it the shot ends at once.
    t.unit.table->SetElement(QXFAIRole::kTurretElement, t.turret);
    return t;
}

TEST_F(QXFAIRoleTimelineTest, TheShotRecoilsTurretAndBodyAndFreesTheRoleAfterNineTenths) {
    auto tank = MakeTank();
    auto& role = *tank.unit.role;
    role.SetIsFree(false);
    role.Shoot();
    EXPECT_NEAR(tank.turret->transform().localPosition().z, -1.0f, 1e-5);
    // Frames of 1/80 s: the waits of 0.03 s end on whole frames only, after 0.0375 s.
    const float frame = 0.0125f;
    Frames(8, frame);
    EXPECT_NEAR(tank.unit.root->transform().position().z, -0.3f, 1e-5);
    // 70 frames make 0.875 s and the next 10 make 1.0 s, so the two checks close in on the 0.9 s
    // at which the shot frees the role.
    Frames(62, frame);
    EXPECT_FALSE(role.IsFree());
    Frames(10, frame);
    EXPECT_TRUE(role.IsFree());
    EXPECT_NEAR(tank.turret->transform().localPosition().z, 0.0f, 1e-4);
    EXPECT_NEAR(tank.unit.root->transform().position().z, 0.0f, 1e-4);

    // Disabled, it stops without freeing the role; without a turret it ends at once.
    role.SetIsFree(false);
    role.Shoot();
    // Switching the root off cancels the running shot, and switching it on again does not resume
    // it. The 1.2 s of frames that follow would be long enough for a live shot to free the role.
    tank.unit.root->SetActive(false);
    tank.unit.root->SetActive(true);
    Frames(120, 0.01f);
    EXPECT_FALSE(role.IsFree());
    role_->SetIsFree(false);
    role_->Shoot();
    Frames(120, 0.01f);
    EXPECT_FALSE(role_->IsFree());
}

TEST_F(QXFAIRoleTimelineTest, AShotCommandOverThreeEnemiesFiresThreeTimesFromTheActingRole) {
    auto tank = MakeTank();
    // On side 1 the three enemies count as the other team, and the directory entry lets the role
    // be found by its instance id.
    tank.unit.role->SetTeamId(1);
    tank.unit.role->Data()->InstanceId = 7;
    directory_->roles[7] = tank.unit.role;
    role_ = tank.unit.role;
    auto action =
        MakeAction(36, {{2000, {Command(0, [](msg::QXFMotion& m) {
                             m.set_TargetType(static_cast<int8_t>(QXFTargetType::TeamTarget));
                             m.set_Id(kShotMotionId);
                         })}}});
    // The enemies stand straight ahead, so the turn ends in its first frame.
    for (int32_t id : {2, 3, 4}) units_[id].root->transform().set_position({0, 0, 10.0f * id});
    Play(action, 1, Fight({{2, {2, 3, 4}}}));
    // Follows the deepest recoil seen at the end of any frame, since the turret has already come
    // back by the time the loop ends.
    float lowest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1, 0.05f);
        lowest = std::min(lowest, tank.turret->transform().localPosition().z);
    }
    // One shot pushes the turret back by 1, so -3 means that three shots, one per enemy, added up
    // before it recovered.
    EXPECT_NEAR(lowest, -3.0f, 1e-4);
    EXPECT_NEAR(tank.turret->transform().localPosition().z, 0.0f, 1e-4);
    // The loop covers 1.5 s, well short of the 5-second rule, so it is the shot that freed the
    // role.
    EXPECT_TRUE(role_->IsFree());
}

}  // namespace
}  // namespace qx::battle::roletest
