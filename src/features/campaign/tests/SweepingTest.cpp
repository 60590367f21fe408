/*
 * Checks the sweep from its counting rules up to its screens. The small builders make stages,
 * drops and result rows, and the first two suites feed them to the plain functions for the start
 * count and the totals. The fixture tests route an answer under 319 instead, where RespType 4
 * opens the tip and 5 the results, then step frames until the screen is on the stack. The chooser
 * is opened directly with a stage, and what it sends is read from the request feed.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/Sweeping.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonGeneralClearResultResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kFood = 10;

// The id defaults to 1 because most tests tell drops apart by name alone; the merge test passes
// its own ids to show that the text decides and not the id.
ResourcePtr Drop(const std::string& name, int32_t num, int32_t id = 1) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(name);
    r->set_Num(num);
    r->set_Resource_id(id);
    return r;
}

// An empty vector would still set a list here. The merge test therefore builds its row without
// drops by hand, leaving the list unset.
ResultPtr Row(std::vector<ResourcePtr> drops) {
    auto r = std::make_shared<msg::QX8_DungeonGeneralClearResultResponse>();
    r->set_OutputList(std::make_shared<std::vector<ResourcePtr>>(std::move(drops)));
    return r;
}

std::shared_ptr<msg::QX8_DungeonAllResponse> Results(std::vector<ResultPtr> rows) {
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(5);
    r->set_DungeonGeneralClearResultList(std::make_shared<std::vector<ResultPtr>>(std::move(rows)));
    return r;
}

// One sweep of this stage costs the given food. The ids 2 and 2001 matter beyond this builder: the
// chooser test expects both in the request it sends.
ClearPtr Stage(int32_t food, int32_t state = 0) {
    auto c = std::make_shared<msg::QX8_DungeonGeneralClearResponse>();
    c->set_Dungeon_general_name(std::string("Marsh Gate"));
    c->set_Food(food);
    c->set_State(state);
    c->set_Dungeon_id(2);
    c->set_Dungeon_map_id(2001);
    c->set_OutputList(
        std::make_shared<std::vector<ResourcePtr>>(std::vector<ResourcePtr>{Drop("Grain", 20)}));
    return c;
}

// Writes each entry as name, x, count and a space, in list order, so that one string comparison
// covers names, sums and order together. The trailing space belongs to the expected texts.
std::string Totals(const std::vector<ResourcePtr>& totals) {
    std::string out;
    for (const auto& t : totals)
        out += t->get_Resource().value_or("") + "x" + std::to_string(t->get_Num()) + " ";
    return out;
}

// The count is the smaller of two numbers, the sweeps that complete the item and the sweeps the
// food pays, and in these cases it does not fall below 1, even where no sweep can be paid.
TEST(SweepCountTest, StartsAtTheSweepsThatCompleteTheSoughtItemAndTheFoodPays) {
    struct Case {
        SweepNeed need;
        int32_t start;
    };
    // A need reads as needed, owned, dropped per sweep, food held and food per sweep. In the first
    // case 10 - 3 = 7 are missing, 7 / 2 rounds up to 4 sweeps, and 100 / 30 pays 3, so 3 is the
    // start. With 4 per sweep, 7 / 4 rounds up to 2, which the food covers. A drop of 0 per sweep
    // must give 1 rather than a division by zero.
    for (const Case& c : {Case{{10, 3, 2, 100, 30}, 3},    // 4 needed, the food pays 3
                          Case{{10, 3, 4, 100, 30}, 2},    // a doubled drop: 2 complete it
                          Case{{10, 3, 2, 1000, 30}, 4},   // enough food
                          Case{{10, 10, 2, 100, 30}, 1},   // already complete
                          Case{{10, 3, 0, 100, 30}, 1},    // the stage does not drop it
                          Case{{10, 3, 2, 20, 30}, 1}}) {  // not even one sweep is paid
        EXPECT_EQ(SweepStartCount(c.need), c.start)
            << c.need.needed << " " << c.need.owned << " " << c.need.perSweep << " " << c.need.food;
    }
}

TEST(SweepTotalsTest, MergesByResourceTextInTheOrderFirstSeen) {
    // The second A adds to the entry made by the first row, so A becomes 2 + 2 = 4 and keeps its
    // place before B.
    EXPECT_EQ(Totals(SweepTotals(
                  {Row({Drop("A", 2), Drop("B", 1)}), Row({Drop("A", 2)}), Row({Drop("C", 5)})})),
              "Ax4 Bx1 Cx5 ");
    // One text, two ids: one total; rows without drops are skipped.
    auto bare = std::make_shared<msg::QX8_DungeonGeneralClearResultResponse>();
    EXPECT_EQ(Totals(SweepTotals({Row({Drop("A", 1, 7)}), bare, Row({Drop("A", 3, 8)})})), "Ax4 ");
    EXPECT_TRUE(SweepTotals({}).empty());
}

class SweepingTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {68013, 68014, 68015, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        // At 30 food a sweep, 100 pays for three (90) and not for four (120); the chooser test
        // counts on this.
        Attribute(kFood, 100);
    }
    // The result of the wait is not checked here. A screen that never comes, or is of another
    // type, gives a null Ref, which each caller asserts on before using it.
    Ref<SuppressResultsTip> Shown() {
        ::qx::testing::StepUntil([&] { return Stack().Contain(SuppressResultsTip::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        auto v = Stack().Get(SuppressResultsTip::SceneId);
        return Ref<SuppressResultsTip>(v ? dynamic_cast<SuppressResultsTip*>(v.Get()) : nullptr);
    }
    // The tip a sweep answer for a stage of 30 food opens; null when none came.
    SuppressTipView* SweepTip() {
        auto answer = std::make_shared<msg::QX8_DungeonAllResponse>();
        answer->set_RespType(4);
        answer->set_DungeonGeneralClearResponse(Stage(30));
        Route(319, *answer);
        ::qx::testing::StepUntil([&] { return Stack().Contain(SuppressTipView::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(3);
        auto v = Stack().Get(SuppressTipView::SceneId);
        // A plain pointer does not notice when the view is destroyed, so the tests stop using it
        // once the tip has left the stack.
        return v ? dynamic_cast<SuppressTipView*>(v.Get()) : nullptr;
    }
};

TEST_F(SweepingTest, ResultsAddEveryRowThenTheTotalsAndATapAfterwardsCloses) {
    Route(319,
          *Results({Row({Drop("A", 2), Drop("B", 1)}), Row({Drop("A", 2)}), Row({Drop("C", 5)})}));
    auto view = Shown();
    ASSERT_TRUE(view);
    // Rows are added over several frames, so the counts below are only settled once the view
    // reports that it is finished.
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->Finished(); }, 300, scenetest::kFrame))
        << view->Index() << " rows " << view->RowCount();
    EXPECT_EQ(view->RowCount(), 3u);
    EXPECT_EQ(view->Index(), 3);
    EXPECT_EQ(Totals(view->Totals()), "Ax4 Bx1 Cx5 ");
    // Each drop shows its count, without the have/need lines laid over it.
    size_t drops = 0;
    for (const auto& drop : engine::FindObjectsOfType<SuppressResultInventoryItem>()) {
        auto cell =
            drop->RefData()->GetEngineElement<ItemData6>(SuppressResultInventoryItem::kItem, true);
        // A cell without a response holds no drop and is left out of the count.
        if (!cell || !cell->Response()) continue;
        ++drops;
        EXPECT_TRUE(cell->IsVisiable(6));
        EXPECT_FALSE(cell->IsVisiable(7));
        EXPECT_FALSE(cell->IsVisiable(8));
    }
    // Two drops in the first row and one in each of the other two make four. The search covers all
    // objects of the type, hence a lower bound.
    EXPECT_GE(drops, 4u);
    // The totals are item cells of their own on the tag's grid, name and count shown.
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->TotalCells().size() == 3; }, 60,
                                         scenetest::kFrame));
    auto grid = view->Tag()->GetComponent<IQXRefData>()->GetEngineElementTransform(
        SuppressResultsTip::kTotalsGrid);
    ASSERT_TRUE(grid);
    // Built in the same form as Totals, but from the records the cells hold, so that the cells are
    // shown to match the computed totals in order and count.
    std::string shown;
    for (const auto& cell : view->TotalCells()) {
        ASSERT_TRUE(cell && cell->Response());
        EXPECT_EQ(cell->transform().parent(), grid);
        EXPECT_TRUE(cell->gameObject().activeInHierarchy());
        EXPECT_TRUE(cell->IsVisiable(6));
        auto r = std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(cell->Response());
        ASSERT_TRUE(r);
        shown += r->get_Resource().value_or("") + "x" + std::to_string(r->get_Num()) + " ";
    }
    EXPECT_EQ(shown, "Ax4 Bx1 Cx5 ");
    view->OnClickScreen();
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(SuppressResultsTip::SceneId); }, 60, scenetest::kFrame));
}

TEST_F(SweepingTest, ATapWhileAddingAddsTheRestAtOnceAndTheNextTapCloses) {
    std::vector<ResultPtr> rows;
    // Five rows give A five times 1 and B 1 + 2 + 3 + 4 + 5 = 15, so a row that was skipped or
    // added twice by the tap would show in the sums.
    for (int i = 0; i < 5; ++i) rows.push_back(Row({Drop("A", 1), Drop("B", i + 1)}));
    Route(319, *Results(rows));
    auto view = Shown();
    ASSERT_TRUE(view);
    ::qx::testing::StepUntil([&] { return view->Index() >= 2; }, 300, scenetest::kFrame);
    // The tap has to land while rows are still coming. Once the view is finished, the same tap
    // would close it and the test would prove nothing about adding the rest.
    ASSERT_FALSE(view->Finished());
    view->OnClickScreen();
    EXPECT_TRUE(view->IsForceStop());
    EXPECT_TRUE(view->Finished());
    EXPECT_EQ(view->RowCount(), 5u);
    EXPECT_EQ(view->Index(), 5);
    EXPECT_EQ(Totals(view->Totals()), "Ax5 Bx15 ");
    // Frames go on after the forced stop, to show that the interrupted adding does not resume and
    // append rows again.
    Frames(10);
    EXPECT_EQ(view->RowCount(), 5u);
    view->OnClickScreen();
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(SuppressResultsTip::SceneId); }, 60, scenetest::kFrame));
}

TEST_F(SweepingTest, ItsOwnOkClosesTheResultsEvenWhileRowsAreStillBeingAdded) {
    std::vector<ResultPtr> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(Row({Drop("A", 1)}));
    Route(319, *Results(rows));
    auto view = Shown();
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->Finished());
    // A tap on the screen at this point would only add the remaining rows; the button closes at
    // once, whatever is left to add.
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "SweepResultsOk"));
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(SuppressResultsTip::SceneId); }, 60, scenetest::kFrame));
}

TEST_F(SweepingTest, RowsTallerThanTheViewStillEndWithTheTotals) {
    std::vector<ResourcePtr> many;
    // Both rows carry the same 40 names, so the totals merge to 40 entries of 2 each and not to
    // 80. The wait is longer than in the other tests.
    for (int i = 0; i < 40; ++i) many.push_back(Drop("D" + std::to_string(i), 1));
    Route(319, *Results({Row(many), Row(many)}));
    auto view = Shown();
    ASSERT_TRUE(view);
    EXPECT_TRUE(::qx::testing::StepUntil([&] { return view->Finished(); }, 600, scenetest::kFrame));
    EXPECT_EQ(view->Totals().size(), 40u);
}

TEST_F(SweepingTest, TheChooserKeepsItsCountWithinBoundsAndSendsOnlyWhatTheFoodPays) {
    auto chooser = Open<SuppressSendTip>(SuppressSendTip::SceneId,
                                         [](SuppressSendTip& v) { v.SetQXThriftData(Stage(30)); });
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->Count(), 1);
    EXPECT_EQ(chooser->MaxCount(), 99);
    // The cost and the food held read with what they are.
    for (const auto& [id, caption] : std::vector<std::pair<int32_t, std::string>>{
             {SuppressSendTip::kCost, "Food cost"}, {SuppressSendTip::kFood, "Food held"}}) {
        auto label = chooser->RefData()->GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label) << id;
        EXPECT_EQ(CaptionBefore(chooser->gameObject(), *label), caption) << id;
    }
    // The count is already at its lower bound of 1, so taking one away changes nothing.
    chooser->OnClickMinutes();
    EXPECT_EQ(chooser->Count(), 1);
    // Ten steps of ten from 1 would reach 101; the count stops at 99.
    for (int i = 0; i < 10; ++i) chooser->OnClickAddTen();
    EXPECT_EQ(chooser->Count(), 99);
    // 99 sweeps of 30 are more than the 100 food shown: the cost is marked.
    EXPECT_EQ(Ext::GetText(*chooser->RefData(), SuppressSendTip::kCost),
              TryFormat(ConstDict::Instance().Get(SuppressSendTip::kShortFormat),
                        Utils::GetValString(99 * 30, 99999)));
    // Empties the feed first, so that the check after the click speaks only of what the click
    // sent.
    feed::DropRequests();
    chooser->OnClickSend();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Stack().Contain(SuppressSendTip::SceneId));
    // 99 - 96 = 3 sweeps cost 90 food, which the 100 held pays. The same send that was refused at
    // 99 now goes out, with the stage's ids and the count of 3 as its last number.
    for (int i = 0; i < 96; ++i) chooser->OnClickMinutes();
    EXPECT_EQ(chooser->Count(), 3);
    chooser->OnClickSend();
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, SuppressSendTip::kSweepKind, 2, 2001, 0, 3}}));
}

TEST_F(SweepingTest, TheTipOpensForASweepAnswerAndItsSweepLeadsToTheChooser) {
    auto* tip = SweepTip();
    ASSERT_TRUE(tip);
    auto normal = tip->Tip();
    ASSERT_TRUE(normal);
    EXPECT_NE(dynamic_cast<SuppressNormalTip*>(normal.Get()), nullptr);
    EXPECT_EQ(Ext::GetText(*normal->RefData(), SuppressTipBase::kCost), "30");

    // Without the food for one sweep the normal tip stays.
    Attribute(kFood, 10);
    dynamic_cast<SuppressNormalTip*>(normal.Get())->OnClickSuppress();
    // Gives a wrongly started change of screen time to show before the tip is checked to be still
    // there.
    Frames(3);
    EXPECT_TRUE(Stack().Contain(SuppressTipView::SceneId));
    Attribute(kFood, 100);
    dynamic_cast<SuppressNormalTip*>(normal.Get())->OnClickSuppress();
    EXPECT_TRUE(::qx::testing::StepUntil([&] { return Stack().Contain(SuppressSendTip::SceneId); },
                                         60, scenetest::kFrame));
    // No further wait is made: by the time the chooser is on the stack, the tip must already have
    // left it.
    EXPECT_FALSE(Stack().Contain(SuppressTipView::SceneId));
}

// The chosen follow-up runs before the tip unloads, once; a back-key close runs none.
TEST_F(SweepingTest, TheFollowUpRunsWhileTheTipIsStillOpenAndABackCloseRunsNone) {
    struct Case {
        bool chosen;
        int runs;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        auto* tip = SweepTip();
        ASSERT_TRUE(tip);
        int runs = 0;
        bool openWhenRun = false;
        // The callback holds this pass's locals by reference, so the tip has to be gone before the
        // loop goes on to its next case.
        tip->OnChildClose = [&] {
            ++runs;
            openWhenRun = Stack().Contain(SuppressTipView::SceneId);
        };
        // This flag alone separates the two cases; both close through the same OnBack.
        tip->isChildClose = c.chosen;
        tip->OnBack();
        ::qx::testing::StepUntil([&] { return !Stack().Contain(SuppressTipView::SceneId); }, 60,
                                 scenetest::kFrame);
        EXPECT_FALSE(Stack().Contain(SuppressTipView::SceneId));
        EXPECT_EQ(runs, c.runs) << c.chosen;
        // Where the callback does not run, openWhenRun keeps its false, so one comparison with
        // c.chosen serves both cases.
        EXPECT_EQ(openWhenRun, c.chosen);
        // Lets the closing settle before the next case opens the tip again.
        Frames(3);
    }
}

}  // namespace
}  // namespace qx::features::campaign::test
