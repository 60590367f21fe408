/*
 * Checks the daily screen with its two tabs: activities that add to a degree and open reward
 * boxes, and quests that follow the shared TaskManager store. The two sort orders are tested alone
 * first. In the screen tests a tab's page comes some frames after the tab is chosen, so they wait
 * for currentKeyCode before they look at rows. Presses queue requests, and the dev world's answers
 * arrive when Serve is called. Quests go in through the store before the view opens, or through
 * the view's UpdateItem afterwards.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/social/TaskManager.h"
#include "features/activity/hall/NewDailyViewer.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ActiveDegreeRequest.h"
#include "protocol/QuestResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = NewDailyViewer;

TEST(DailyOrderTest, ClaimableFirstThenOpenThenDoneAndQuestsByStateThenId) {
    std::vector<msg::ActiveMsgResponse> rows;
    // For activities state 2 sorts first, then 0, then 1, so the order does not follow the number.
    // Ids 9 and 4 share state 2 and stand here in the wrong order; a stable sort would keep them
    // so unless the ids are compared too.
    const std::pair<int32_t, int32_t> shape[] = {{9, 2}, {3, 0}, {1, 1}, {7, 0}, {4, 2}};
    for (auto [id, state] : shape) {
        msg::ActiveMsgResponse r(id, "a");
        r.set_State(state);
        rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), DailyOrder());
    std::vector<int32_t> ids;
    for (auto& r : rows) ids.push_back(r.get_Active_id());
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 9, 3, 7, 1}));

    std::vector<msg::QuestResponse> quests;
    // Quests 20 and 10 share state 2 and start in the wrong order, so the result shows that ids
    // decide within a state. Quest 30 has the lowest id of none and the lower state, and goes
    // last.
    const std::pair<int32_t, int8_t> qshape[] = {{30, 1}, {20, 2}, {10, 2}};
    for (auto [id, state] : qshape) {
        msg::QuestResponse q;
        q.set_QuestID(id);
        q.set_QuestState(state);
        quests.push_back(q);
    }
    std::stable_sort(quests.begin(), quests.end(), QuestOrder());
    std::vector<int32_t> qids;
    for (auto& q : quests) qids.push_back(q.get_QuestID());
    EXPECT_EQ(qids, (std::vector<int32_t>{10, 20, 30}));
}

class DailyTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {60401, ItemData6::TemplateId}; }
    Ref<View> view;
    // The store is a singleton that outlives the test, so quests left in it would appear in the
    // next one. It is emptied before the base fixture takes the screen down.
    void TearDown() override {
        TaskManager::Instance().Clear(false);
        ActivityFixture::TearDown();
    }
    void OpenDaily() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        // The default tab's switch runs some frames after the view opens, and the page is not
        // there before it. The wait has a limit, so a switch that does not come fails the test.
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] { return view->currentKeyCode == View::kDailyTab; }, 60, scenetest::kFrame));
        auto sent = Serve();
        // Opening the tab must ask for its data exactly once. Serving it here also leaves the
        // queue empty, so later checks on what was sent see only the test's own presses.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, 90);
    }
    // Rows that are switched off may still stand in the view's list, so only active ones are
    // counted, in list order.
    std::vector<int32_t> ShownActivities() {
        std::vector<int32_t> ids;
        for (auto& d : view->dialys)
            if (d && d->gameObject().activeSelf())
                ids.push_back(d->QXThriftData()->get_Active_id());
        return ids;
    }
    static QuestResponsePtr Quest(int32_t id, int8_t state, bool awards = true) {
        auto q = std::make_shared<msg::QuestResponse>();
        q->set_QuestID(id);
        q->set_QuestName("Quest " + std::to_string(id));
        q->set_QuestState(state);
        q->set_QuestType(2);
        // The row shows what follows the colon: this text becomes "Progress: 2/5" in the quest
        // tab's test.
        q->set_QuestTargetProgressDesc("Kill:2/5");
        // Without awards the resource list is not set at all, so the row has to cope with an
        // absent list and not just an empty one.
        if (awards) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Num(5);
            q->set_ResourceList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
        }
        return q;
    }
    // The trigger is worked directly and not through a simulated touch. A request it causes stays
    // queued through these frames until the test calls Serve.
    void PressTrigger(IQXRefData& t, int32_t id) {
        auto trigger = t.GetEngineElement<QXUIEventTrigger>(id, false);
        ASSERT_TRUE(trigger);
        trigger->HandleTriggers(true, false);
        Frames(5);
    }
};

TEST_F(DailyTest, TheDailyTabShowsTheDegreeTheOrderedActivitiesAndTheBoxesReached) {
    OpenDaily();
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, View::kDailyPage));
    // The dev world's activity 2 can be claimed, so it stands before 3 and 1, as in the order
    // tested above.
    EXPECT_EQ(ShownActivities(), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, View::kBar), 0.5f);
    // The bar draws its value: a fill of half its width over a back of its own.
    auto bar = t.GetEngineElement<widgets::Slider>(View::kBar, false);
    ASSERT_TRUE(bar && bar->foreground);
    EXPECT_EQ(bar->foreground->width(), bar->fullWidth / 2);
    EXPECT_GT(bar->fullWidth, bar->foreground->width());
    EXPECT_EQ(Ext::GetText(t, View::kDegree), "40");
    EXPECT_EQ(Ext::GetText(t, View::kWelfare), "Double drops in the arena today");
    auto oneKey = t.GetEngineElement<QXUIEventTrigger>(View::kOneKey, false);
    ASSERT_TRUE(oneKey);
    EXPECT_EQ(oneKey->State(), QXUITriggerState::Normal);
    ASSERT_EQ(view->dialyAwards.size(), 3u);
    // The box the degree reaches opens; the one it does not reach only previews.
    PressTrigger(*view->dialyAwards[1]->RefData(), DailyAwardBoxItem::kTrigger);
    auto sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    auto open = std::dynamic_pointer_cast<msg::ActiveDegreeRequest>(sent[0].second);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->get_ReqType(), 1);
    // The box travels in the quest id field, under its own id: the box at index 1 has id 2.
    EXPECT_EQ(open->get_Quest_id(), 2);
    EXPECT_TRUE(Shown(*view->dialyAwards[1]->RefData(), DailyAwardBoxItem::kOpened));
    // A taken box takes no more presses; the others still do.
    const auto enabled = [&](size_t box) {
        auto trigger = view->dialyAwards[box]->RefData()->GetEngineElement<QXUIEventTrigger>(
            DailyAwardBoxItem::kTrigger, false);
        // A missing trigger counts as not enabled, so the check on box 2 below also proves that
        // its trigger exists.
        return trigger && trigger->mEnable;
    };
    EXPECT_FALSE(enabled(1));
    EXPECT_TRUE(enabled(2));
    PressTrigger(*view->dialyAwards[2]->RefData(), DailyAwardBoxItem::kTrigger);
    // Other requests may go out when a box is previewed; what must not appear is one of type 90,
    // which the claim above used.
    for (const auto& [type, r] : Serve()) EXPECT_NE(type, 90) << "a box out of reach is no claim";
}

TEST_F(DailyTest, TheChosenTabAndOnlyItShowsItsMark) {
    // From the frame the screen stands, before the default tab's switch has run.
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    // A key code of 0 means that no tab's switch has run yet, so the mark checked next cannot come
    // from the page.
    ASSERT_EQ(view->currentKeyCode, 0);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"DailyTab"}));
    // A goto's tab reads as chosen at once, while its page waits for the switch.
    view->OnSwitch(View::kQuestTab);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"QuestTab"}));
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->currentKeyCode == View::kQuestTab; },
                                         60, scenetest::kFrame));
    // The view is closed so that the second half starts from a fresh one, where the daily page is
    // fully loaded before the change to quests.
    Stack().ClearAll();
    Frames(2);

    // OpenDaily demands exactly one waiting request, so it also shows that the first half left
    // none behind: there the quest tab was chosen before the daily tab's switch had run.
    OpenDaily();
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"DailyTab"}));
    view->OnSwitch(View::kQuestTab);
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->currentKeyCode == View::kQuestTab; },
                                         60, scenetest::kFrame));
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"QuestTab"}));
}

TEST_F(DailyTest, AnActivityRowsTextsStandClearOfItsIconInsideTheRow) {
    OpenDaily();
    // Without a visible row the loop below would check nothing and still pass.
    ASSERT_FALSE(ShownActivities().empty());
    for (auto& d : view->dialys) {
        if (!d || !d->gameObject().activeSelf()) continue;
        auto& t = *d->RefData();
        auto icon = t.GetEngineElement<widgets::Texture>(DialyViewItem::kIcon, false);
        auto back = d->gameObject().GetComponent<widgets::Sprite>();
        ASSERT_TRUE(icon && back);
        // Icon, row and award frames hang under different parents, so their corners are taken to
        // world space before they are compared.
        const auto box = [](const widgets::Widget& w) {
            const auto [lo, hi] = w.LocalRect();
            return layouttest::WorldBox(w, lo, hi);
        };
        const auto iconBox = box(*icon);
        EXPECT_TRUE(iconBox.Inside(box(*back))) << iconBox.Text();
        for (int32_t id : {DialyViewItem::kName, DialyViewItem::kProgress}) {
            auto label = t.GetEngineElement<widgets::Label>(id, false);
            ASSERT_TRUE(label);
            const auto text = layouttest::TextBox(*label);
            EXPECT_FALSE(text.Overlaps(iconBox)) << label->text() << " " << text.Text();
        }
        // The award cells stand inside the row, clear of its completion text.
        auto complete = t.GetEngineElement<widgets::Label>(DialyViewItem::kComplete, false);
        ASSERT_TRUE(complete);
        for (const auto& cell : d->items) {
            // A cell can be active itself while a parent is hidden, so the whole chain above it is
            // asked.
            if (!cell || !cell->gameObject().activeInHierarchy()) continue;
            auto art = cell->RefData()->GetEngineElement<widgets::Sprite>(3, false);  // its frame
            ASSERT_TRUE(art);
            const auto award = box(*art);
            EXPECT_TRUE(award.Inside(box(*back))) << award.Text();
            EXPECT_FALSE(award.Overlaps(layouttest::TextBox(*complete))) << award.Text();
        }
    }
}

TEST_F(DailyTest, ClaimingAnActivityReordersItAndAddsToTheDegree) {
    OpenDaily();
    // The reference is taken while activity 2 is still the front row, since the claim moves it to
    // the end.
    auto& row = *view->dialys.front()->RefData();
    ASSERT_EQ(view->dialys.front()->QXThriftData()->get_Active_id(), 2);
    auto scroll = view->RefData()->GetEngineElement<widgets::ScrollView>(View::kDailyScroll, false);
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(scroll->restrictWithinPanel);
    PressTrigger(row, DialyViewItem::kButton);
    // While the rows move the list is not pulled back into its panel; half a second later it is.
    EXPECT_FALSE(scroll->restrictWithinPanel);
    auto sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    Frames(5);
    // Once claimed, activity 2 falls behind the two open ones. Its claim adds 20 to the degree,
    // from 40 to 60.
    EXPECT_EQ(ShownActivities(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kDegree), "60");
    Frames(15);
    EXPECT_TRUE(scroll->restrictWithinPanel);
}

TEST_F(DailyTest, TheQuestTabFollowsTheStoreAndRemovalsNeverStall) {
    // Quest 30 is in the store before Init brings it again with the full set. The list checked
    // below must still show it once.
    TaskManager::Instance().Update(Quest(30, 1));
    std::vector<QuestResponsePtr> quests{Quest(30, 1), Quest(20, 2), Quest(10, 2, false)};
    TaskManager::Instance().Init(&quests, true);
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    view->OnSwitch(View::kQuestTab);
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->currentKeyCode == View::kQuestTab; },
                                         60, scenetest::kFrame));
    Frames(40);
    auto ids = [&] {
        std::vector<int32_t> out;
        for (auto& q : view->tasks)
            if (q && q->gameObject().activeSelf()) out.push_back(q->QXThriftData()->get_QuestID());
        return out;
    };
    // Quests 10 and 20 have state 2 and go by id; quest 30 has state 1 and comes last, although it
    // was given first.
    EXPECT_EQ(ids(), (std::vector<int32_t>{10, 20, 30}));
    auto& row = *view->tasks.back()->RefData();
    EXPECT_EQ(Ext::GetText(row, TaskListItem::kProgress), "Progress: 2/5");
    // A removal's tween runs from where the row stands, not from the table's top.
    {
        auto last = view->tasks.back();
        auto group = last->gameObject().AddComponent<nTweenGroup>();
        nTweener step;
        step.groupId = 1;
        step.target = Ref<engine::GameObject>(&last->gameObject());
        step.nStyle = nTweenStyle::Position;
        // The target's y is 0 while the row stands at another y. The tween therefore has to add to
        // the row's place; taken as an absolute place, it would pull the row up while it slides.
        step.tweener.to = {600, 0, 0, 0};
        step.tweener.duration = 0.4f;
        group->tweens.push_back(step);
        const auto place = last->transform().localPosition();
        // If the row stood at 0, the comparison of y below could not tell a relative move from an
        // absolute one.
        ASSERT_NE(place.y, 0.f);
        view->UpdateItem(nullptr, 30, EUpdateType::Remove);
        ::qx::testing::StepSeconds(0.2);
        // At 0.2 s the tween of 0.4 s is half done, so the row must still exist and be on its way.
        // The next step brings the total to 0.6 s, past the end.
        ASSERT_TRUE(last);
        EXPECT_FLOAT_EQ(last->transform().localPosition().y, place.y);
        EXPECT_GT(last->transform().localPosition().x, place.x);
        EXPECT_TRUE(view->isUpdateTask) << "the next change waits for the tween";
        ::qx::testing::StepSeconds(0.4);
        EXPECT_FALSE(view->isUpdateTask);
        // Quest 30 is put back so that the removals below start again from three rows.
        view->UpdateItem(Quest(30, 1), 30, EUpdateType::Add);
        Frames(5);
    }
    // Three removals, one after another; a quest without awards among them.
    for (int32_t id : {10, 20, 30}) view->UpdateItem(nullptr, id, EUpdateType::Remove);
    Frames(5);
    EXPECT_TRUE(ids().empty());
    // A flag left set here would make later changes wait for a tween that is not running; the
    // quest added next shows that the queue still moves.
    EXPECT_FALSE(view->isUpdateTask);
    view->UpdateItem(Quest(40, 2), 40, EUpdateType::Add);
    Frames(5);
    EXPECT_EQ(ids(), (std::vector<int32_t>{40}));
}

}  // namespace
}  // namespace qx::features::activity::test
