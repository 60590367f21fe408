// The bandit hunt: merging the server's partial leader and task records, the row order and the
// box's fill; the hunt screen on decoded answers over a fixed frame clock (ticks, countdowns,
// merges reaching the open challenge screens); the challenge screens' states; the dispatch
// screen's detail, moves, one-key choice, dispatch and finishing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/board/ChildChessGameView.h"
#include "features/heirs/hunt/ChildHookChallenge.h"
#include "features/heirs/hunt/ChildHookDispatchView.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "features/heirs/hunt/HuntRules.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/QX8_ChildrenBanditRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/HeirsWorld.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/UIRoot.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
// Send routes each hand-built answer under this message id, so the screens take it in through the
// same routing as any other answer.
constexpr int16_t kBanditAnswer = 580;

// Builds a full task record. The icon is 900 + id, so task 2 carries 902, which lets a test tell a
// kept icon from one a merge overwrote. The remaining time is in seconds.
TaskRecord Task(int32_t id, int8_t state, int32_t left, int32_t trait = 0) {
    auto t = std::make_shared<msg::ChildrenTask>(id, 900 + id);
    t->set_Task_name("Task " + std::to_string(id));
    t->set_State(state);
    t->set_Consume_sencond(left);
    t->set_Trait(trait);
    return t;
}

// A null record becomes -1 instead of being skipped or dereferenced, so a stray null in a list
// shows up as a plain mismatch in the comparison.
std::vector<int32_t> Ids(const TaskList& list) {
    std::vector<int32_t> ids;
    for (const auto& t : list) ids.push_back(t ? t->get_Task_id() : -1);
    return ids;
}

// The name holds "[b]" on purpose: a screen that strips or escapes markup would fail the text
// checks. The required level of 10 equals the player level set in SetUp, and the quick state and
// count start at 0 and 2.
LeaderRecord Leader(int32_t id, int32_t hangUp, int32_t all) {
    auto l = std::make_shared<msg::ChildrenKillBandit>(id);
    l->set_Dungeon_general_name(std::string("Gang [b]") + std::to_string(id));
    l->set_Leader_name(std::string("Chief"));
    l->set_HangUpSecond(hangUp);
    l->set_AllSecond(all);
    l->set_Required_level(10);
    l->set_FastKillNum(2);
    l->set_FastKillState(0);
    return l;
}

// ---- rules

TEST(HuntRulesTest, TheLeaderMergeCopiesOnlyTheSetFieldsAndTheHangUpLimit) {
    // The known record has an icon and a hang-up time that the fresh one does not carry. Both must
    // survive the merge, while the fresh record's id, count and limit replace the old ones.
    auto known = Leader(1, 100, 1000);
    known->set_Leader_icon(55);
    msg::ChildrenKillBandit fresh(2);
    // Zero is a real value here. A merge that took 0 for "not set" would leave the count at 2.
    fresh.set_FastKillNum(0);
    fresh.set_AllSecond(5000);
    MergeLeader(*known, fresh);
    EXPECT_EQ(known->get_Dungeon_general_id(), 2) << "the id is always taken";
    EXPECT_EQ(known->get_FastKillNum(), 0);
    EXPECT_EQ(known->get_AllSecond(), 5000) << "a set hang-up limit is merged too";
    EXPECT_EQ(known->get_HangUpSecond(), 100);
    EXPECT_EQ(known->get_Leader_icon(), 55);
    EXPECT_EQ(known->get_Dungeon_general_name().value_or(""), "Gang [b]1");
    // This record carries nothing but its id, so the limit of 5000 from the first merge has to
    // stay. Overwriting it with a default 0 would empty the box.
    msg::ChildrenKillBandit bare(3);
    MergeLeader(*known, bare);
    EXPECT_EQ(known->get_AllSecond(), 5000) << "an unset limit leaves it";
}

// A refresh keeps the running, done and claimed tasks, drops the offered ones and appends the new
// list: from 1 offered, 2, 3 and 4 with 9 and 10 arriving, the result is 2, 3, 4, 9, 10. With kind
// 5 nothing is dropped: 2 merges into its known entries and only 10 is appended.
TEST(HuntRulesTest, TaskListsMergeByKind) {
    struct Case {
        const char* what;
        int8_t kind;
        std::vector<int32_t> ids;
    };
    for (const Case& c :
         {Case{"refresh drops the offered ones and appends", kRespRefreshList, {2, 3, 4, 9, 10}},
          Case{"other kinds merge by id and append the new", 5, {1, 2, 3, 4, 2, 10}}}) {
        // Task 2 stands in the list twice for the merge by id, where both entries must stay and no
        // third may be added.
        TaskList known = {Task(1, kTaskOffered, 5), Task(2, kTaskRunning, 50),
                          Task(3, kTaskDone, 0), Task(4, kTaskClaimed, 0),
                          Task(2, kTaskRunning, 50)};
        // The refresh case expects each id once, so the duplicate is taken off again before
        // merging.
        if (c.kind == kRespRefreshList) known.pop_back();
        TaskList fresh = {
            c.kind == kRespRefreshList ? Task(9, kTaskOffered, 5) : Task(2, kTaskDone, 0),
            Task(10, kTaskOffered, 7)};
        MergeTasks(known, c.kind, fresh);
        EXPECT_EQ(Ids(known), c.ids) << c.what;
    }
    // A partial task changes only what it carries, in every known task of its id.
    TaskList known = {Task(2, kTaskRunning, 50), Task(2, kTaskRunning, 50)};
    // Only the first of the two entries gets a button text. The partial task below has none, so
    // the text has to be there after the merge.
    known[0]->set_Button(std::string("Hurry"));
    // The icon 4242 differs from the 902 of the known tasks, so copying it would be noticed. State
    // is the one field set explicitly, which is why the 50 seconds must stay although the task is
    // now done.
    auto partial = std::make_shared<msg::ChildrenTask>(2, 4242);
    partial->set_State(kTaskDone);
    MergeTasks(known, 5, {partial});
    for (const auto& t : known) {
        EXPECT_EQ(t->get_State(), kTaskDone);
        EXPECT_EQ(t->get_Consume_sencond(), 50);
        EXPECT_EQ(t->get_Icon(), 902) << "the icon is never copied";
    }
    EXPECT_EQ(known[0]->get_Button().value_or(""), "Hurry");
}

// Offered, claimed and null entries are left out. Running tasks come before done ones, and among
// the running the longest time left comes first: 4 with 300, then 2 and 6 with 30 each, then the
// done 1. The tie between 2 and 6 keeps their order in the list.
TEST(HuntRulesTest, HuntRowsAreRunningAndDoneByStateThenTimeLeft) {
    const TaskList list = {Task(1, kTaskDone, 0),
                           Task(2, kTaskRunning, 30),
                           Task(3, kTaskOffered, 90),
                           Task(4, kTaskRunning, 300),
                           Task(5, kTaskClaimed, 0),
                           Task(6, kTaskRunning, 30),
                           nullptr};
    EXPECT_EQ(Ids(HuntRows(list)), (std::vector<int32_t>{4, 2, 6, 1}));
    EXPECT_TRUE(HuntRows({}).empty());
}

TEST(HuntRulesTest, TheBoxFillsAboveEachThreshold) {
    struct Case {
        int32_t h;
        int level;
    };
    // Both thresholds are exclusive: exactly 3600 is still level 0 and 3601 is level 1, exactly
    // 14400 is still level 1 and 14401 is level 2.
    for (const Case& c : {Case{0, 0}, Case{3600, 0}, Case{3601, 1}, Case{14400, 1}, Case{14401, 2}})
        EXPECT_EQ(BoxLevel(c.h, 3600, 14400), c.level) << c.h;
    EXPECT_FLOAT_EQ(HangUpFill(50, 100), 0.5f);
    // 500 of 100 would be a fill of 5, so the result has to be capped at 1 for the slider.
    EXPECT_FLOAT_EQ(HangUpFill(500, 100), 1.f);
    EXPECT_FLOAT_EQ(HangUpFill(50, 0), 0.f) << "no limit: an empty box, no division by 0";
}

// ---- screens

class FakeFormationOpener : public IFormationPanelOpener {
  public:
    // Setups are kept in the order they were opened. No panel appears, so a test calls a setup's
    // onSend itself to play the player's confirmation.
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// A request reduced to the parts the tests compare. Equality covers the children in order, so the
// same children sent from other slots count as a different request.
struct BanditSent {
    int8_t kind;
    int32_t id;
    std::vector<int32_t> children;
    bool operator==(const BanditSent&) const = default;
};
// GoogleTest prints a failed comparison through this operator. The kind is cast to int because an
// int8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& o, const BanditSent& s) {
    o << "{233 kind " << int(s.kind) << " id " << s.id << " children";
    for (int32_t c : s.children) o << " " << c;
    return o << "}";
}

// Opens the real hunt screens on content templates, feeds them answers built in the test and reads
// back the requests they send. The player starts at level 10 with an empty request queue.
class HuntScreenTest : public HeirsFixture {
  protected:
    // The base SetUp has to run first because it provides the loader used right after. The
    // templates must be registered before a test opens a screen that needs them.
    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id : {ChildHookView::SceneId, ChildHookChallengeView::SceneId,
                           ChildHookQuikChallengeView::SceneId, ChildHookDispatchView::SceneId,
                           ItemData6::TemplateId, ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate, 9999998})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(ChildHookChildItem::kCardTemplate, kRecordingCardTemplate);
        opener_ = std::make_shared<FakeFormationOpener>();
        // The screens reach the formation panel through the service registry, so the fake has to
        // be registered before one of them asks for it. The fixture keeps its own reference to
        // read what was opened.
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        Level(10);
        // Tests compare the whole request queue, so anything queued during the setup has to go, or
        // the first comparison would see it.
        feed::DropRequests();
    }
    // Changes the player's level as an attribute update would. A screen that is already open may
    // need a new Init before its level check is looked at, as the challenge test does.
    static void Level(int32_t level) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(3));
        r->set_Attribute_value(level);
        PlayerMgr::Instance().Update(3, r, true);
    }
    // Empties the request queue and returns its bandit requests in sending order. Requests of
    // other types are taken out and dropped too, so a second call sees only what was sent since
    // the first. A request without a child list yields an empty vector, which equals the {} in the
    // expectations.
    static std::vector<BanditSent> BanditRequests() {
        std::vector<BanditSent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenBanditRequest>(rw->request))
                out.push_back(
                    {r->get_ReqType(), r->get_Id(),
                     r->get_Children_ids() ? *r->get_Children_ids() : std::vector<int32_t>{}});
        return out;
    }
    static msg::QX8_ChildrenBanditResponse Answer(int8_t kind) {
        return msg::QX8_ChildrenBanditResponse(kind);
    }
    // The frames run with the routing give the screens time to show the answer before the test
    // reads them.
    static void Send(const msg::QX8_ChildrenBanditResponse& r, int frames = 3) {
        Route(kBanditAnswer, r, frames);
    }
    // The frame clock runs at 30 frames a second, and the half rounds to the nearest whole frame:
    // 2.1 seconds become 63 frames and 0.15 seconds become 5.
    static void Seconds(float s) { Frames(static_cast<int>(s * 30 + 0.5f)); }
    // Opens the hunt screen and answers its first request. The queue must be empty beforehand,
    // because the opening request has to be the only one in it; the check also consumes that
    // request. With a null leader the answer carries tasks alone. Fatal assertions need a void
    // function, so callers check the returned view again themselves.
    Ref<ChildHookView> OpenHunt(const LeaderRecord& leader, const TaskList& tasks) {
        auto view = Open<ChildHookView>(ChildHookView::SceneId);
        EXPECT_TRUE(view);
        EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditOpen, 0, {}}}))
            << "the screen asks for its data when it wakes";
        auto r = Answer(kBanditOpen);
        if (leader) r.set_ChildrenKillBandit(leader);
        r.set_ChildrenTask(std::make_shared<std::vector<TaskRecord>>(tasks));
        Send(r);
        return view;
    }
    // Counts only rows that are active and hold a record, in display order, so row objects left
    // over from a longer list do not show up in the result.
    std::vector<int32_t> RowIds(ChildHookView& v) {
        std::vector<int32_t> ids;
        for (const auto& row : v.childHookDispatchItems)
            if (row && row->gameObject().activeSelf() && row->Resp)
                ids.push_back(row->Resp->get_Task_id());
        return ids;
    }
    std::shared_ptr<FakeFormationOpener> opener_;
};

TEST_F(HuntScreenTest, TheFirstAnswerShowsTheLeaderTheBoxAndTheRunningTasks) {
    // Of the four tasks the offered one is not listed. The two running ones come with 4000 seconds
    // before 30, and the done one is last.
    auto view =
        OpenHunt(Leader(7, 3600, 20000), {Task(1, kTaskOffered, 90), Task(2, kTaskRunning, 30),
                                          Task(3, kTaskDone, 0), Task(4, kTaskRunning, 4000)});
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_EQ(Text(t, ChildHookView::kLeaderName), "Gang [b]7") << "the tables' markup kept";
    EXPECT_EQ(RowIds(*view), (std::vector<int32_t>{4, 2, 3}));
    EXPECT_TRUE(Shown(t, ChildHookView::kTaskGroup));
    EXPECT_TRUE(view->HangUpTicking());
    EXPECT_TRUE(view->TaskTicking());
    // The first tick ran at once: 3600 shown (not above 3600, the empty box), then counted on.
    EXPECT_EQ(Text(t, ChildHookView::kHangUpTime).substr(0, 5), "01:00");
    EXPECT_EQ(view->imgId, 9730020);
    // This is 32 frames, just past one second. The hang-up time has then gone beyond 3600, so the
    // picture moves from the empty box to the next one, while the limit of 20000 is still far off
    // and the full mark stays hidden.
    Seconds(1.05f);
    EXPECT_EQ(view->imgId, 9730021) << "above the low threshold";
    EXPECT_FALSE(Shown(t, ChildHookView::kFullMark));
}

// Follows one icon from its drop to the box, then drops a second one to see that the landed icon
// is taken from the pool.
TEST_F(HuntScreenTest, LootEasesIntoTheBoxAndItsIconIsReused) {
    auto view = OpenHunt(Leader(7, 3600, 20000), {});
    ASSERT_TRUE(view && view->boxNode);
    const engine::Vector3 box = view->boxNode->position();
    const engine::Vector3 start{box.x - 1.f, box.y - 1.f, box.z};
    // Only x and y count for the distance; depth has no part in whether the icon reached the box.
    const auto gap = [&](const engine::Transform& tr) {
        const auto p = tr.position();
        return std::hypot(p.x - box.x, p.y - box.y);
    };
    view->OnDropItem(start);
    auto parent = view->RefData()->GetEngineElementTransform(ChildHookView::kLootParent);
    ASSERT_TRUE(parent);
    ASSERT_GT(parent->childCount(), 0);
    // The newest icon is the parent's last child. Holding the object lets the test follow it after
    // it has landed and gone back to the pool.
    auto icon = Ref<engine::GameObject>(&parent->GetChild(parent->childCount() - 1)->gameObject());
    const float first = gap(icon->transform());
    // Five frames run here. An icon moving at constant speed would have less than 0.55 of its way
    // left by then, so the check below separates the easing from a straight flight.
    Seconds(0.15f);
    // Easing in: at half the flight less than half the way is covered.
    EXPECT_GT(gap(icon->transform()), first * 0.55f);
    Seconds(0.6f);
    EXPECT_LT(gap(icon->transform()), 0.01f) << "the icon lands on the box";
    ASSERT_EQ(view->lootPool.size(), 1u) << "a landed icon goes back to the pool";
    // The child count is taken after the landing. If the second drop made a new object the count
    // would grow, and if it left the landed one alone the pool would still hold it.
    const int before = parent->childCount();
    view->OnDropItem(start);
    EXPECT_EQ(parent->childCount(), before) << "the pooled icon flies again";
    EXPECT_TRUE(view->lootPool.empty());
}

TEST_F(HuntScreenTest, TheBackdropShowsOnceALeaderNamesIt) {
    // The screen is opened without OpenHunt, since that would answer at once and the state before
    // the first answer could not be seen.
    auto view = Open<ChildHookView>(ChildHookView::SceneId);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_FALSE(Shown(t, ChildHookView::kBackground)) << "no empty picture before the answer";
    // Leader sets no backdrop, so this answer fills the screen but names no picture. The backdrop
    // may not appear just because a leader arrived.
    auto bare = Leader(7, 0, 100);
    auto r = Answer(kBanditOpen);
    r.set_ChildrenKillBandit(bare);
    Send(r);
    EXPECT_FALSE(Shown(t, ChildHookView::kBackground)) << "a leader without a backdrop";
    auto named = Answer(kBanditOpen);
    // A partial record of the same leader with just the backdrop set. Merging it must be enough to
    // bring the picture up.
    auto with = std::make_shared<msg::ChildrenKillBandit>(7);
    with->set_Back_icon(97310);
    named.set_ChildrenKillBandit(with);
    Send(named);
    EXPECT_TRUE(Shown(t, ChildHookView::kBackground));
}

TEST_F(HuntScreenTest, LootStartsScatteredAroundTheFighter) {
    auto view = OpenHunt(Leader(7, 3600, 20000), {});
    ASSERT_TRUE(view && view->boxNode);
    // The depth is taken from the box, so the start differs from it only in x and y.
    const engine::Vector3 start{-100.f, -150.f, view->boxNode->position().z};
    auto parent = view->RefData()->GetEngineElementTransform(ChildHookView::kLootParent);
    ASSERT_TRUE(parent);
    std::vector<float> gaps;
    // No frame runs between the drops. No icon lands and returns to the pool meanwhile, so each
    // drop's new icon is the last child and still stands at its scattered start.
    for (int i = 0; i < 12; ++i) {
        view->OnDropItem(start);
        const auto p = parent->GetChild(parent->childCount() - 1)->position();
        gaps.push_back(std::hypot(p.x - start.x, p.y - start.y));
    }
    // A twentieth to three twentieths of the screen's half height (360) about the fighter.
    for (float g : gaps) EXPECT_LE(g, 0.15f * 360 + 0.01f);
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()), 0.05f * 360)
        << "the icons start apart, not on one point";
}

TEST_F(HuntScreenTest, TheHangUpTimeStopsAtItsLimitAndAZeroLimitIsAnEmptyBox) {
    // With 14402 the count starts at 14400, goes past the upper threshold at 14401 and must stop
    // at 14402, although five seconds run. With 0 the starting 14400 is already above the limit
    // and has to come down to 0.
    for (int32_t all : {14402, 0}) {
        auto view = OpenHunt(Leader(7, 14400, all), {});
        ASSERT_TRUE(view);
        Seconds(5);
        auto& t = *view->RefData();
        auto slider = t.GetEngineElement<widgets::Slider>(ChildHookView::kHangUpSlider);
        ASSERT_TRUE(slider);
        if (all) {
            EXPECT_EQ(view->HangUpSecond(), all);
            EXPECT_EQ(view->imgId, 9730022);
            EXPECT_TRUE(Shown(t, ChildHookView::kFullMark));
            EXPECT_FLOAT_EQ(slider->value(), 1.f);
        } else {
            EXPECT_EQ(view->HangUpSecond(), 0) << "clamped to the limit of 0";
            EXPECT_FLOAT_EQ(slider->value(), 0.f);
        }
        // The second round opens the screen anew, so the first one is closed, given its frames to
        // go and its requests dropped. OpenHunt would otherwise find more than its own opening
        // request.
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
    }
}

TEST_F(HuntScreenTest, ARunningTaskTurnsDoneOnTheClientWhenItsTimeRunsOut) {
    auto view = OpenHunt(Leader(7, 0, 100), {Task(2, kTaskRunning, 2), Task(5, kTaskRunning, 60)});
    ASSERT_TRUE(view);
    // Longer times come first, so task 5 with 60 seconds is the front row and task 2 with 2
    // seconds is the second.
    auto row = view->childHookDispatchItems.front();
    ASSERT_EQ(row->Resp->get_Task_id(), 5);
    auto second = view->childHookDispatchItems[1];
    auto& rt = *second->RefData();
    EXPECT_TRUE(Shown(rt, ChildHookDispatchItem::kRunningButton));
    // No answer is sent here: the countdown itself writes the done state into the record and
    // switches the row from its running button to the done mark. Task 5 loses the same two seconds
    // and goes from 60 to 58.
    Seconds(2.1f);
    EXPECT_EQ(second->Resp->get_State(), kTaskDone);
    EXPECT_EQ(Text(rt, ChildHookDispatchItem::kTime), "Finished");
    EXPECT_FALSE(Shown(rt, ChildHookDispatchItem::kRunningButton));
    EXPECT_TRUE(Shown(rt, ChildHookDispatchItem::kDoneMark));
    EXPECT_EQ(view->childrenTasks.size(), 1u) << "a finished task leaves the countdown";
    EXPECT_EQ(row->Resp->get_Consume_sencond(), 58);
    // The countdown has dropped task 2, so two more seconds may not change its text into a
    // negative time.
    Seconds(2);
    EXPECT_EQ(Text(rt, ChildHookDispatchItem::kTime), "Finished") << "never below 0";
}

TEST_F(HuntScreenTest, RowButtonsAndScreenKeysSendTheirRequests) {
    auto view = OpenHunt(Leader(7, 0, 100), {Task(2, kTaskRunning, 50), Task(3, kTaskDone, 0)});
    ASSERT_TRUE(view);
    // Row 0 is the running task and row 1 the done one. The codes go straight to the row, so this
    // covers which request a code sends and for which id, while the test after it goes through the
    // touch. Collecting is not tied to a task and sends id 0.
    view->childHookDispatchItems[0]->OnFunction(ChildHookDispatchItem::kSpeedUpCode);
    view->childHookDispatchItems[1]->OnFunction(ChildHookDispatchItem::kClaimCode);
    view->OnFunction(ChildHookView::kCollectCode);
    EXPECT_EQ(BanditRequests(),
              (std::vector<BanditSent>{
                  {kBanditSpeedUp, 2, {}}, {kBanditClaim, 3, {}}, {kBanditCollect, 0, {}}}));
}

// A hunt row's body opens the dispatch screen; every button it shows besides acts on its task
// when touched (a button that only the dispatch screen's rows act on has no place here).
TEST_F(HuntScreenTest, EveryButtonAHuntRowShowsSendsItsTasksRequest) {
    // The running task stands before the done one, and the expected kinds below are indexed by
    // that row order.
    auto view = OpenHunt(Leader(7, 0, 100), {Task(2, kTaskRunning, 50), Task(3, kTaskDone, 0)});
    ASSERT_TRUE(view);
    ASSERT_EQ(RowIds(*view), (std::vector<int32_t>{2, 3}));
    const std::vector<int8_t> kinds = {kBanditSpeedUp, kBanditClaim};
    for (size_t i = 0; i < 2; ++i) {
        auto& row = *view->childHookDispatchItems[i];
        const int32_t id = row.Resp->get_Task_id();
        int buttons = 0;
        for (const auto& box : row.gameObject().GetComponentsInChildren<widgets::BoxCollider>()) {
            // The row's own collider is its body, which opens the dispatch screen, and a disabled
            // collider takes no touch. What remains are the buttons the row offers in its present
            // state.
            if (&box->gameObject() == &row.gameObject() || !box->enabled()) continue;
            ++buttons;
            auto touch = box->gameObject().GetComponent<widgets::EventListener>();
            ASSERT_TRUE(touch) << box->gameObject().name() << " takes no touch";
            // The click goes through the listener on the button's own object, so a button that is
            // visible but not wired to its row fails here. The request queue is emptied after each
            // click, which keeps the rows apart.
            touch->OnTouchClick();
            Frames(1);
            EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kinds[i], id, {}}}))
                << "task " << id << ": " << box->gameObject().name();
        }
        EXPECT_EQ(buttons, 1) << "task " << id << " shows one button for its state";
    }
}

TEST_F(HuntScreenTest, ALeaderMergeReachesTheOpenChallengeScreens) {
    auto view = OpenHunt(Leader(7, 0, 100), {});
    ASSERT_TRUE(view);
    // Both challenge screens are opened from the hunt and left open, so that one answer has to
    // reach the two of them and the hunt's own record.
    view->OnFunction(ChildHookView::kChallengeCode);
    auto challenge = Opened<ChildHookChallengeView>(ChildHookChallengeView::SceneId);
    view->OnFunction(ChildHookView::kQuickCode);
    auto quick = Opened<ChildHookQuikChallengeView>(ChildHookQuikChallengeView::SceneId);
    ASSERT_TRUE(challenge && quick);
    EXPECT_FALSE(Shown(*view->RefData(), ChildHookView::kLeaderName)) << "hidden behind it";
    auto r = Answer(kBanditQuick);
    // Two fields are set beside the id. The name "Gang [b]7" is not among them and must still be
    // on the hunt's leader after the merge.
    auto changed = std::make_shared<msg::ChildrenKillBandit>(7);
    changed->set_FastKillNum(0);
    // The player is at level 10, so raising the requirement from 10 to 11 makes the open challenge
    // screen show its level text without being opened again.
    changed->set_Required_level(11);
    r.set_ChildrenKillBandit(changed);
    Send(r);
    EXPECT_EQ(view->childrenKillBandit->get_FastKillNum(), 0);
    EXPECT_EQ(view->childrenKillBandit->get_Dungeon_general_name().value_or(""), "Gang [b]7");
    auto& q = *quick->RefData();
    EXPECT_EQ(Text(q, ChildHookQuikChallengeView::kLeftText), "Left:[FF0000]0");
    auto& c = *challenge->RefData();
    EXPECT_EQ(Text(c, ChildHookChallengeView::kLevelText),
              "Reach level 11 to challenge this leader.");
    // Just the challenge screen is closed by the test. The frames let the close finish before the
    // hunt's content is looked for.
    challenge->OnClose();
    Frames(20);
    EXPECT_TRUE(Shown(*view->RefData(), ChildHookView::kLeaderName)) << "shown again on close";
}

TEST_F(HuntScreenTest, TheChallengeOpensTheChildrenFormationFromItsLevel) {
    auto view = OpenHunt(Leader(7, 0, 100), {});
    ASSERT_TRUE(view);
    view->OnFunction(ChildHookView::kChallengeCode);
    auto challenge = Opened<ChildHookChallengeView>(ChildHookChallengeView::SceneId);
    ASSERT_TRUE(challenge);
    struct Case {
        int32_t level;
        bool may;
    };
    // The leader requires level 10 and the limit is inclusive: 9 is refused, 10 and 11 may fight.
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{11, true}}) {
        Level(c.level);
        // Init runs again after the level change, so the button and the text are worked out for
        // the new level.
        challenge->Init(view->childrenKillBandit);
        auto& t = *challenge->RefData();
        auto button = t.GetEngineElement<QXUIEventTrigger>(ChildHookChallengeView::kButton);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->State(),
                  c.may ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable)
            << c.level;
        EXPECT_EQ(Text(t, ChildHookChallengeView::kLevelText).empty(), c.may) << c.level;
        opener_->opened.clear();
        // The code is sent directly, past the disabled button, so the screen itself has to refuse
        // it at level 9 and open no panel.
        challenge->OnFunction(ChildHookChallengeView::kChallengeCode);
        ASSERT_EQ(opener_->opened.size(), c.may ? 1u : 0u) << c.level;
    }
    Level(10);
    opener_->opened.clear();
    challenge->OnFunction(ChildHookChallengeView::kChallengeCode);
    ASSERT_EQ(opener_->opened.size(), 1u);
    const auto& setup = opener_->opened.front();
    EXPECT_EQ(setup.screenId, FormationPanelSetup::ChildrenScreenId);
    EXPECT_EQ(setup.embattleType, 45);
    EXPECT_EQ(setup.generalType, 1);
    ASSERT_TRUE(setup.onSend);
    // Playing the panel's confirmation sends the fight. The queue then holds exactly one request,
    // which also shows that the panels opened earlier in this test sent nothing on their own.
    setup.onSend();
    EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditFight, 7, {}}}));
    Frames(20);
    EXPECT_FALSE(Stack().Contain(ChildHookChallengeView::SceneId)) << "closed after sending";
}

TEST_F(HuntScreenTest, TheQuickChallengeShowsItsStateAndCount) {
    auto view = OpenHunt(Leader(7, 0, 100), {});
    ASSERT_TRUE(view);
    view->OnFunction(ChildHookView::kQuickCode);
    auto quick = Opened<ChildHookQuikChallengeView>(ChildHookQuikChallengeView::SceneId);
    ASSERT_TRUE(quick);
    struct Case {
        int8_t state;
        int32_t left;
        bool countShown, groupShown, enabled;
        const char* leftText;
    };
    // State 1 allows the quick challenge whatever the count is, with the count text shown and no
    // "Left" text. In state 0 the count decides: 0 disables the button and shows a red zero
    // outside the left group, 2 enables it and shows the group.
    for (const Case& c : {Case{1, 0, true, false, true, ""}, Case{1, 4, true, false, true, ""},
                          Case{0, 0, false, false, false, "Left:[FF0000]0"},
                          Case{0, 2, false, true, true, "Left:2"}}) {
        auto l = Leader(7, 0, 100);
        l->set_FastKillState(c.state);
        l->set_FastKillNum(c.left);
        quick->Init(l);
        auto& t = *quick->RefData();
        const std::string at = std::to_string(c.state) + "/" + std::to_string(c.left);
        EXPECT_EQ(Shown(t, ChildHookQuikChallengeView::kCountText), c.countShown) << at;
        EXPECT_EQ(Shown(t, ChildHookQuikChallengeView::kLeftGroup), c.groupShown) << at;
        EXPECT_EQ(Text(t, ChildHookQuikChallengeView::kLeftText), c.leftText) << at;
        auto button = t.GetEngineElement<QXUIEventTrigger>(ChildHookQuikChallengeView::kButton);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->State() == QXUITriggerState::Normal, c.enabled) << at;
        // Dropping what is queued leaves only the request of the next press, so the count of 0 or
        // 1 belongs to this case alone.
        feed::DropRequests();
        quick->OnFunction(ChildHookQuikChallengeView::kQuickCode);
        EXPECT_EQ(BanditRequests().size(), c.enabled ? 1u : 0u) << at;
    }
}

TEST_F(HuntScreenTest, TheGotoOpensTheHuntAndTheDevWorldServesIt) {
    // Here the answers come from the development world and not from records built in the test, so
    // the goto, the screen and that world's replies are checked together.
    devserver::HeirsWorld world;
    GotoRunner::Goto(R"({"Items":[{"Sid":97310}]})", GotoSource::Server, nullptr);
    auto view = Opened<ChildHookView>(ChildHookView::SceneId);
    ASSERT_TRUE(view);
    Serve(world, "Captain");
    EXPECT_EQ(refusals, 0);
    ASSERT_TRUE(view->childrenKillBandit);
    EXPECT_EQ(Text(*view->RefData(), ChildHookView::kLeaderName), "Red Scarf Gang");
    EXPECT_EQ(RowIds(*view), (std::vector<int32_t>{2, 3}));
    view->OnFunction(ChildHookView::kCollectCode);
    Serve(world, "Captain");
    // One second is allowed because the box may already have ticked after being emptied.
    EXPECT_LE(view->HangUpSecond(), 1) << "collected: the box starts over";
    // The second row holds task 3. Once the claim has been served it is gone from the list and
    // task 2 stays.
    view->childHookDispatchItems[1]->OnFunction(ChildHookDispatchItem::kClaimCode);
    Serve(world, "Captain");
    EXPECT_EQ(RowIds(*view), (std::vector<int32_t>{2})) << "claimed: no longer listed";
}

// The children's formation panel a hunt, board or suit battle fights through opens over its
// screen, which stays for the player to come back to; the harem entry under them stays too.
TEST_F(HuntScreenTest, TheFormationPanelOpensOverTheHeirsActivities) {
    scenetest::ProbeScreen::Register();
    loader->Add(FormationPanelSetup::ChildrenScreenId, scenetest::ScreenJson());
    // Each round builds the stack from the bottom: the entry screen 97302, the activity, then the
    // formation panel. Opening the panel must remove neither of the two under it.
    for (int32_t activity : {ChildHookView::SceneId, ChildChessGameView::SceneId, 97316}) {
        SCOPED_TRACE(activity);
        // The hunt screen's template was registered in SetUp and its real view is opened. The
        // other activities get a plain probe screen, since only their place in the stack matters.
        if (activity != ChildHookView::SceneId) loader->Add(activity, scenetest::ScreenJson());
        loader->Add(97302, scenetest::ScreenJson());
        SceneMgr::Instance().LoadAsync(97302, SceneMgr::OnLoadedFn(nullptr), false, false);
        Frames(5);
        if (activity == ChildHookView::SceneId)
            ASSERT_TRUE(OpenHunt(Leader(7, 0, 100), {}));
        else
            SceneMgr::Instance().LoadAsync(activity, SceneMgr::OnLoadedFn(nullptr), false, false);
        Frames(5);
        ASSERT_TRUE(Stack().Contain(activity));
        SceneMgr::Instance().LoadAsync(FormationPanelSetup::ChildrenScreenId,
                                       SceneMgr::OnLoadedFn(nullptr), false, false);
        Frames(10);
        EXPECT_TRUE(Stack().Contain(FormationPanelSetup::ChildrenScreenId));
        EXPECT_TRUE(Stack().Contain(activity));
        EXPECT_TRUE(Stack().Contain(97302));
        // The next round puts 97302 on the stack again, so it has to start from an empty one.
        Stack().ClearAll();
        Frames(3);
    }
}

// ---- dispatch

class HuntDispatchTest : public HuntScreenTest {
  protected:
    // Goes through the hunt screen's own button code. The dispatch screen works on the task list
    // the hunt already holds, so the hunt must have had its answer before.
    Ref<ChildHookDispatchView> OpenDispatch(Ref<ChildHookView> hunt) {
        hunt->OnFunction(ChildHookView::kDispatchCode);
        return Opened<ChildHookDispatchView>(ChildHookDispatchView::SceneId);
    }
    // Answers the request a row's open code sends. The slot count sets how many places there are
    // to fill, and the recommended ids are what the one-key choice picks from. A row must have
    // been opened first, so that the detail belongs to a task.
    static void Detail(std::vector<int32_t> ids, std::vector<int32_t> recommended, int32_t slots) {
        auto r = Answer(ChildHookDispatchView::kDetailKind);
        r.set_Astrict_description(std::string("Any heirs"));
        r.set_Astrict_num(slots);
        r.set_ChildrenIdList(std::make_shared<std::vector<int32_t>>(ids));
        r.set_OneKeyChildrenIdList(std::make_shared<std::vector<int32_t>>(recommended));
        Send(r, 5);
    }
    // An active item without a child gives 0 and a hidden item gives nothing, so the result shows
    // both how many places there are and which of them is filled.
    static std::vector<int32_t> Held(const std::vector<Ref<ChildHookChildItem>>& items) {
        std::vector<int32_t> ids;
        for (const auto& i : items)
            if (i && i->gameObject().activeSelf())
                ids.push_back(i->child ? i->child->get_General_id() : 0);
        return ids;
    }
};

TEST_F(HuntDispatchTest, TheListSortsInPlaceAndADetailFillsTheGrids) {
    Store({{8101, 900}, {8102, 800}, {8103, 700}});
    // The running task 2 comes first. Among the offered ones task 4 leads with trait 2, then 3 and
    // 1 share trait 1 and follow with 60 seconds before 90.
    auto hunt =
        OpenHunt(Leader(7, 0, 100), {Task(1, kTaskOffered, 90, 1), Task(2, kTaskRunning, 30),
                                     Task(3, kTaskOffered, 60, 1), Task(4, kTaskOffered, 10, 2)});
    ASSERT_TRUE(hunt);
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    EXPECT_EQ(Ids(*hunt->childrenTaskInfo), (std::vector<int32_t>{2, 4, 3, 1}))
        << "state, then trait descending, then time left ascending: the hunt's own list";
    // After the sort the second row is task 4, so the request must carry id 4. The order the tasks
    // were sent in would give 2.
    dispatch->childHookDispatchItems[1]->OnFunction(ChildHookDispatchItem::kOpenCode);
    EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditDetail, 4, {}}}));
    // The id 4242 is not in the store and leaves a gap in second place, without moving 8102 up.
    // 8103 is in the store but not in the answer, so the fourth place is empty as well.
    Detail({8101, 4242, 8102}, {8102}, 2);
    auto& t = *dispatch->RefData();
    EXPECT_TRUE(Shown(t, ChildHookDispatchView::kDetail));
    EXPECT_EQ(Text(t, ChildHookDispatchView::kTaskName), "Task 4");
    EXPECT_EQ(Held(dispatch->childHookChildItems1), (std::vector<int32_t>{0, 0}));
    const auto candidates = Held(dispatch->childHookChildItems);
    ASSERT_EQ(candidates.size(), 10u) << "at least the template's 10";
    EXPECT_EQ(std::vector<int32_t>(candidates.begin(), candidates.begin() + 4),
              (std::vector<int32_t>{8101, 0, 8102, 0}))
        << "an unknown id leaves its item empty";
    // Only an item holding a child is a button; an empty one is a place to fill.
    for (const auto* items : {&dispatch->childHookChildItems, &dispatch->childHookChildItems1})
        for (const auto& item : *items) {
            auto box = item->gameObject().GetComponent<widgets::BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->enabled(), !item->Empty());
        }
}

// A hunt row's body opens the dispatch screen; there the rows act through their buttons only, so
// their bodies take no taps.
TEST_F(HuntDispatchTest, OnlyTheHuntScreensRowsTakeTapsOnTheirBody) {
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(2, kTaskRunning, 50), Task(5, kTaskOffered, 9)});
    ASSERT_TRUE(hunt);
    // A row without a collider counts as taking no taps, the same as one whose collider is
    // disabled.
    const auto body = [](const Ref<ChildHookDispatchItem>& row) {
        auto box = row->gameObject().GetComponent<widgets::BoxCollider>();
        return box && box->enabled();
    };
    ASSERT_FALSE(hunt->childHookDispatchItems.empty());
    EXPECT_TRUE(body(hunt->childHookDispatchItems[0]));
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    // The hunt shows only the running task, while the dispatch screen lists the offered one too.
    // Checking for two rows keeps the loop below from passing on an empty list.
    ASSERT_EQ(dispatch->childHookDispatchItems.size(), 2u);
    for (const auto& row : dispatch->childHookDispatchItems) EXPECT_FALSE(body(row));
}

TEST_F(HuntDispatchTest, TapsAndTheOneKeyChoiceMoveChildrenAndADispatchSendsThemInSlotOrder) {
    Store({{8101, 900}, {8102, 800}, {8103, 700}});
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(4, kTaskOffered, 10)});
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    dispatch->childHookDispatchItems[0]->OnFunction(ChildHookDispatchItem::kOpenCode);
    feed::DropRequests();
    Detail({8101, 8102, 8103}, {8103, 8101}, 2);
    // The second candidate is 8102. A tap moves it into the first free slot, so the one-key choice
    // that follows finds a slot taken by a child it does not recommend.
    dispatch->childHookChildItems[1]->OnClick();
    Frames(2);
    EXPECT_EQ(Held(dispatch->childHookChildItems1), (std::vector<int32_t>{8102, 0}));
    dispatch->OnFunction(ChildHookDispatchView::kOneKeyCode);
    // The choice is not finished in the frame it is made; a dispatch sent before that is ignored,
    // as the next test shows. Afterwards the slots hold 8101 and 8103, not in the order the answer
    // recommended them.
    Seconds(0.3f);
    EXPECT_EQ(Held(dispatch->childHookChildItems1), (std::vector<int32_t>{8101, 8103}));
    auto back = Held(dispatch->childHookChildItems);
    EXPECT_EQ(std::count(back.begin(), back.end(), 8102), 1) << "8102 went back to the candidates";
    // The slots are full: a tapped candidate stays where it is.
    auto it = std::find(back.begin(), back.end(), 8102);
    dispatch->childHookChildItems[it - back.begin()]->OnClick();
    EXPECT_EQ(Held(dispatch->childHookChildItems), back);
    dispatch->OnFunction(ChildHookDispatchView::kDispatchCode);
    // The children go out as the slots hold them, 8101 before 8103. The queue holds nothing else,
    // so neither the taps nor the one-key choice sent a request.
    EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditDispatch, 4, {8101, 8103}}}));
    Frames(3);
    EXPECT_FALSE(Shown(*dispatch->RefData(), ChildHookDispatchView::kDetail));
}

TEST_F(HuntDispatchTest, ADispatchRightAfterTheOneKeyChoiceIsIgnored) {
    Store({{8101, 900}});
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(4, kTaskOffered, 10)});
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    dispatch->childHookDispatchItems[0]->OnFunction(ChildHookDispatchItem::kOpenCode);
    Detail({8101}, {8101}, 1);
    feed::DropRequests();
    dispatch->OnFunction(ChildHookDispatchView::kOneKeyCode);
    // No frame runs between the two calls. The dispatch must be dropped, not kept for later: after
    // 0.3 seconds it takes a second press to send the request, and exactly one goes out.
    dispatch->OnFunction(ChildHookDispatchView::kDispatchCode);
    EXPECT_TRUE(BanditRequests().empty());
    Seconds(0.3f);
    dispatch->OnFunction(ChildHookDispatchView::kDispatchCode);
    EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditDispatch, 4, {8101}}}));
}

TEST_F(HuntDispatchTest, AClaimWhileOpenDropsTheClaimedTasksFromBothLists) {
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(3, kTaskDone, 0), Task(5, kTaskRunning, 90)});
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    auto r = Answer(kBanditClaim);
    // The claimed record is partial, with its id and new state. Merging it marks task 3 as
    // claimed, and claimed tasks then have to leave the shared list and the rows of both screens.
    auto claimed = std::make_shared<msg::ChildrenTask>(3, 903);
    claimed->set_State(kTaskClaimed);
    r.set_ChildrenTask(std::make_shared<std::vector<TaskRecord>>(TaskList{claimed}));
    Send(r);
    EXPECT_EQ(Ids(*hunt->childrenTaskInfo), (std::vector<int32_t>{5}));
    EXPECT_EQ(RowIds(*hunt), (std::vector<int32_t>{5}));
    int shown = 0;
    // Rows are counted by whether they are active, since the row object of the claimed task may
    // stay in the list while hidden.
    for (const auto& row : dispatch->childHookDispatchItems)
        if (row->gameObject().activeSelf()) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(HuntDispatchTest, ARefreshedListReplacesTheOfferAndClosesTheDetail) {
    Store({{8101, 900}});
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(1, kTaskOffered, 90), Task(2, kTaskRunning, 30)});
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    // The refresh is sent and checked before a task is opened, because reading the requests
    // empties the queue and the detail request would otherwise be among them.
    dispatch->OnFunction(ChildHookDispatchView::kRefreshCode);
    EXPECT_EQ(BanditRequests(), (std::vector<BanditSent>{{kBanditRefresh, 0, {}}}));
    // The running task 2 is sorted first, so the second row is the offered task 1, the very task
    // the refreshed list takes away.
    dispatch->childHookDispatchItems[1]->OnFunction(ChildHookDispatchItem::kOpenCode);
    Detail({8101}, {}, 1);
    ASSERT_TRUE(Shown(*dispatch->RefData(), ChildHookDispatchView::kDetail));
    // Task 1 is dropped as offered, the running 2 is kept and 8 is appended. The detail belonged
    // to a task that no longer exists, so it has to close and let go of its open task.
    auto r = Answer(kRespRefreshList);
    r.set_ChildrenTask(
        std::make_shared<std::vector<TaskRecord>>(TaskList{Task(8, kTaskOffered, 60)}));
    Send(r);
    EXPECT_EQ(Ids(*hunt->childrenTaskInfo), (std::vector<int32_t>{2, 8}));
    EXPECT_FALSE(Shown(*dispatch->RefData(), ChildHookDispatchView::kDetail));
    EXPECT_FALSE(dispatch->openTask);
}

// A row's award cells and its cost stand on the row, on the hunt screen and the dispatch screen
// alike, rather than hanging below it over the next one.
// More tasks than the screen's height holds scroll in a window on the stage, clear of the
// refresh button and its cost, the first row at the window's top.
TEST_F(HuntDispatchTest, ALongListScrollsInAWindowClearOfTheRefresh) {
    TaskList tasks;
    // Six offered tasks with rising times keep their order after the sort, and they are more than
    // the screen's height holds at once.
    for (int32_t id = 1; id <= 6; ++id) tasks.push_back(Task(id, kTaskOffered, 10 * id));
    auto hunt = OpenHunt(Leader(7, 0, 100), tasks);
    ASSERT_TRUE(hunt);
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    Frames(5);
    ASSERT_EQ(dispatch->childHookDispatchItems.size(), 6u);
    const auto& first = dispatch->childHookDispatchItems[0];
    // The search starts at the row's parent, so it finds the panel the rows scroll in and not one
    // that might sit on the row itself.
    auto panel = first->transform().parent()->gameObject().GetComponentInParent<widgets::Panel>();
    ASSERT_TRUE(panel && panel->clips()) << "the rows lie in a clipped window";
    const auto window = layouttest::ClipBox(*panel);
    // The stage is centred on the origin, so half its width and height on either side give its
    // edges.
    const float w = widgets::UIRoot::activeWidth() / 2, h = widgets::UIRoot::activeHeight() / 2;
    EXPECT_TRUE(window.Inside({-w, -h, w, h})) << window.Text();
    auto& t = *dispatch->RefData();
    for (int32_t el : {ChildHookDispatchView::kRefreshButton, ChildHookDispatchView::kCostMount}) {
        auto mount = t.GetEngineElementSceneObject(el);
        ASSERT_TRUE(mount);
        // Each drawn part is tested by itself, so a failure names the picture or text that reaches
        // into the scroll window.
        for (const auto& part : layouttest::ShownParts(*mount))
            EXPECT_FALSE(window.Overlaps(part.box)) << part.name << " " << part.box.Text();
    }
    auto& back = *first->gameObject().GetComponent<widgets::Sprite>();
    const auto [lo, hi] = back.LocalRect();
    const auto row = layouttest::WorldBox(back, lo, hi);
    // The first row's top may be up to 12 units from the window's top; sideways the row has to lie
    // fully inside, or the clipping would cut it.
    EXPECT_NEAR(row.y1, window.y1, 12.f) << row.Text() << " in " << window.Text();
    EXPECT_TRUE(row.x0 >= window.x0 && row.x1 <= window.x1) << row.Text();
}

TEST_F(HuntDispatchTest, ARowsAwardsAndCostStandInsideTheRow) {
    auto hunt = OpenHunt(Leader(7, 0, 100), {Task(2, kTaskRunning, 50), Task(4, kTaskOffered, 9)});
    ASSERT_TRUE(hunt);
    using Resources = std::vector<std::shared_ptr<hmsg::QX8_ResourceResponse>>;
    // The awards and costs are written into the hunt's own records after the answer, so the rows
    // have to be drawn again to show them. The dispatch screen opened later reads the same
    // records.
    for (auto& task : *hunt->childrenTaskInfo) {
        task->set_ItemCondition(
            std::make_shared<Resources>(Resources{devserver::HeirsResource("Silver", 20002, 900)}));
        task->set_ConsumeCondition(
            std::make_shared<Resources>(Resources{devserver::HeirsResource("Gold", 20001, 5)}));
    }
    hunt->ShowDispatchItem();
    Frames(5);
    const auto check = [](const char* screen, const std::vector<Ref<ChildHookDispatchItem>>& rows) {
        int shown = 0;
        for (const auto& row : rows) {
            if (!row || !row->gameObject().activeInHierarchy()) continue;
            auto& rt = row->transform();
            // The row's background and the parts on it are measured in the row's own space, so the
            // row's position and the scrolling do not affect the comparison.
            const auto back = widgets::CalculateRelativeWidgetBounds(
                rt, *row->gameObject().GetComponent<widgets::Sprite>());
            for (int32_t el : {ChildHookDispatchItem::kAwards, ChildHookDispatchItem::kCost}) {
                auto mount = row->RefData()->GetEngineElementTransform(el);
                ASSERT_TRUE(mount);
                ASSERT_GT(mount->childCount(), 0) << screen << ": element " << el << " is empty";
                // What draws: the cells' pictures and the texts they show.
                for (const auto& w :
                     mount->gameObject().GetComponentsInChildren<widgets::Widget>()) {
                    // The mount is only a holder, and a label without text draws nothing. Their
                    // bounds say nothing about what the player sees, so both are passed over.
                    if (&w->transform() == mount.Get()) continue;
                    auto label = Ref<widgets::Label>(dynamic_cast<widgets::Label*>(w.Get()));
                    if (label && label->text().empty()) continue;
                    const auto b = widgets::CalculateRelativeWidgetBounds(rt, *w);
                    const std::string what = std::string(screen) + ": " + w->gameObject().name();
                    ++shown;
                    // Half a unit of tolerance on each side absorbs rounding in the bounds.
                    EXPECT_GE(b.min.y, back.min.y - 0.5f) << what;
                    EXPECT_LE(b.max.y, back.max.y + 0.5f) << what;
                    EXPECT_GE(b.min.x, back.min.x - 0.5f) << what;
                    EXPECT_LE(b.max.x, back.max.x + 0.5f) << what;
                }
            }
        }
        // Without this a screen with no active rows, or with rows that draw nothing, would pass
        // without a single part having been compared.
        EXPECT_GT(shown, 0) << screen;
    };
    check("hunt", hunt->childHookDispatchItems);
    auto dispatch = OpenDispatch(hunt);
    ASSERT_TRUE(dispatch);
    Frames(5);
    check("dispatch", dispatch->childHookDispatchItems);
}

}  // namespace
}  // namespace qx::features::heirs::test
