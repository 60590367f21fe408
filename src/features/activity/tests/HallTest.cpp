/*
 * Checks the activity hall on its two screens, the calendar group and the list group, from the tab
 * bar down to single rows. OpenHall opens a screen and hands it the extra id that picks the tab;
 * the tab's request then waits in the queue until Serve lets the dev world answer it, so the tests
 * read rows after that call. SentOf picks one request type out of what Serve returned. Tests that
 * depend on the date hold a ScopedWorldClock, which has to be in place before the hall is opened.
 */
#include <string>
#include <vector>

#include "features/activity/hall/HuoDongUI.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/ChallengeRequest.h"
#include "protocol/ChallengeResponse.h"
#include "protocol/MonthQianDaoRequest.h"
#include "protocol/TimingStrengthRequest.h"
#include "testing/devserver/WorldClock.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXNewTagView.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = HuoDongUI;

class HallTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {69011, 69012, 300200, ItemData6::TemplateId, ResourceTemplateContrl::TemplateId};
    }
    Ref<View> view;
    void OpenHall(int32_t screen, int32_t extraId) {
        view = Open<View>(screen);
        ASSERT_TRUE(view);
        // The screen is opened directly and not by a goto, so the test delivers the extra id
        // itself.
        view->gotoExtraEvent(extraId);
        Frames(3);
    }
    // Tab k is element kTabBar + k, counted from 1, and the numbers come back in rising order.
    std::vector<int32_t> ShownTabs() {
        std::vector<int32_t> out;
        for (int k = 1; k <= 8; ++k)
            if (Shown(*view->RefData(), View::kTabBar + k)) out.push_back(k);
        return out;
    }
    // Filters a batch that has already been served, so one Serve can be searched for several
    // types. Serving again would return new requests and not the same ones.
    template <class R>
    std::vector<std::shared_ptr<R>> SentOf(
        const std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>>& sent) {
        std::vector<std::shared_ptr<R>> out;
        for (const auto& [type, r] : sent)
            if (auto typed = std::dynamic_pointer_cast<R>(r)) out.push_back(typed);
        return out;
    }
};

// On 5 January days 1 to 4 are signed and day 5 can be. The test first lets the sign-in run by
// itself, then shows the same day as signable again to prove that an answered sign-in is not sent
// twice.
TEST_F(HallTest, TheCalendarGroupShowsTheMonthAndSignsTheSignableDayOnce) {
    devserver::ScopedWorldClock clock(devserver::WorldClock::At(2027, 1, 5));
    OpenHall(View::CalendarScreen, 2);
    EXPECT_EQ(ShownTabs(), (std::vector<int32_t>{1, 2, 3}));
    auto sent = Serve();
    auto asks = SentOf<msg::MonthQianDaoRequest>(sent);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0]->get_ReqType(), 0);
    auto& t = *view->RefData();
    EXPECT_EQ(Ext::GetText(t, View::kTitle), "January");
    EXPECT_EQ(Ext::GetText(t, View::kCount), "Signed 4 days this month");
    ASSERT_EQ(view->qiandaoItems.size(), 31u);
    EXPECT_TRUE(Shown(*view->qiandaoItems[0]->RefData(), MonthQianDaoItem::kSigned));
    EXPECT_TRUE(Shown(*view->qiandaoItems[1]->RefData(), MonthQianDaoItem::kVip));
    // Day 5 can be signed: a second later it is, without a tap, and only once.
    Frames(70);
    sent = Serve();
    auto signs = SentOf<msg::MonthQianDaoRequest>(sent);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->get_ReqType(), 1);
    EXPECT_EQ(signs[0]->get_Day(), 5);
    // Cells count from 0, so day 5 is cell 4; its mark is checked after Serve has brought the
    // answer.
    EXPECT_TRUE(Shown(*view->qiandaoItems[4]->RefData(), MonthQianDaoItem::kSigned));
    EXPECT_EQ(Ext::GetText(t, View::kCount), "Signed 5 days this month");
    // Showing the month again with the day still signable asks no second time.
    view->OnFunction(3);
    // Leaving the calendar for tab 3 and coming back makes the view show the month afresh.
    view->OnFunction(2);
    auto again = std::make_shared<msg::MonthQianDaoResponse>(0);
    auto day = std::make_shared<msg::MonthQianDao>();
    day->set_Day(5);
    day->set_State(1);
    again->set_MonthQianDaoList(std::make_shared<std::vector<std::shared_ptr<msg::MonthQianDao>>>(
        std::vector<std::shared_ptr<msg::MonthQianDao>>{day}));
    // The tab changes may have queued requests of their own. They are taken out unserved, so the
    // world's answer cannot replace the month built here and the last check counts only what comes
    // after.
    feed::TakeRequests();
    view->MonthResponse(again);
    Frames(70);
    EXPECT_TRUE(SentOf<msg::MonthQianDaoRequest>(Serve()).empty());
}

TEST_F(HallTest, TheCalendarIsTheMonthOfTodayWithTheDaysBeforeItSigned) {
    // The dates cover the edges: 29 days in the leap year 2028, a first of the month with nothing
    // signed yet, and a last day with all the days before it signed.
    struct Case {
        int32_t year, month, day;
        const char* name;
        size_t days;
    } cases[] = {{2027, 1, 4, "January", 31},
                 {2028, 2, 29, "February", 29},
                 {2027, 2, 1, "February", 28},
                 {2026, 12, 31, "December", 31},
                 {2027, 4, 30, "April", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.day));
        devserver::ScopedWorldClock clock(devserver::WorldClock::At(c.year, c.month, c.day));
        OpenHall(View::CalendarScreen, 2);
        Serve();
        auto& t = *view->RefData();
        EXPECT_EQ(Ext::GetText(t, View::kTitle), c.name);
        EXPECT_EQ(Ext::GetText(t, View::kCount),
                  "Signed " + std::to_string(c.day - 1) + " days this month");
        ASSERT_EQ(view->qiandaoItems.size(), c.days);
        // Cell i is day i + 1, signed if it lies before today. For 4 January cells 0 to 2 are
        // signed and cell 3, today, is not.
        for (size_t i = 0; i < c.days; ++i)
            EXPECT_EQ(Shown(*view->qiandaoItems[i]->RefData(), MonthQianDaoItem::kSigned),
                      static_cast<int32_t>(i) + 1 < c.day)
                << "day " << i + 1;
        // Today signs itself a second later: one more day signed, and it is today.
        Frames(70);
        auto signs = SentOf<msg::MonthQianDaoRequest>(Serve());
        ASSERT_EQ(signs.size(), 1u);
        EXPECT_EQ(signs[0]->get_Day(), c.day);
        EXPECT_EQ(Ext::GetText(t, View::kCount),
                  "Signed " + std::to_string(c.day) + " days this month");
        // The screen is closed before the scoped clock ends with this pass, so the next date
        // starts with a new hall.
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(HallTest, TheMonthsFirstRowReadsWholeInsideTheHallsClip) {
    OpenHall(View::CalendarScreen, 2);
    Serve();
    Frames(3);
    ASSERT_GE(view->qiandaoItems.size(), 2u);
    auto panel = view->RefData()->GetEngineElement<widgets::Panel>(20, false);
    ASSERT_TRUE(panel);
    const auto clip = layouttest::ClipBox(*panel);
    // Day 2's VIP line stands above its cell, the topmost text of the month.
    auto vip = view->qiandaoItems[1]->RefData()->GetEngineElement<widgets::Label>(
        MonthQianDaoItem::kVip, false);
    ASSERT_TRUE(vip);
    // An empty label would fit any clip, so the text is checked first.
    ASSERT_FALSE(vip->text().empty());
    const auto text = layouttest::TextBox(*vip);
    EXPECT_TRUE(text.Inside(clip)) << text.Text() << " cut by " << clip.Text();
}

TEST_F(HallTest, TheGroupsTabAndOnlyItShowsItsMark) {
    for (auto [screen, tab] :
         {std::pair{View::CalendarScreen, 2}, std::pair{View::ListScreen, 1}}) {
        SCOPED_TRACE(screen);
        OpenHall(screen, tab);
        Frames(10);
        // The whole list is compared, so a mark on a second tab fails as much as a missing one.
        EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
                  (std::vector<std::string>{"HallTab" + std::to_string(tab)}));
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(HallTest, ASignInThatGotNoAnswerIsTriedAgainWhenTheMonthShowsAgain) {
    devserver::ScopedWorldClock clock(devserver::WorldClock::At(2027, 1, 5));
    OpenHall(View::CalendarScreen, 2);
    Serve();
    Frames(70);
    // The sign-in leaves, and its answer never comes.
    int lost = 0;
    // TakeRequests removes the sign-in from the queue without serving it, which is how the answer
    // gets lost. Adding the comparison counts only type 1, the sign-in, and leaves out any request
    // for the month itself.
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::MonthQianDaoRequest>(rw->request))
            lost += r->get_ReqType() == 1;
    ASSERT_EQ(lost, 1);
    view->OnFunction(3);
    view->OnFunction(2);
    // The sign-in did not reach the world, so its new answer still has day 5 signable and the view
    // may ask again.
    Serve();
    Frames(70);
    auto signs = SentOf<msg::MonthQianDaoRequest>(Serve());
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->get_ReqType(), 1);
    EXPECT_EQ(signs[0]->get_Day(), 5);
}

TEST_F(HallTest, TheChallengeGroupListsChallengesLockedByTheirCondition) {
    OpenHall(View::ListScreen, 5);
    EXPECT_EQ(ShownTabs(), (std::vector<int32_t>{5, 7, 8}));
    auto sent = Serve();
    auto asks = SentOf<msg::ChallengeRequest>(sent);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0]->get_ReqType(), 0);
    ASSERT_EQ(view->challengeItems.size(), 2u);
    auto& open = *view->challengeItems[0]->RefData();
    auto& locked = *view->challengeItems[1]->RefData();
    EXPECT_EQ(Ext::GetText(open, ChallengeItem::kCount), "Times left: 3");
    EXPECT_FALSE(Shown(open, ChallengeItem::kCondition));
    EXPECT_EQ(Ext::GetText(locked, ChallengeItem::kCondition), "Opens at level 40");
    Frames(60);
    auto button = locked.GetEngineElement<QXUIEventTrigger>(ChallengeItem::kButton, false);
    ASSERT_TRUE(button);
    // A locked row keeps its button in sight but disabled.
    EXPECT_EQ(button->State(), QXUITriggerState::ShowButDisable);
    // A late answer for a tab no longer current is kept, not shown.
    view->OnFunction(1);
    auto late = std::make_shared<msg::ChallengeAllResponse>();
    view->ChallengeAllResponse(late);
    EXPECT_EQ(view->challengeAllResponse, late);
    EXPECT_TRUE(view->challengeItems.empty());
}

TEST_F(HallTest, AChallengesBadgeCountIsTheRowsCount) {
    OpenHall(View::ListScreen, 5);
    Serve();
    ASSERT_EQ(view->challengeItems.size(), 2u);
    auto row = view->challengeItems[0];
    auto& t = *row->RefData();
    auto trigger = t.GetEngineElement<QXUIEventTrigger>(ChallengeItem::kButton, false);
    ASSERT_TRUE(trigger);
    // The badge is switched on after the row was first bound, so that first binding had no badge
    // to follow. The second binding below finds one.
    trigger->OnTagNew(2);
    Frames(3);
    auto badge = trigger->GetQXNewTagView();
    ASSERT_TRUE(badge);
    // The list comes again on the same tab: the row, bound with its badge on, takes the
    // badge's count from then on.
    view->ChallengeAllResponse(view->challengeAllResponse);
    ASSERT_FALSE(view->challengeItems.empty());
    ASSERT_EQ(view->challengeItems[0], row) << "the pooled row serves again";
    // Binding alone leaves the challenge's own 3 in place, not the badge's 2; the badge's next
    // change, to 7, is what writes the label.
    EXPECT_EQ(Ext::GetText(t, ChallengeItem::kCount), "Times left: 3");
    badge->OnTagNew(7);
    EXPECT_EQ(Ext::GetText(t, ChallengeItem::kCount), "Times left: 7");
}

TEST_F(HallTest, ATimedStrengthGiftsAwardsAreOneGridKeptAcrossBinds) {
    OpenHall(View::CalendarScreen, 3);
    Serve();
    ASSERT_EQ(view->foodItems.size(), 2u);
    auto gift = view->foodItems[0];
    auto grid = gift->contrl;
    ASSERT_TRUE(grid);
    auto mount = gift->RefData()->GetEngineElementTransform(TimingStrengthSomeOne::kAwards);
    ASSERT_TRUE(mount);
    EXPECT_EQ(grid->transform().parent(), mount.Get());
    // The grid's list may hold cells that are null or switched off, so only active ones count as
    // shown.
    const auto cells = [&] {
        std::vector<Ref<ItemData6>> shown;
        for (const auto& c : grid->resourceTemplates)
            if (c && c->gameObject().activeSelf()) shown.push_back(c);
        return shown;
    };
    ASSERT_EQ(cells().size(), 1u);
    for (int32_t part : TimingStrengthSomeOne::kHiddenParts)
        EXPECT_FALSE(cells()[0]->IsVisiable(part)) << "part " << part;
    // The loader's count is taken before the same answer is shown again; if it grew, the row would
    // have loaded a second grid instead of reusing the first.
    const int loads = loader->Count(ResourceTemplateContrl::TemplateId);
    view->TiliResponse(view->tiliResponse);
    Frames(3);
    ASSERT_EQ(view->foodItems[0], gift);
    EXPECT_EQ(gift->contrl, grid) << "the grid is built again, not loaded again";
    EXPECT_EQ(loader->Count(ResourceTemplateContrl::TemplateId), loads);
    EXPECT_EQ(cells().size(), 1u);
}

TEST_F(HallTest, ATimedStrengthGiftIsTakenOnceAndTheListComesBack) {
    OpenHall(View::CalendarScreen, 3);
    Serve();
    ASSERT_EQ(view->foodItems.size(), 2u);
    auto& gift = *view->foodItems[0]->RefData();
    auto trigger = gift.GetEngineElement<QXUIEventTrigger>(TimingStrengthSomeOne::kButton, false);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->State(), QXUITriggerState::Normal);
    trigger->HandleTriggers(true, false);
    auto sent = Serve();
    auto takes = SentOf<msg::TimingStrengthRequest>(sent);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0]->get_ReqType(), 1);
    EXPECT_EQ(takes[0]->get_Id(), 1);
    // State 1 marks the gift as taken, and the trigger that was Normal before the tap is now
    // disabled, which keeps the gift from being offered again.
    EXPECT_EQ(view->foodItems[0]->QXThriftData()->get_State(), 1);
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
}

TEST_F(HallTest, TheGuidesTargetIsScrolledIntoTheContentsClipBeforeItPointsThere) {
    OpenHall(View::ListScreen, 5);
    Serve();
    auto list = std::make_shared<msg::ChallengeAllResponse>();
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::ChallengeResponse>>>();
    // Eight rows, more than the clip can show at once, give the panel something to scroll.
    for (int32_t id = 1; id <= 8; ++id)
        rows->push_back(
            std::make_shared<msg::ChallengeResponse>(id, "Row" + std::to_string(id), 1));
    list->set_ChallengeList(rows);
    view->ChallengeAllResponse(list);
    Frames(3);
    ASSERT_EQ(view->challengeItems.size(), 8u);
    auto panel = view->RefData()->GetEngineElement<widgets::Panel>(View::kScroll, false);
    ASSERT_TRUE(panel);
    struct Case {
        const char* what;
        size_t row;
    };
    // The last row lies below the clip, the first back above it once the last is shown.
    for (const Case& c : {Case{"a row below the clip", 7}, Case{"a row above it", 0}}) {
        SCOPED_TRACE(c.what);
        auto target = view->challengeItems[c.row];
        auto widget = target->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(widget);
        // The callback writes to this local by reference, so it has to have run before the pass
        // ends; the 120 frames below leave time for the spring.
        int finished = 0;
        static_cast<IQXSceneViewer&>(*view).OnFocus(
            Ref<engine::GameObject>(&target->gameObject()), [&] { ++finished; }, 0);
        EXPECT_EQ(finished, 0) << "the panel springs first";
        Frames(120);
        EXPECT_EQ(finished, 1);
        // Row and clip are compared in the panel's own space. With a clip centre at -100 and a
        // half height of 200, the row must lie between -300.5 and 100.5, the half unit being slack
        // for where the spring stops.
        const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *widget);
        const auto centre = panel->finalClipCenter();
        const auto half = panel->clipSize * 0.5f;
        EXPECT_GE(b.min.y, centre.y - half.y - 0.5f);
        EXPECT_LE(b.max.y, centre.y + half.y + 0.5f);
    }
    // A target outside any clipping panel is pointed at as it stands.
    int finished = 0;
    auto title = view->RefData()->GetEngineElementTransform(View::kTitle);
    ASSERT_TRUE(title);
    // No frames pass before the check: with nothing to scroll, the callback has to run inside the
    // call.
    static_cast<IQXSceneViewer&>(*view).OnFocus(
        Ref<engine::GameObject>(&title->gameObject()), [&] { ++finished; }, 0.5f);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace qx::features::activity::test
