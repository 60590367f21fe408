/*
 * Checks the arithmetic and the visible state of two activity screens, a two-dice throw and a
 * recharge progress bar. The plain tests call ResolveNumber and Reached on tables of inputs and
 * need no open screen. The fixture tests open the view by its SceneId, which their Templates
 * override also lists, and then read its state or step it with Frames.
 */
#include <set>
#include <utility>
#include <vector>

#include "features/activity/minigames/DiceScreens.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/PayGoldProgress.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Controls.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using Pair = std::pair<int32_t, int32_t>;

TEST(ResolveNumberTest, EveryPointAndStartGivesTwoFacesSummingToIt) {
    for (int32_t point = 2; point <= 12; ++point)
        for (int32_t a0 = 1; a0 <= 5; ++a0)
            for (int32_t b0 = 1; b0 <= 5; ++b0) {
                // ResolveNumber overwrites both faces in place, so each round works on copies and
                // a failure can still print the pair it started from.
                int32_t a = a0, b = b0;
                ThrowDiceView::ResolveNumber(point, a, b);
                EXPECT_TRUE(a >= 1 && a <= 6 && b >= 1 && b <= 6 && a + b == point)
                    << point << " from (" << a0 << "," << b0 << ") gave (" << a << "," << b << ")";
                // For a point of 5 this rules out (4,1) but not (1,4). A point of 2 is exempt,
                // since its only pair (1,1) has p-1 on the first die.
                if (point <= 6 && point > 2) {
                    EXPECT_NE(a, point - 1) << "the first die never shows p-1";
                }
            }
}

TEST(ResolveNumberTest, FixedOutcomes) {
    struct Case {
        int32_t point, a, b;
        std::set<Pair> allowed;
    } cases[] = {
        {12, 3, 1, {{6, 6}}}, {2, 4, 4, {{1, 1}}}, {3, 5, 2, {{1, 2}}}, {7, 5, 5, {{3, 4}, {4, 3}}},
        {9, 2, 4, {{6, 3}}},  {9, 4, 2, {{3, 6}}}, {8, 3, 5, {{3, 5}}},
    };
    // One start may have several valid results, as 7 from (5,5) allows both (3,4) and (4,3), so
    // each case is repeated.
    for (const auto& c : cases)
        for (int repeat = 0; repeat < 20; ++repeat) {
            int32_t a = c.a, b = c.b;
            ThrowDiceView::ResolveNumber(c.point, a, b);
            EXPECT_TRUE(c.allowed.count({a, b})) << c.point << ": (" << a << "," << b << ")";
        }
}

class TodayRechargeScreenTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {TodayRechargeView::SceneId}; }
};

// Until its steps are laid out the bar reads as nothing paid, not as every step reached.
TEST_F(TodayRechargeScreenTest, TheBarStandsEmptyUntilItsStepsAreLaidOut) {
    auto view = Open<TodayRechargeView>(TodayRechargeView::SceneId);
    ASSERT_TRUE(view);
    Frames(1);
    auto bar = view->RefData()->GetEngineElement<widgets::Slider>(TodayRechargeView::kBar, false);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value(), 0.f);
}

TEST(TodayRechargeTest, TheBarFillsToTheLastStepInListOrderThatIsReached) {
    auto steps = [](std::vector<int32_t> pays) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::PayGoldProgress>>>();
        for (int32_t p : pays) {
            auto s = std::make_shared<msg::PayGoldProgress>();
            s->set_NeedPay(p);
            list->push_back(s);
        }
        return list;
    };
    // A step is reached when its NeedPay is at most the sum paid, and the result is its one-based
    // place in the list. With steps 300, 100, 600 and 150 paid, only the second is met, yet the
    // result is 2.
    struct Case {
        std::vector<int32_t> pays;
        int64_t paid;
        int32_t reached;
    } cases[] = {{{100, 300, 600}, 350, 2},
                 {{100, 300, 600}, 50, 0},
                 {{100, 300, 600}, 600, 3},
                 {{300, 100, 600}, 150, 2},
                 {{}, 1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TodayRechargeView::Reached(steps(c.pays), c.paid), c.reached) << c.paid;
}

class ThrowDiceTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {ThrowDiceView::SceneId}; }
};

TEST_F(ThrowDiceTest, APointOutsideTwoToTwelveShowsNothingAndAThrowCallsBackOnce) {
    auto view = Open<ThrowDiceView>(ThrowDiceView::SceneId);
    ASSERT_TRUE(view);
    int calls = 0;
    for (int32_t bad : {1, 0, 13, -4}) view->ThrowDice2(bad, [&] { ++calls; });
    EXPECT_EQ(view->faces, (Pair{0, 0}));
    view->ThrowDice2(11, [&] { ++calls; });
    EXPECT_EQ(view->faces.first + view->faces.second, 11);
    // The faces are readable as soon as ThrowDice2 returns, while the callback is given frames to
    // arrive. A count of 1 afterwards also shows that the four refused points did not call back
    // late.
    Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qx::features::activity::test
