/*
 * Tests the hub's entry list and the panels its entries open, from the grouping of quests up to
 * the buttons on screen. The HubGroups tests merge lists and remove entries with no screen at all.
 * The HubTest ones open the view, let the fixture's server answer or route a list of their own,
 * and then compare the entries, their badges and the active panel. Many of them lean on OpenHub()
 * having waited for the six starting entries, so it has to come before anything is pressed or
 * looked up.
 */
#include <array>
#include <string>
#include <vector>

#include "features/activity/hub/HubGroups.h"
#include "features/activity/hub/OperationalActivityPanels.h"
#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QianDaoRequest.h"
#include "protocol/ResourceListResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Builds an entry for the tests' own lists. State 1 is an open quest and 2 a claimable one; show
// type 1 makes the hub open its group in the list panel, OperationalActivityPanelOne.
QuestEntry Quest(int32_t id, int32_t group, int8_t state = 1) {
    auto q = std::make_shared<msg::ActivityQuestMsgResponse>(id, "q" + std::to_string(id));
    q->set_Group_id(group);
    q->set_QuestState(state);
    q->set_Show_type(1);
    return q;
}

// Flattens the groups to one string each, "group: quest/state ...", so order, membership and state
// are compared at once. Group 10 holding quests 1 and 3, both open, becomes "10: 1/1 3/1".
std::vector<std::string> Shape(const HubGroups& g) {
    std::vector<std::string> out;
    for (const auto& [group, entries] : g.Groups()) {
        std::string s = std::to_string(group) + ":";
        for (const auto& e : *entries)
            s += " " + std::to_string(e->get_QuestID()) + "/" + std::to_string(e->get_QuestState());
        out.push_back(s);
    }
    return out;
}

// Within a case the lists are merged in turn into one HubGroups. In the second case quest 1
// arrives with state 1 and then with state 2, giving "10: 1/2 3/1": it is replaced where it stood,
// not moved to the end.
TEST(HubGroupsTest, ListsMergeByGroupNewerEntriesReplaceAndEndedGroupsLeave) {
    struct Case {
        const char* name;
        std::vector<std::vector<QuestEntry>> lists;
        std::vector<std::string> shape;
    } cases[] = {
        {"grouped in order of first sight",
         {{Quest(1, 10), Quest(2, 20), Quest(3, 10)}},
         {"10: 1/1 3/1", "20: 2/1"}},
        {"a later list's entry of a known quest replaces the kept one",
         {{Quest(1, 10), Quest(3, 10)}, {Quest(1, 10, 2), Quest(3, 10)}},
         {"10: 1/2 3/1"}},
        {"a group the later list does not name has ended",
         {{Quest(1, 10), Quest(2, 20)}, {Quest(2, 20)}},
         {"20: 2/1"}},
        {"the sign-in group stays without being named",
         {{LocalActivityQuestMsgResponse::Make(nullptr), Quest(2, 20)}, {Quest(2, 20)}},
         {"0: -1/0", "20: 2/1"}},
    };
    // The sign-in entry made here has no ids yet; give it the sign-in group's.
    auto& local = cases[3].lists[0][0];
    // This changes the case at index 3, so the sign-in case must keep that place in the table if
    // cases are added.
    local->set_QuestID(LocalActivityQuestMsgResponse::kQuestId);
    local->set_Group_id(LocalActivityQuestMsgResponse::kGroupId);
    // The ids are now the sign-in group's, -999 and -1, so the expected string written with group
    // 0 has to follow.
    cases[3].shape[0] = "-999: -1/0";
    for (const auto& c : cases) {
        // A fresh object for each case keeps the groups of one from leaking into the next.
        HubGroups g;
        for (const auto& l : c.lists) g.Merge(l);
        EXPECT_EQ(Shape(g), c.shape) << c.name;
    }
}

// Remove() answers whether the group has just become empty. It gives false both when other entries
// remain and when the entry was not held, so false does not mean that something was removed.
TEST(HubGroupsTest, RemovingTheLastEntryEmptiesAndDropsItsGroup) {
    HubGroups g;
    auto a = Quest(1, 10), b = Quest(2, 10);
    g.Merge({a, b});
    EXPECT_FALSE(g.Remove(a));
    EXPECT_FALSE(g.Remove(a)) << "an entry no longer held";
    EXPECT_TRUE(g.Remove(b));
    EXPECT_TRUE(g.Heads().empty());
}

class HubTest : public ActivityFixture {
  protected:
    Ref<OperationalActivityView> hub;

    // Opens the view and requests the quest list explicitly, then waits until the entries exist.
    void OpenHub() {
        hub = Open<OperationalActivityView>(OperationalActivityView::SceneId);
        ASSERT_TRUE(hub);
        RequestFactory::SendActivityQuestRequest(0, 0, 0);
        Serve();
        // Six is the sign-in entry plus groups 101 to 105. The entries are not counted on right
        // after the answer, so the wait is on the number of items and not on a fixed number of
        // frames.
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return hub->items.size() == 6; }, 30,
                                             scenetest::kFrame));
        Frames(5);
    }
    // Finds an entry by group and returns an empty Ref when there is none, which tests also use to
    // check that a group has gone. Empty slots and items without a record are skipped.
    Ref<OperationalActivityItem> Entry(int32_t group) {
        for (auto& i : hub->items)
            if (i && i->Response && i->Response->get_Group_id() == group) return i;
        return {};
    }
    template <class Panel>
    Ref<Panel> ShownPanel() {
        for (auto& p : engine::FindObjectsOfType<Panel>())
            if (p->gameObject().activeInHierarchy()) return Ref<Panel>(p.Get());
        return {};
    }
    // Goes through the button's trigger, not the handler behind it, so a disabled button stays
    // silent as it would for a player. The frames afterwards let the press take effect.
    void Press(const std::string& name) {
        auto go = engine::GameObject::Find(name);
        ASSERT_TRUE(go) << name;
        auto trigger = go->GetComponent<QXUIEventTrigger>();
        ASSERT_TRUE(trigger) << name;
        trigger->HandleTriggers(true, false);
        Frames(5);
    }
};

TEST_F(HubTest, TheListShowsTheSignInFirstAndEachGroupWithItsClaimableCount) {
    OpenHub();
    std::vector<int32_t> groups;
    for (auto& i : hub->items) groups.push_back(i->Response->get_Group_id());
    // The order matters as well as the set: the sign-in leads, and the hub opens its first entry.
    EXPECT_EQ(groups, (std::vector<int32_t>{-999, 101, 102, 103, 104, 105}));
    EXPECT_EQ(Entry(-999)->_finishCount, 1) << "day 3, today, is not signed";
    EXPECT_EQ(Entry(101)->_finishCount, 1);
    EXPECT_EQ(Entry(102)->_finishCount, 1);
    EXPECT_EQ(Entry(103)->_finishCount, 0) << "the collection's quest is open";
    EXPECT_EQ(Entry(105)->_finishCount, 1);
    auto& entryTable = *Entry(-999)->RefData();
    auto badge =
        entryTable.GetEngineElement<QXUIEventTrigger>(OperationalActivityItem::kTrigger, false);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->GetQXNewTagView()) << "the numbered badge shows";
    EXPECT_EQ(Ext::GetText(entryTable, OperationalActivityItem::kName), "Daily sign-in");
    // A day and a bit left: the countdown shows one coarse unit.
    auto& hunt = *Entry(102)->RefData();
    EXPECT_TRUE(Shown(hunt, OperationalActivityItem::kCountdown));
    EXPECT_EQ(Ext::GetText(*Entry(101)->RefData(), OperationalActivityItem::kNew), "New");
    // The first entry opened the sign-in calendar: today's button alone is pressable.
    auto calendar = ShownPanel<OperationalActivityPanelFour>();
    ASSERT_TRUE(calendar);
    ASSERT_EQ(calendar->items.size(), 7u);
    for (auto& day : calendar->items) {
        auto& t = *day->RefData();
        EXPECT_EQ(Shown(t, OperationalActivityClockItem::kToday), day->Data->Day == 3);
        // State 0 is a day not yet signed, and it alone shows the sign button, whether or not the
        // day has come.
        EXPECT_EQ(Shown(t, OperationalActivityClockItem::kSign), day->Data->State == 0);
        // The day's awards are its award grid under element 3.
        ASSERT_TRUE(day->ctrl) << day->Data->Day;
        EXPECT_EQ(day->ctrl->transform().parent(),
                  t.GetEngineElementTransform(OperationalActivityClockItem::kAwards).Get());
        size_t cells = 0;
        // The grid can keep more cells than it uses, so active cells are counted and not the
        // vector's size. An empty slot adds 0.
        for (const auto& c : day->ctrl->resourceTemplates)
            cells += c && c->gameObject().activeSelf();
        const auto& list = day->Data->AwardResponse->get_AwardList()->get_ListResponse();
        // A day without an award list must show no cells at all.
        EXPECT_EQ(cells, list ? list->size() : 0u) << day->Data->Day;
        if (day->Data->State == 0) {
            auto sign =
                t.GetEngineElement<QXUIEventTrigger>(OperationalActivityClockItem::kSign, false);
            ASSERT_TRUE(sign);
            // Days after today keep their button visible but disabled; just day 3 can be pressed.
            EXPECT_EQ(sign->State(), day->Data->Day == 3 ? QXUITriggerState::Normal
                                                         : QXUITriggerState::ShowButDisable);
        }
    }
}

TEST_F(HubTest, SigningInTodayMarksTheDayAndLowersTheBadge) {
    OpenHub();
    Press("SignInDay3");
    auto sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    auto sign = std::dynamic_pointer_cast<msg::QianDaoRequest>(sent[0].second);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->get_Number(), 3);
    EXPECT_EQ(sign->get_Id(), 703);
    auto calendar = ShownPanel<OperationalActivityPanelFour>();
    ASSERT_TRUE(calendar);
    // The items are in day order from day 1, so index 2 is day 3.
    auto& day3 = *calendar->items[2]->RefData();
    EXPECT_TRUE(Shown(day3, OperationalActivityClockItem::kSigned));
    EXPECT_FALSE(Shown(day3, OperationalActivityClockItem::kSign));
    // The sign-in's count was 1 for today alone, so signing leaves 0.
    EXPECT_EQ(Entry(-999)->_finishCount, 0);
    auto trigger = Entry(-999)->RefData()->GetEngineElement<QXUIEventTrigger>(
        OperationalActivityItem::kTrigger, false);
    ASSERT_TRUE(trigger);
    auto tag = trigger->GetQXNewTagView();
    // The tag may be missing or merely hidden; either counts as no badge.
    EXPECT_FALSE(tag && tag->gameObject().activeInHierarchy()) << "nothing left to sign";
    // Another day's button is shown but cannot be pressed.
    Press("SignInDay4");
    EXPECT_TRUE(Serve().empty());
}

// Feeds the calendar a 30-day month directly, once with a day that can be centred and once with
// day 1, where centring would open a gap above the first row.
TEST_F(HubTest, TheCalendarScrollsTodayToItsMiddleAsFarAsItsDaysReach) {
    OpenHub();
    auto calendar = ShownPanel<OperationalActivityPanelFour>();
    ASSERT_TRUE(calendar);
    auto panel = calendar->RefData()->GetEngineElement<widgets::Panel>(
        OperationalActivityPanelFour::kScroll, false);
    ASSERT_TRUE(panel);
    struct Case {
        const char* what;
        int8_t today;
        bool centred;  // else the days' start stays at the top, within the panel's bounds
    };
    for (const Case& c :
         {Case{"a day deep in the month", 18, true}, Case{"the first day", 1, false}}) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_shared<msg::QianDaoResponse>(0, c.today, 0);
        auto states = std::make_shared<OrderedMap<int8_t, int8_t>>();
        // Days before today are signed and the rest are not: for 18, days 1 to 17 get 1 and days
        // 18 to 30 get 0.
        for (int8_t d = 1; d <= 30; ++d) (*states)[d] = d < c.today ? 1 : 0;
        clock->set_DayStateMap(states);
        auto group = std::make_shared<std::vector<QuestEntry>>(
            std::vector<QuestEntry>{LocalActivityQuestMsgResponse::Make(clock)});
        calendar->OnData(group);
        ::qx::testing::StepSeconds(3, scenetest::kFrame);
        // At least 30, since the calendar may hold more items than the month needs. The check also
        // guards the index below.
        ASSERT_GE(calendar->items.size(), 30u);
        auto& day = *calendar->items[static_cast<size_t>(c.today - 1)];
        // The day's bounds and the clip's centre are both in the panel's own space, so they can be
        // compared however far the panel has scrolled.
        const auto b = widgets::CalculateRelativeWidgetBounds(
            panel->transform(), *day.gameObject().GetComponent<widgets::Widget>());
        const float middle = panel->finalClipCenter().y;
        // The y axis points up, so the top edge is the centre plus half the clip's height and the
        // bottom edge is the centre minus it.
        const float top = middle + panel->clipSize.y * 0.5f;
        // Centred as the panel's scrolling means it: the day at the origin of its parent.
        if (c.centred)
            EXPECT_NEAR(
                panel->transform().parent()->InverseTransformPoint(day.transform().position()).y, 0,
                1.f);
        else
            EXPECT_LE(b.max.y, top + 0.5f);
        EXPECT_GT(b.min.y, middle - panel->clipSize.y * 0.5f) << "today is in view";
    }
}

// Covers both outcomes of a claim: group 101 still has a quest and keeps its entry, while group
// 102 loses its last one and its entry with it.
TEST_F(HubTest, AClaimFliesTheRowOutAndAnEmptiedGroupLeavesForItsNeighbour) {
    OpenHub();
    Press("ActivityEntry101");
    auto list = ShownPanel<OperationalActivityPanelOne>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 2u);
    Press("ActivityClaim5001");
    auto sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    auto claim = std::dynamic_pointer_cast<msg::ActivityQuestRequest>(sent[0].second);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->get_ReqType(), 1);
    EXPECT_EQ(claim->get_QuestID(), 5001);
    // The rows here have no fly-out tween, so the claimed one is hidden by the time the answer has
    // been served.
    EXPECT_FALSE(list->items[0]->gameObject().activeSelf()) << "the claimed row has gone";
    EXPECT_TRUE(list->items[1]->gameObject().activeSelf());
    EXPECT_EQ(Entry(101)->_finishCount, 0);
    EXPECT_EQ(hub->items.size(), 6u);

    // The only quest of the last group: its button goes and the one before it opens. A list of
    // the two quest groups left makes 102 the last.
    auto two = std::make_shared<msg::ActivityQuestResponse>();
    two->set_RespType(0);
    // Quest 5101 is given state 2 so that its claim button works; 5002 keeps group 101 alive with
    // one open quest.
    two->set_ActivityQuestMsgList(std::make_shared<std::vector<QuestEntry>>(
        std::vector<QuestEntry>{Quest(5002, 101), Quest(5101, 102, 2)}));
    Route(440, thrift::Serialize(*two));
    Frames(10);
    // Counts active entries, because an item may stay in the vector after its button has been
    // switched off, and the vector's size would then say too much.
    const auto shown = [&] {
        size_t n = 0;
        for (auto& i : hub->items) n += i && i->gameObject().activeSelf();
        return n;
    };
    // Three are the sign-in, 101 and 102.
    EXPECT_EQ(shown(), 3u) << "the groups the new list leaves out go, the sign-in stays";
    Press("ActivityEntry102");
    Press("ActivityClaim5101");
    Serve();
    EXPECT_EQ(shown(), 2u);
    EXPECT_FALSE(Entry(102));
    auto again = ShownPanel<OperationalActivityPanelOne>();
    ASSERT_TRUE(again);
    // The panel type is the same for both groups, so the group id of its first row is what proves
    // that the neighbour was opened.
    ASSERT_TRUE(again->items[0]->Response);
    EXPECT_EQ(again->items[0]->Response->get_Group_id(), 101);
}

// A fly-out tween on each row: stage 1 moves the row 1000 units right over 0.5 s.
void GiveFlyOut(OperationConcreteActivityItem& row) {
    auto group = row.gameObject().AddComponent<nTweenGroup>();
    nTweener step;
    // Group 1 is the stage a claim plays.
    step.groupId = 1;
    step.target = Ref<engine::GameObject>(&row.gameObject());
    step.nStyle = nTweenStyle::Position;
    step.tweener.from = {0, 0, 0, 0};
    step.tweener.to = {1000, 0, 0, 0};
    step.tweener.duration = 0.5f;
    group->tweens.push_back(step);
    // The row carries its own copy of the two ends, and both are distances from where the row
    // stands, not places: from 0 to 1000 in x leaves a row lower in the grid at its own height.
    row.from = step.tweener.from;
    row.to = step.tweener.to;
}

TEST_F(HubTest, AClaimedRowFliesFromWhereItStandsAndAReshownListStopsItsPendingHide) {
    OpenHub();
    Press("ActivityEntry101");
    auto list = ShownPanel<OperationalActivityPanelOne>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 2u);
    // The tweens are added after the list is shown, because the rows do not exist before that.
    for (auto& row : list->items) GiveFlyOut(*row);
    // Claiming the second row: it flies from its own place in the grid, not from the grid's top.
    auto second = list->items[1];
    // Taken before the claim, as the flight changes the row's position.
    const auto place = second->transform().localPosition();
    // With a y of 0, a flight from the grid's top would look the same as one from the row's own
    // place.
    ASSERT_NE(place.y, 0.f) << "the second row stands below the first";
    // Despite its name, this call starts the second row's fly-out. A quarter second later the 0.5
    // s flight is half done, so the row must be active and to the right of its place.
    ASSERT_TRUE(list->GetLocalData(5002));
    ::qx::testing::StepSeconds(0.25);
    EXPECT_TRUE(second->gameObject().activeSelf()) << "still on its way";
    EXPECT_FLOAT_EQ(second->transform().localPosition().y, place.y);
    EXPECT_GT(second->transform().localPosition().x, place.x);
    ::qx::testing::StepSeconds(0.5);
    EXPECT_FALSE(second->gameObject().activeSelf());
    // Back at zero once the flight has ended, so no fly-out is counted as running.
    EXPECT_EQ(list->playCount, 0);

    // A second claim, then the list shown again while that row flies: the rebound row is not
    // hidden when the old fly-out ends, and the grid closes up after the tween's time + 0.1 s.
    auto first = list->items[0];
    const auto top = first->transform().localPosition();
    Press("ActivityClaim5001");
    Serve();
    // Shows the same group again while the first row is still flying, which binds that row anew.
    list->OnData(hub->differDict.Find(101));
    Frames(2);
    ::qx::testing::StepSeconds(0.52);
    // By now the 0.5 s tween would have ended, so a hide left over from it would have struck the
    // rebound row.
    EXPECT_TRUE(first->gameObject().activeSelf()) << "the stopped fly-out hides nothing";
    ::qx::testing::StepSeconds(0.2);
    // Another 0.2 s makes at least 0.72 s since the list was shown again, past the 0.6 s after
    // which the grid is laid out, so the row's shift to the right must be gone.
    EXPECT_FLOAT_EQ(first->transform().localPosition().x, top.x) << "back in the grid";
}

// The later list names just quest 5001 with state 4, so groups 102 to 105 end, the sign-in stays
// unnamed, and the claimable count of 101 falls from 1 to 0.
TEST_F(HubTest, ALaterListRenewsKnownQuestsAndDropsEndedGroups) {
    OpenHub();
    auto later = std::make_shared<msg::ActivityQuestResponse>();
    later->set_RespType(0);
    later->set_ActivityQuestMsgList(
        std::make_shared<std::vector<QuestEntry>>(std::vector<QuestEntry>{Quest(5001, 101, 4)}));
    Route(440, thrift::Serialize(*later));
    Frames(10);
    std::vector<int32_t> groups;
    for (auto& i : hub->items)
        if (i && i->gameObject().activeSelf()) groups.push_back(i->Response->get_Group_id());
    EXPECT_EQ(groups, (std::vector<int32_t>{-999, 101}));
    ASSERT_TRUE(Entry(101));
    EXPECT_EQ(Entry(101)->_finishCount, 0) << "the renewed entry is no longer claimable";
    // Another screen's quest list (a quest type of its own) leaves the hub alone.
    later->set_QuestType(7);
    // Were this empty list taken for the hub's own, group 101 would be dropped, so finding its
    // entry afterwards shows that the list was passed over.
    later->set_ActivityQuestMsgList(std::make_shared<std::vector<QuestEntry>>());
    Route(440, thrift::Serialize(*later));
    EXPECT_TRUE(Entry(101));
}

TEST_F(HubTest, TheChosenEntryShowsItsMarkAndTheNewTagStandsClearOfTheName) {
    OpenHub();
    Frames(5);
    // The whole list of marks is compared, so an old mark left on beside the new one fails as
    // well.
    EXPECT_EQ(uitest::MarkedTabs(hub->gameObject()),
              (std::vector<std::string>{"ActivityEntry-999"}));
    Entry(102)->OnItemTrigger();
    Frames(5);
    EXPECT_EQ(uitest::MarkedTabs(hub->gameObject()),
              (std::vector<std::string>{"ActivityEntry102"}));
    // The tag reads inside its own button, not over the name or the button's corner.
    auto& t = *Entry(101)->RefData();
    // Gives a label's edges as left, bottom, right, top, for a label centred on its position. One
    // at (10, 0), 40 wide and 20 high, gives -10, -10, 30, 10.
    auto box = [&](int id) {
        auto go = t.GetEngineElementSceneObject(id);
        auto label = go->GetComponent<widgets::Label>();
        const auto at = go->transform().localPosition();
        const float w = label->width() / 2.0f, h = label->height() / 2.0f;
        return std::array<float, 4>{at.x - w, at.y - h, at.x + w, at.y + h};
    };
    const auto tag = box(OperationalActivityItem::kNew);
    const auto name = box(OperationalActivityItem::kName);
    // Two boxes are clear of each other when one lies wholly above, below, right or left of the
    // other; the four terms test the tag in that order.
    EXPECT_TRUE(tag[1] >= name[3] || tag[3] <= name[1] || tag[0] >= name[2] || tag[2] <= name[0]);
    EXPECT_GE(tag[0], -115.0f);
    EXPECT_LE(tag[3], 35.0f);
}

TEST_F(HubTest, TheEntryPressedLastGetsThePanelWhileItLoads) {
    OpenHub();
    // Both groups show in the list panel, which has not loaded yet.
    Entry(102)->OnFunction();
    // Both handlers are called directly with no frame in between. Press() would run five frames
    // after the first, and the panel might be loaded before the second choice came.
    Entry(101)->OnFunction();
    Frames(10);
    auto list = ShownPanel<OperationalActivityPanelOne>();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->items.empty());
    ASSERT_TRUE(list->items[0]->Response);
    // The first choice, 102, must not fill the panel when the load it started completes.
    EXPECT_EQ(list->items[0]->Response->get_Group_id(), 101);
}

// The row object is kept in hand while the list switches from group 102 to 101, so the two quest
// id checks prove that the same row was bound to another quest.
TEST_F(HubTest, AReusedRowStopsTheCountdownOfItsLastQuest) {
    OpenHub();
    Press("ActivityEntry102");
    auto list = ShownPanel<OperationalActivityPanelOne>();
    ASSERT_TRUE(list && !list->items.empty());
    auto row = list->items[0];
    ASSERT_EQ(row->Response->get_QuestID(), 5101);
    Press("ActivityEntry101");
    ASSERT_EQ(row->Response->get_QuestID(), 5001);
    ::qx::testing::StepSeconds(2.5);
    // After 2.5 s a countdown left running from quest 5101 would have ticked at least twice and
    // left its time on the record the row now holds.
    EXPECT_FALSE(row->Response->get_RequiredTime().has_value())
        << "quest 5001 has no countdown of its own";
}

// Opens the view without OpenHub(), since waiting for the first six entries would remove the
// overlap this test needs.
TEST_F(HubTest, AListOverAnotherStillOnItsWayShowsOnlyItsOwnGroups) {
    hub = Open<OperationalActivityView>(OperationalActivityView::SceneId);
    ASSERT_TRUE(hub);
    // Packs the quests as a full list, response type 0, in the serialized form that RouteBodies()
    // takes.
    const auto list = [](std::vector<QuestEntry> quests) {
        auto r = std::make_shared<msg::ActivityQuestResponse>();
        r->set_RespType(0);
        r->set_ActivityQuestMsgList(std::make_shared<std::vector<QuestEntry>>(std::move(quests)));
        return thrift::Serialize(*r);
    };
    // Both bodies are handed over in one call, so the second list arrives before the hub has had
    // frames to finish the first. Groups 102 and 103 must not turn up late from it.
    RouteBodies(
        {{440, list({Quest(1, 101), Quest(2, 102), Quest(3, 103)})}, {440, list({Quest(1, 101)})}});
    Frames(20);
    std::vector<int32_t> groups;
    for (auto& i : hub->items)
        if (i && i->gameObject().activeSelf()) groups.push_back(i->Response->get_Group_id());
    EXPECT_EQ(groups, (std::vector<int32_t>{101}));
}

TEST_F(HubTest, AnEntryCountdownAsksForAFreshListOnceWhenItRunsOut) {
    OpenHub();
    auto entry = Entry(102);
    // Ticks are called by hand, so no real time passes: 2 goes to 1 and then to 0, where the
    // request is due. The two further ticks must neither ask again nor take the time below 0.
    entry->tickTime = 2;
    // Empties the feed of anything left from opening, so the count below covers the ticks alone.
    feed::TakeRequests();
    for (int s = 0; s < 4; ++s) entry->TimeTick();
    auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->requestType, 124);
    EXPECT_EQ(entry->tickTime, 0);
}

}  // namespace
}  // namespace qx::features::activity::test
