// The fight loader: merging the parts of a fight, the action cursor, queued and immediate skills,
// the requests as they leave, preferences, replay, clearing and relogin.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/tests/loader/LoaderFixture.h"
#include "engine/Loop.h"
#include "framework/QXSingletonHelper.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/UseSkill.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "utility/QXPrefs.h"

namespace qx::battle::loadertest {
namespace {

using Ids = std::vector<int32_t>;

// The held list is cut where the part's second action id stands, and the part is appended from
// that second action on. The part's first action is never copied, so a part with one action adds
// nothing.
TEST_F(LoaderTest, LaterPartsAreSplicedIntoTheHeldListByTheirSecondAction) {
    struct Case {
        const char* what;
        int8_t partType;
        std::initializer_list<int32_t> held, part;
        Ids after;
    };
    // In the first row the second id is 8: the held list keeps 1 to 7 and receives 8 and 9, so the
    // old 10 disappears. If the second id is not held, nothing is cut and 11 and 12 go to the end.
    // 200 does not fit int8_t and is stored as a negative number, yet it has to splice like the
    // other types.
    const Case cases[] = {
        {"more actions",
         16,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"second id not held", 16, {1, 2, 3}, {3, 11, 12}, {1, 2, 3, 11, 12}},
        {"a single action is dropped", 1, {1, 2, 3}, {4}, {1, 2, 3}},
        {"an empty part", 16, {1, 2}, {}, {1, 2}},
        {"a type above 20 splices", static_cast<int8_t>(200), {1, 2, 3}, {2, 3, 4}, {1, 2, 3, 4}},
        {"any other type splices", 7, {1, 2}, {2, 5}, {1, 2, 5}},
    };
    for (const auto& c : cases) {
        // Without this the row's first script would itself be treated as a later part of the
        // previous row's fight.
        loader.ClearAll(false);
        auto held = Script(0, c.held);
        loader.SetResponse(held);
        // Taken before the part arrives, so the pointer comparison below shows that the same list
        // object was changed in place and handed to the new script.
        const auto heldList = held->get_FightActionList();
        auto part = Script(c.partType, c.part);
        loader.SetResponse(part);
        EXPECT_EQ(loader.Response(), part) << c.what;
        EXPECT_EQ(IdsOf(part), c.after) << c.what;
        // The list of the fight's first part stays the list of the whole fight.
        EXPECT_EQ(part->get_FightActionList(), heldList) << c.what;
    }
}

TEST_F(LoaderTest, PartsThatStartOrEndAFightKeepTheirOwnList) {
    // These types are not spliced: {1, 9} stays as sent and does not become {1, 2, 3, 9}. Only the
    // list is exempt, since missing fields are still filled in.
    for (int8_t type : {int8_t{0}, int8_t{5}, int8_t{20}}) {
        loader.ClearAll(false);
        auto held = Script(0, {1, 2, 3});
        held->set_AttackerName("north");
        loader.SetResponse(held);
        auto part = Script(type, {1, 9});
        loader.SetResponse(part);
        EXPECT_EQ(IdsOf(part), (Ids{1, 9})) << int(type);
        // Completed from the held script all the same.
        EXPECT_EQ(part->get_AttackerName(), "north") << int(type);
    }
}

// With nothing held there is nothing to complete from, so fields that were not sent keep their set
// flags false.
TEST_F(LoaderTest, TheFirstPartIsHeldAsSent) {
    auto first = Script(0, {1, 2});
    loader.SetResponse(first);
    EXPECT_EQ(loader.Response(), first);
    EXPECT_FALSE(first->__isset.attackerName);
    EXPECT_FALSE(first->__isset.attackerFriend);
    EXPECT_EQ(IdsOf(first), (Ids{1, 2}));
}

TEST_F(LoaderTest, LaterPartsAreCompletedFromTheHeldScript) {
    auto held = Script(0, {1, 2});
    // One map serves both sides, as only the identity of the pointer is compared: inheriting
    // shares the map and does not copy its units.
    auto sides =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>>();
    held->set_AttackerFriend(sides);
    held->set_TargetFriend(sides);
    held->set_Fight_time(30);
    held->set_Ranking(4);
    held->set_General_id(12);
    loader.SetResponse(held);

    auto more = Script(16, {2, 3});
    // Both values differ from the held ones, to separate two rules: the fight time is overwritten
    // by the held 30, while the general id sent with the part wins over the held 12.
    more->set_Fight_time(99);
    more->set_General_id(13);
    loader.SetResponse(more);
    EXPECT_EQ(more->get_AttackerFriend(), sides);
    EXPECT_EQ(more->get_TargetFriend(), sides);
    EXPECT_EQ(more->get_Fight_time(), 30) << "the first part fixes the fight time";
    EXPECT_EQ(more->get_General_id(), 13) << "a part's own value stays";
    EXPECT_EQ(more->get_Ranking(), 4);
    // Taken whatever the held script holds: present now though never sent.
    EXPECT_TRUE(more->__isset.attackerName);
    // Taken only when the held script has it.
    EXPECT_FALSE(more->__isset.next_ranking);

    // Type 8 does not inherit the units of either side. The ranking still arrives, although it was
    // sent only with the first part, because each completed part becomes the held script for the
    // next one.
    auto ownSides = Script(8, {3, 4});
    loader.SetResponse(ownSides);
    EXPECT_FALSE(ownSides->__isset.attackerFriend);
    EXPECT_FALSE(ownSides->__isset.targetFriend);
    EXPECT_EQ(ownSides->get_Ranking(), 4);
}

TEST_F(LoaderTest, AHeldScriptWithoutActionsTakesThePartsWholeList) {
    // This script has no action list at all, so there is nothing to splice into. The part's list
    // is taken whole, including its first action, which a splice would leave out.
    auto held = std::make_shared<msg::RpgFightResponse>(0);
    loader.SetResponse(held);
    auto part = Script(16, {4, 5, 6});
    loader.SetResponse(part);
    EXPECT_EQ(IdsOf(part), (Ids{4, 5, 6}));
}

// The wave is pushed into the grid's static state whenever a script is taken, so cell ids follow
// the fight without the grid knowing the loader.
TEST_F(LoaderTest, WaveTimesSetTheGridsWave) {
    QXFBattlePosition::SetWave(1);
    auto s = Script(0, {1});
    s->set_Wave_times(3);
    loader.SetResponse(s);
    EXPECT_EQ(QXFBattlePosition::Wave(), 3);
    // A later part inherits the wave, and one of 0 reads as 1.
    loader.SetResponse(Script(16, {1, 2}));
    EXPECT_EQ(QXFBattlePosition::Wave(), 3);
    auto zero = Script(16, {2, 3});
    zero->set_Wave_times(0);
    loader.SetResponse(zero);
    EXPECT_EQ(QXFBattlePosition::Wave(), 1);
}

TEST_F(LoaderTest, ContinuationsResumeAndTheEndShowsTheResult) {
    struct Case {
        int8_t type;
        bool attached;
        std::vector<std::string> ctrlCalls, viewCalls;
        bool pause, finished;
    };
    // Types 16 and 1 continue playback: the controller is told to go on and the pause ends, but
    // only if a controller is attached. Type 20 marks the fight finished with or without one, and
    // shows the result only when there is something to show it on. Type 3 does neither and leaves
    // the pause as it was.
    const Case cases[] = {
        {16, true, {"next net"}, {"bind 0"}, false, false},
        {1, true, {"next net"}, {"bind 0"}, false, false},
        {16, false, {}, {}, true, false},
        {20, true, {"result 11"}, {"bind 0", "hide tip"}, true, true},
        {20, false, {}, {}, true, true},
        {3, true, {}, {"bind 0"}, true, false},
    };
    for (const auto& c : cases) {
        // The controller's object is only destroyed at a later loop step, and none runs here, so
        // the same controller can be attached again in the next row.
        loader.ClearAll(false);
        ctrl->calls.clear();
        view->calls.clear();
        loader.SetController({});
        // ClearAll(false) keeps the view, so it has to be detached by hand for the rows that run
        // without one.
        loader.SetUI({});
        loader.SetResponse(Script(0, {1, 2}));
        if (c.attached) Attach();
        // Paused beforehand, so a false value after the part can only come from the part resuming
        // playback.
        loader.IsPause = true;
        loader.SetResponse(Script(c.type, {2, 3}));
        EXPECT_EQ(ctrl->calls, c.ctrlCalls) << int(c.type);
        EXPECT_EQ(view->calls, c.viewCalls) << int(c.type);
        EXPECT_EQ(loader.IsPause, c.pause) << int(c.type);
        EXPECT_EQ(loader.IsFinished, c.finished) << int(c.type);
    }
}

TEST_F(LoaderTest, TheCursorWalksTheActionsByTheirIds) {
    // The results are -1 when the cursor names no action, 0 when another action follows and -2
    // when the current one is the last.
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -1);
    EXPECT_FALSE(loader.CurrentAction());
    loader.ClearAll(false);
    Attach();
    loader.SetResponse(Script(0, {1, 2, 3}));
    EXPECT_EQ(loader.ActionId(), 0);
    // Before the first read the cursor is 0, which names no action.
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -1);
    // Reading the current action is what moves the cursor from 0 to the first action, so code that
    // asks about the next action must read the current one first.
    ASSERT_TRUE(loader.CurrentAction());
    EXPECT_EQ(loader.CurrentAction()->get_Action_id(), 1);
    EXPECT_EQ(loader.ActionId(), 1);
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), 0);
    EXPECT_TRUE(loader.Next());
    EXPECT_TRUE(loader.Next());
    EXPECT_EQ(loader.ActionId(), 3);
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -2);
    // At the last action the step is refused and the cursor stays on it, so repeated calls change
    // nothing.
    EXPECT_FALSE(loader.Next());
    EXPECT_EQ(loader.ActionId(), 3);
}

// A record's action ids may reach the top of their range: the cursor stops at the last action
// there, and the end of the command skills leaves no action under it, instead of wrapping around.
TEST_F(LoaderTest, TheCursorStopsAtTheLargestActionId) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    Attach();
    auto s = Script(0, {top - 1, top});
    auto& list = *s->get_FightActionList();
    // A command skill goes in front, so collecting the command skills is what sets the cursor to
    // top - 1, just below the limit.
    list.insert(list.begin(), MakeAction(top - 2, QXFightLoader::kOpCommandSkill));
    loader.SetResponse(s);
    ASSERT_TRUE(loader.GetCmdSkillActions());
    ASSERT_TRUE(loader.CurrentAction());
    EXPECT_EQ(loader.CurrentAction()->get_Action_id(), top - 1);
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), 0);
    EXPECT_TRUE(loader.Next());
    EXPECT_EQ(loader.ActionId(), top);
    // Looking for a following action must not compute top + 1, which overflows a signed 32-bit
    // integer.
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -2);
    EXPECT_FALSE(loader.Next());
    EXPECT_EQ(loader.ActionId(), top);
    loader.RequestSkip();
    auto sent = SentDungeon();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_Action_id(), top);

    loader.ClearAll(false);
    Attach();
    auto cmds = Script(0, {});
    cmds->get_FightActionList()->push_back(MakeAction(top - 1, QXFightLoader::kOpCommandSkill));
    cmds->get_FightActionList()->push_back(MakeAction(top, QXFightLoader::kOpCommandSkill));
    // Every action here is a command skill, so moving past them leaves the cursor with no action
    // under it; the id after top cannot be represented.
    loader.SetResponse(cmds);
    auto found = loader.GetCmdSkillActions();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2u);
    EXPECT_FALSE(loader.CurrentAction()) << "nothing follows the last command skill";
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -1);
    EXPECT_FALSE(loader.Next());
    // A request names the last action there is.
    loader.RequestLastestAction();
    sent = SentDungeon();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_Action_id(), top);
}

// The cursor finds an action by its id however the held list changed since the last step:
// grown, spliced by a later part, an id changed in place; a repeated id names its first action.
TEST_F(LoaderTest, TheCursorFollowsChangesOfTheHeldList) {
    Attach();
    // Id 2 appears twice. Stepping goes by id, so after the first 2 the cursor moves on to 3 and
    // the second 2 is never current.
    auto s = Script(0, {1, 2, 2, 3});
    loader.SetResponse(s);
    // A reference into the held list, so the changes below happen behind the loader's back. It
    // stays valid across the later part because splicing changes this same list.
    auto& list = *s->get_FightActionList();
    ASSERT_TRUE(loader.CurrentAction());
    ASSERT_TRUE(loader.Next());
    EXPECT_EQ(loader.CurrentAction(), list[1]) << "the first of a repeated id";
    ASSERT_TRUE(loader.Next());
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -2);
    list.push_back(MakeAction(4));
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), 0) << "an action appended to the held list";
    // The cursor still holds 3, which no action carries any more, so it names nothing. A
    // remembered position in the list would wrongly keep finding the action.
    list[3]->set_Action_id(9);
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -1) << "the current action's id changed in place";
    list[3]->set_Action_id(3);
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), 0) << "and changed back";
    // The second id is 4, so the list is cut at the appended 4 and receives the part's 4 and 5.
    // The cursor stays at 3 and goes on into the new actions.
    loader.SetResponse(Script(1, {3, 4, 5}));
    ASSERT_TRUE(loader.Next());
    ASSERT_TRUE(loader.Next());
    EXPECT_EQ(loader.ActionId(), 5);
    EXPECT_EQ(loader.CurrentAction(), list.back()) << "spliced in by the later part";
}

TEST_F(LoaderTest, NextWaitsWhilePausedFinishedOrWithoutController) {
    struct Case {
        const char* what;
        bool pause, finished, controller;
    };
    const Case cases[] = {
        {"paused", true, false, true},
        {"finished", false, true, true},
        {"no controller", false, false, false},
    };
    for (const auto& c : cases) {
        loader.ClearAll(false);
        loader.SetResponse(Script(0, {1, 2}));
        if (c.controller) Attach();
        loader.IsPause = c.pause;
        loader.IsFinished = c.finished;
        // Puts the cursor on action 1, so the unchanged id after the refused step is a real
        // position and not the initial 0. Reading works while paused or finished; only stepping is
        // blocked.
        loader.CurrentAction();
        EXPECT_FALSE(loader.Next()) << c.what;
        EXPECT_EQ(loader.ActionId(), 1) << c.what;
    }
    // A destroyed controller counts as none.
    loader.ClearAll(false);
    loader.SetResponse(Script(0, {1, 2}));
    Attach();
    // The loader still holds its reference, but that turns false with the object, and stepping has
    // to test it each time.
    engine::DestroyImmediate(ctrlObject);
    EXPECT_FALSE(loader.Next());
}

TEST_F(LoaderTest, QueuedSkillsGoOutTogetherAtTheStepAfterTheirAction) {
    Attach();
    loader.SetResponse(Script(0, {1, 2, 3, 4, 5, 6, 7}));
    loader.CurrentAction();
    // The cursor stands on 1 after the first read, so four steps bring it to action 5.
    for (int i = 1; i < 5; ++i) ASSERT_TRUE(loader.Next());
    ASSERT_EQ(loader.ActionId(), 5);
    auto a = Button(101, 7), b = Button(102, 8);
    // The return value tells whether the button was added. Queuing the same button again is
    // refused, so one skill cannot go out twice in a request.
    EXPECT_TRUE(loader.OnSubscribeSkill(Ref<IQXFSkillUI>(a.Get())));
    EXPECT_FALSE(loader.OnSubscribeSkill(Ref<IQXFSkillUI>(a.Get()))) << "queued once";
    EXPECT_TRUE(loader.OnSubscribeSkill(Ref<IQXFSkillUI>(b.Get())));
    EXPECT_TRUE(loader.IsSubscribeSkill());
    // The end of action 5: queued during it, so they wait.
    EXPECT_TRUE(loader.Next());
    EXPECT_TRUE(SentDungeon().empty());
    // The end of action 6: both go out in queue order, and playback pauses.
    EXPECT_FALSE(loader.Next());
    auto sent = SentDungeon();
    ASSERT_EQ(sent.size(), 1u);
    const auto& r = *sent[0];
    EXPECT_EQ(r.get_ReqType(), QXFightLoader::kReqUseSkill);
    EXPECT_EQ(r.get_Action_id(), 6);
    // A request for queued skills carries false here, unlike RequestUseSkill, which sends true;
    // its skills travel in the list.
    EXPECT_FALSE(r.get_Success());
    ASSERT_TRUE(r.get_UseSkillList());
    ASSERT_EQ(r.get_UseSkillList()->size(), 2u);
    EXPECT_EQ((*r.get_UseSkillList())[0]->get_Role_instance_id(), 101);
    EXPECT_EQ((*r.get_UseSkillList())[0]->get_Skill_id(), 7);
    EXPECT_EQ((*r.get_UseSkillList())[1]->get_Role_instance_id(), 102);
    // Each button is told once that its skill was used, at the moment of sending and not when it
    // was queued.
    EXPECT_EQ(a->used, 1);
    EXPECT_EQ(b->used, 1);
    EXPECT_TRUE(loader.IsPause);
    EXPECT_FALSE(loader.IsSubscribeSkill());
    // The action of the last use is remembered; automatic skill use depends on steps that come
    // after it.
    EXPECT_EQ(loader.UseSkillActionId(), 6);
    EXPECT_EQ(loader.ActionId(), 6);
}

TEST_F(LoaderTest, QueuedSkillsWaitDuringARevivalAndCanBeCancelled) {
    Attach();
    auto s = Script(0, {1});
    // Action 2 is a revival. The skill queued during action 1 would be due at its end, so it has
    // to wait one step longer.
    s->get_FightActionList()->push_back(MakeAction(2, QXFightLoader::kOpRevive));
    s->get_FightActionList()->push_back(MakeAction(3));
    loader.SetResponse(s);
    loader.CurrentAction();
    auto a = Button(1, 1), b = Button(2, 2);
    loader.OnSubscribeSkill(Ref<IQXFSkillUI>(a.Get()));
    EXPECT_TRUE(loader.Next());  // queued during action 1
    // Queued and withdrawn within the same action: it must neither appear in the request nor have
    // its button marked as used.
    loader.OnSubscribeSkill(Ref<IQXFSkillUI>(b.Get()));
    loader.OnCancelSubscribeSkill(Ref<IQXFSkillUI>(b.Get()));
    EXPECT_TRUE(loader.Next()) << "a revival sends nothing";
    EXPECT_TRUE(SentDungeon().empty());
    // Queued skills still go out while paused.
    loader.IsPause = true;
    // A pause normally stops a step before anything happens, so the queue has to be looked at
    // before the pause is. The result is false either way; the request sent is what shows the
    // difference.
    EXPECT_FALSE(loader.Next());
    auto sent = SentDungeon();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_UseSkillList()->size(), 1u);
    EXPECT_EQ(b->used, 0);
}

TEST_F(LoaderTest, RequestsLeaveWithEveryArgumentPresent) {
    loader.SetResponse(Script(0, {1, 2, 3}));
    loader.CurrentAction();
    msg::SkillData skill(44);
    skill.set_Role_instance_id(9);
    struct Case {
        const char* what;
        std::function<void()> send;
        int8_t type;
        int32_t skillId, actionId;
        bool success;
        int32_t role;
        bool pauses;
    };
    // All but the fight end name the current action, here 1, and pause playback until the answer
    // arrives. The fight end sends action 0 and lets playback run on. Arguments a request has no
    // use for are sent as 0.
    const std::vector<Case> cases = {
        {"more actions", [&] { loader.RequestLastestAction(); }, 16, 0, 1, true, 0, true},
        {"a skill now", [&] { loader.RequestUseSkill(skill); }, 10, 44, 1, true, 9, true},
        {"skip", [&] { loader.RequestSkip(); }, 20, 0, 1, true, 0, true},
        {"fight end", [&] { loader.RequestFightEnd(); }, 11, 0, 0, true, 0, false},
    };
    for (const auto& c : cases) {
        // Cleared for each row, since the pause left by the previous request would hide one that
        // fails to pause.
        loader.IsPause = false;
        c.send();
        // Reading the sent requests also empties the record, so each row sees only its own
        // request.
        auto sent = SentDungeon();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        const auto& r = *sent[0];
        EXPECT_EQ(r.get_ReqType(), c.type) << c.what;
        EXPECT_EQ(r.get_Skill_id(), c.skillId) << c.what;
        EXPECT_EQ(r.get_Action_id(), c.actionId) << c.what;
        EXPECT_EQ(r.get_Success(), c.success) << c.what;
        EXPECT_EQ(r.get_Role_instance_id(), c.role) << c.what;
        // The values alone would not show this: a zero that was never set reads the same as one
        // that was, but only the latter is marked as present in the message.
        EXPECT_TRUE(r.__isset.skill_id && r.__isset.action_id && r.__isset.wave_times &&
                    r.__isset.success && r.__isset.role_instance_id)
            << c.what;
        // A single skill travels in the request's own fields, so the list must be absent and not
        // merely empty.
        EXPECT_FALSE(r.__isset.useSkillList) << c.what;
        EXPECT_EQ(loader.IsPause, c.pauses) << c.what;
    }
}

TEST_F(LoaderTest, CommandSkillsAreCollectedAndTheCursorMovesPastThem) {
    Attach();
    EXPECT_FALSE(loader.GetCmdSkillActions());
    auto s = Script(0, {});
    // Operation 8 marks a command skill here. They need not stand together: 1 and 3 are collected
    // across the ordinary action 2.
    for (auto [id, op] : std::vector<std::pair<int, int8_t>>{{1, 8}, {2, 1}, {3, 8}, {4, 1}})
        s->get_FightActionList()->push_back(MakeAction(id, op));
    loader.SetResponse(s);
    view->calls.clear();
    auto cmds = loader.GetCmdSkillActions();
    ASSERT_TRUE(cmds);
    ASSERT_EQ(cmds->size(), 2u);
    EXPECT_EQ((*cmds)[0]->get_Action_id(), 1);
    EXPECT_EQ((*cmds)[1]->get_Action_id(), 3);
    // The cursor goes to the id after the last command skill, 3 + 1. The ordinary action 2 lies
    // before that point and is passed over as well.
    EXPECT_EQ(loader.ActionId(), 4);
    EXPECT_EQ(view->calls, std::vector<std::string>{"complement"});
    loader.SetResponse(Script(0, {1, 2}));
    // A fight without command skills gives an empty pointer, not an empty list, so callers must
    // test it before use.
    EXPECT_FALSE(loader.GetCmdSkillActions());
}

TEST_F(LoaderTest, AttackerUnitsAreFoundByTheirRoleInstanceId) {
    EXPECT_FALSE(loader.GetAttackerDataResponse(5));
    auto s = Script(0, {1});
    auto sides =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>>();
    // Two units share role instance 5. The image holds the grid number, so the result tells which
    // of the two was returned.
    for (auto [grid, id] : std::vector<std::pair<int, int>>{{3, 7}, {1, 5}, {2, 5}}) {
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        unit->set_Role_instance_id(id);
        unit->set_Image(grid);
        sides->insert_or_assign(grid, unit);
    }
    s->set_AttackerFriend(sides);
    loader.SetResponse(s);
    auto found = loader.GetAttackerDataResponse(5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get_Image(), 1) << "the first in map order";
    EXPECT_FALSE(loader.GetAttackerDataResponse(8));
}

TEST_F(LoaderTest, PreferencesReadTheirDefaultsAndStoreWhatIsSet) {
    // Read with nothing stored, so these are the defaults. Automatic skill use also depends on the
    // held script and is off while there is none.
    EXPECT_TRUE(loader.IsFaster());
    EXPECT_FALSE(loader.IsHideSolider());
    EXPECT_FALSE(loader.IsShowFightLog());
    EXPECT_FALSE(loader.IsCloseSkillUIAnimation());
    EXPECT_FALSE(loader.UserAutoUseSkill()) << "no script";

    Attach();
    loader.SetIsFaster(false);
    loader.SetIsHideSolider(true);
    loader.SetIsShowFightLog(true);
    loader.SetIsCloseSkillUIAnimation(true);
    struct Stored {
        const char* key;
        int32_t value;
    };
    // Two keys store the opposite of their property: faster off is written as 1, and hiding as 0.
    // Anyone reading or writing these keys directly has to invert them.
    for (const auto& s : {Stored{"PP_IsFaster", 1}, Stored{"PP_CreateSolider", 0},
                          Stored{"PP_IsShowFightLog", 1}, Stored{"PP_IsCloseSkillUIAnimation", 1}})
        EXPECT_EQ(utility::Prefs::GetInt(s.key, -7), s.value) << s.key;
    EXPECT_EQ(view->calls.back(), "log on");

    // A new loader reads them back.
    QXSingletonHelper::SingletonReset();
    EXPECT_FALSE(loader.IsFaster());
    EXPECT_TRUE(loader.IsHideSolider());
    EXPECT_TRUE(loader.IsShowFightLog());
    EXPECT_TRUE(loader.IsCloseSkillUIAnimation());
}

TEST_F(LoaderTest, TheSpeedFactorComesFromTheConstantsAndIsNeverBelowOne) {
    // Factors are in thousandths, normal speed first and faster second. 800 would be 0.8 and is
    // raised to 1; 1500 gives 1.5.
    Consts().IntList(QXFightLoader::kSpeedFactors, {800, 1500}).Use();
    loader.SetIsFaster(false);
    EXPECT_FLOAT_EQ(loader.GetFactor(), 1.0f);
    // The factor is also handed to the shared time scale, so effects run at the same speed as the
    // fight.
    EXPECT_FLOAT_EQ(OrvStudioTimeScale::Factor(), 1.0f);
    loader.SetIsFaster(true);
    EXPECT_FLOAT_EQ(loader.GetFactor(), 1.5f);
    EXPECT_FLOAT_EQ(OrvStudioTimeScale::Factor(), 1.5f);
    // The constants no longer hold the list. The faster setting is still on, but without a value
    // to use the factor falls back to 1.
    Consts().Use();
    EXPECT_FLOAT_EQ(loader.GetFactor(), 1.0f);
}

TEST_F(LoaderTest, AutomaticSkillUseBelongsToTheUserAndNeverToAReplay) {
    QXUserInfo::GameUserId() = 321;
    // The user id is part of the key, so accounts on one device keep separate choices.
    const std::string key = "PP_UserAutoUseSkill_321";
    auto s = Script(0, {1, 2});
    loader.SetResponse(s);
    loader.SetUserAutoUseSkill(true);
    EXPECT_EQ(utility::Prefs::GetInt(key, -7), 1);
    EXPECT_TRUE(loader.UserAutoUseSkill());
    // The view is asked to press a skill at every step after the last use.
    Attach();
    loader.CurrentAction();
    // Drops the calls made while attaching and reading, so only what the step itself asks of the
    // view remains.
    view->calls.clear();
    loader.Next();
    EXPECT_EQ(view->calls, std::vector<std::string>{"auto skill"});

    struct Case {
        const char* what;
        int8_t respType;
        int8_t autoUse;
    };
    for (const auto& c :
         {Case{"replay", 5, 0}, Case{"replay part", 6, 0}, Case{"forbidden", 0, 2}}) {
        // Stored as on, so a false result can only come from the script. The same 1 must still be
        // there after the setter, which has to return before it writes.
        utility::Prefs::SetInt(key, 1);
        loader.ClearAll(false);
        auto script = Script(c.respType, {1});
        script->set_Auto_use_skill(c.autoUse);
        loader.SetResponse(script);
        EXPECT_FALSE(loader.UserAutoUseSkill()) << c.what;
        loader.SetUserAutoUseSkill(false);
        EXPECT_EQ(utility::Prefs::GetInt(key, -7), 1) << c.what << ": nothing written";
    }
    // Turned off in a new fight before anything read it: the stored choice still changes, though
    // the forgotten cache already reads false.
    utility::Prefs::SetInt(key, 1);
    // Drops the value cached for the previous fight. A setter that compared the new value with the
    // cache would see no change here and skip the write.
    loader.ClearAll(false);
    loader.SetResponse(Script(0, {1}));
    loader.SetUserAutoUseSkill(false);
    EXPECT_EQ(utility::Prefs::GetInt(key, -7), 0);
    EXPECT_FALSE(loader.UserAutoUseSkill());
    // Read again for every fight: another user's choice is not carried over.
    loader.ClearAll(false);
    QXUserInfo::GameUserId() = 322;
    loader.SetResponse(Script(0, {1}));
    EXPECT_FALSE(loader.UserAutoUseSkill());
}

TEST_F(LoaderTest, ClearingWithResetKeepsTheFightAndWithoutDropsIt) {
    Consts().IntList(QXFightLoader::kCameraPresetTexts, {501}).Text(501, R"({"Radius": 1})").Use();
    Attach();
    auto s = Script(0, {1, 2, 3});
    loader.SetResponse(s);
    loader.CurrentAction();
    loader.Next();
    // Every piece of playback state is set first, so that the checks after the reset prove it was
    // cleared and not merely untouched.
    loader.IsPause = loader.IsFinished = loader.IsFighting = true;
    loader.TempResponse = Script(11, {});
    auto button = Button(1, 1);
    loader.OnSubscribeSkill(Ref<IQXFSkillUI>(button.Get()));
    const auto preset = loader.GetCameraData(1);
    ASSERT_TRUE(preset);

    // Resetting returns playback to the start of the same fight: cursor, flags, waiting response
    // and queue are cleared and the roles removed. The script, the controller and the presets
    // stay, since the same fight will run again.
    loader.ClearAll(true);
    EXPECT_EQ(roster->removed, 1);
    EXPECT_EQ(loader.ActionId(), 0);
    EXPECT_FALSE(loader.IsPause || loader.IsFinished || loader.IsFighting);
    EXPECT_FALSE(loader.TempResponse);
    EXPECT_FALSE(loader.IsSubscribeSkill());
    EXPECT_EQ(loader.Response(), s);
    EXPECT_TRUE(loader.Controller());
    EXPECT_EQ(loader.GetCameraData(1), preset) << "the same preset object";

    // Without the reset the fight itself goes: script, controller and presets. The view outlives
    // fights and has to be removed separately.
    loader.ClearAll(false);
    EXPECT_FALSE(loader.Response());
    EXPECT_FALSE(loader.Controller());
    EXPECT_FALSE(loader.HasCameraPresets());
    EXPECT_TRUE(loader.UI()) << "the view stays";
    // Destruction is deferred to the next loop step, so the controller's object may still exist
    // right after ClearAll returns.
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(ctrlObject) << "the controller's object is destroyed";
}

TEST_F(LoaderTest, ReplayRestartsTheHeldFightOnAShownWorld) {
    Attach();
    auto s = Script(0, {1, 2});
    loader.SetResponse(s);
    loader.CurrentAction();
    loader.Next();
    auto root = QXFWorldRoot::Root();
    // Hidden to show that the replay makes the world root visible again itself; otherwise it would
    // play unseen.
    root->gameObject().SetActive(false);
    view->calls.clear();
    loader.Replay();
    EXPECT_EQ(loader.Response(), s);
    // The held script is marked as a replay in place, not copied. From then on automatic skill use
    // is off for this script object.
    EXPECT_EQ(s->get_RespType(), 5);
    EXPECT_TRUE(loader.IsReplay());
    EXPECT_EQ(loader.ActionId(), 0);
    EXPECT_TRUE(root->gameObject().activeSelf());
    EXPECT_EQ(view->calls, std::vector<std::string>{"bind 5"});
    EXPECT_EQ(roster->removed, 1);
}

TEST_F(LoaderTest, ARelogindropsTheFightAndThePreviousAccountsChoices) {
    Attach();
    loader.SetResponse(Script(0, {1, 2}));
    // This read also caches the choice. The store is changed behind it below, and only the reset
    // makes the loader read it again.
    EXPECT_TRUE(loader.IsFaster());
    loader.IsFighting = true;
    // The next account chose normal speed on this device.
    utility::Prefs::SetInt(QXFightLoader::PP_IsFaster, 1);
    QXSingletonHelper::SingletonReset();
    EXPECT_FALSE(loader.Response());
    EXPECT_FALSE(loader.IsFighting);
    EXPECT_FALSE(loader.Controller());
    // Unlike ClearAll(false), a relogin lets go of the view too, since it belongs to the previous
    // account's session.
    EXPECT_FALSE(loader.UI());
    EXPECT_FALSE(loader.IsFaster());
    EXPECT_EQ(roster->removed, 1);
}

TEST_F(LoaderTest, ASoftRestartsNewLoaderServesTheSameRoster) {
    Attach();
    // The old loader's address may come back for the new one, so its end is what is checked.
    std::weak_ptr<QXFightLoader> released = QXFightLoader::InstancePtr();
    QXSingletonHelper::Release();
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(QXFightLoader::HasInstance());
    // Asking for the instance creates a new loader. The test goes on through this reference, as
    // the old object no longer exists.
    auto& fresh = QXFightLoader::Instance();
    // The roster is kept outside the loader instance, so releasing the loader does not lose it and
    // nobody has to register it again. The count below shows that the new loader really uses it.
    EXPECT_EQ(QXFightLoader::RoleRoster(), roster);
    fresh.ClearAll(false);
    EXPECT_EQ(roster->removed, 1);
}

TEST_F(LoaderTest, TheViewGetsTheHeldScriptWhenItArrives) {
    // View and script may come in either order, and a view set while nothing is held must not be
    // bound to an empty script.
    loader.SetUI(Ref<IQXFightView>(view.Get()));
    EXPECT_TRUE(view->calls.empty()) << "nothing held yet";
    loader.SetResponse(Script(0, {1}));
    // Handing over the view again binds it to the script now held; this is how a view that opens
    // in the middle of a fight catches up.
    loader.SetUI(Ref<IQXFightView>(view.Get()));
    EXPECT_EQ(view->calls, std::vector<std::string>{"bind 0"});
}

TEST_F(LoaderTest, GuidedFightsAreThoseOfTheConstantList) {
    // Every missing piece counts as guided: without a script or without the constant list the
    // answer is true. Only a list that exists and lacks the script's general, as {11} lacks 12,
    // gives false.
    EXPECT_TRUE(loader.IsContainGuide()) << "no script";
    auto s = Script(0, {1});
    s->set_General_id(12);
    loader.SetResponse(s);
    EXPECT_TRUE(loader.IsContainGuide()) << "no list";
    // The constants change while the same script stays held and the answer follows, so the list is
    // read at each call and not stored with the fight.
    Consts().IntList(QXFightLoader::kGuidedFightGenerals, {11, 12}).Use();
    EXPECT_TRUE(loader.IsContainGuide());
    Consts().IntList(QXFightLoader::kGuidedFightGenerals, {11}).Use();
    EXPECT_FALSE(loader.IsContainGuide());
}

}  // namespace
}  // namespace qx::battle::loadertest
