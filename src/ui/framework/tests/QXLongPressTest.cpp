/*
 * Holds a simulated press on a button, steps the engine loop by whole frames and compares the
 * amounts the long-press handler sends with exact lists. The handler waits out its start delay,
 * then repeats at the current stage's tick with a growing amount, and reports the sum when the
 * hold ends. A test sets the delay and its stages before it presses, since the press starts the
 * run. Delegates find their target method by its registered name, so registration comes before the
 * handler is wired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Loop.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using engine::Ref;
using widgets::SimulatedInput;

// Records what each delegate delivers, in order: single amounts, amounts with a name, and the sums
// reported at the end of a hold.
class RepeatView : public engine::Behaviour {
  public:
    std::vector<int32_t> amounts;
    std::vector<std::string> named;
    std::vector<int32_t> totals;
    void OnAmount(int32_t n) { amounts.push_back(n); }
    void OnNamed(const std::string& name, int32_t n) {
        named.push_back(name + " " + std::to_string(n));
    }
    void OnTotal(int32_t n) { totals.push_back(n); }
};

// Frames of 1/16 s: exact in binary, so stage and tick edges fall on whole frames.
constexpr float kFrame = 1.0f / 16;

class LongPressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both the trigger components and the method names have to be known before the delegates
        // below are built from a name and used.
        RegisterTriggers();
        QXTriggerDelegate::Register<RepeatView>("OnAmount", &RepeatView::OnAmount);
        QXTriggerDelegate::Register<RepeatView>("OnNamed", &RepeatView::OnNamed);
        QXTriggerDelegate::Register<RepeatView>("OnTotal", &RepeatView::OnTotal);
        view = scene.root->AddComponent<RepeatView>();
        auto go = scene.Button("Use");
        handler = go->AddComponent<QXUIEventLongPressHandler>();
        handler->longPressEvents.emplace_back(Ref<engine::Behaviour>(view.Get()), "OnAmount");
        handler->releaseEvents.emplace_back(Ref<engine::Behaviour>(view.Get()), "OnTotal");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(kFrame);
    }
    // The limit comes before the starting value in this list, and both are plain integers, so
    // swapped arguments would still compile. A limit of 0 means no limit.
    void Stage(float time, int32_t maxNum, int32_t minNum, float addition, float tick) {
        handler->ctrls.push_back({time, maxNum, minNum, addition, tick});
    }

    test::UIScene scene;
    Ref<RepeatView> view;
    Ref<QXUIEventLongPressHandler> handler;
};

TEST_F(LongPressTest, DefaultStageGrowsToItsLimitAndReportsTheSum) {
    handler->startTime = kFrame * 2;
    Stage(0, 5, 0, 1, kFrame);
    ASSERT_TRUE(SimulatedInput::Press("UIRoot/Use"));
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1})) << "the press itself sends 1";
    Frames(1);
    EXPECT_EQ(view->amounts.size(), 1u) << "still inside the start delay";
    // Frames 2 to 8 bring seven repeats: 1, 2, 3, 4, 5, then 5 twice more at the limit. With the 1
    // from the press the sum is 26.
    Frames(7);
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1, 1, 2, 3, 4, 5, 5, 5}));
    ASSERT_TRUE(SimulatedInput::Release("UIRoot/Use"));
    EXPECT_EQ(view->totals, (std::vector<int32_t>{26}));
    Frames(3);
    EXPECT_EQ(view->amounts.size(), 8u) << "nothing after the release";
}

TEST_F(LongPressTest, AmountsBelowOneAreNotSent) {
    handler->startTime = 0;
    handler->sendOnPress = false;
    // The amount grows 0.5, 1, 1.5, 2 over four frames and is cut to whole numbers: 0 is skipped,
    // then 1, 1 and 2 are sent. The total adds what was sent, 4, and not the raw 5.
    Stage(0, 5, 0, 0.5f, kFrame);
    SimulatedInput::Press("UIRoot/Use");
    Frames(4);
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1, 1, 2}));
    // Stopping from code ends the hold and reports the sum just as a release does.
    handler->Stop();
    EXPECT_EQ(view->totals, (std::vector<int32_t>{4}));
}

TEST_F(LongPressTest, ALaterStageTakesOverAndRestartsItsGrowth) {
    handler->startTime = 0;
    handler->sendOnPress = false;
    Stage(0, 0, 0, 1, kFrame * 4);   // a repeat every fourth frame
    Stage(1, 0, 10, 1, kFrame * 2);  // after one second: every second frame, from 11
    SimulatedInput::Press("UIRoot/Use");
    Frames(16);  // 1 s of holding: repeats at frames 1, 5, 9, 13
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1, 2, 3, 4}));
    // Frames 17 and 19 fall to the second stage. Its growth starts from its own 10, giving 11 and
    // 12, instead of going on from the 4 already reached.
    Frames(4);  // frame 17 is past 1 s: the second stage begins with its own first step
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1, 2, 3, 4, 11, 12}));
}

TEST_F(LongPressTest, ANewPressStartsWithAnExpiredRepeatTimer) {
    handler->startTime = kFrame * 2;
    handler->sendOnPress = false;
    Stage(0, 0, 0, 1, kFrame * 4);
    SimulatedInput::Press("UIRoot/Use");
    Frames(4);  // the first repeat came at frame 2, the next is two frames away
    SimulatedInput::Release("UIRoot/Use");
    ASSERT_EQ(view->amounts, (std::vector<int32_t>{1}));
    view->amounts.clear();
    // The two frames left on the old timer must not carry over, or nothing would arrive by frame
    // 2. The growth starts over as well, so the amount is 1 again and not 2.
    SimulatedInput::Press("UIRoot/Use");
    Frames(2);  // the start delay, and the first repeat right at its end
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1}));
}

TEST_F(LongPressTest, ANamedHandlerGetsTheNameAndTheAmount) {
    handler->longPressMethodName = "UseBook";
    // The assignment replaces the OnAmount delegate from SetUp. With a method name set, the target
    // receives that name first and the amount second.
    handler->longPressEvents = {QXTriggerDelegate(Ref<engine::Behaviour>(view.Get()), "OnNamed")};
    Stage(0, 5, 0, 1, kFrame);
    SimulatedInput::Press("UIRoot/Use");
    EXPECT_EQ(view->named, (std::vector<std::string>{"UseBook 1"}));
}

TEST_F(LongPressTest, DisablingStopsTheRepeatsAndEnablingResumesThem) {
    handler->startTime = 0;
    handler->sendOnPress = false;
    Stage(0, 0, 0, 1, kFrame);
    SimulatedInput::Press("UIRoot/Use");
    Frames(2);
    // The hold outlives the disabled time: three frames pass with no repeat, and one frame after
    // enabling the third arrives without a new press.
    handler->set_enabled(false);
    Frames(3);
    EXPECT_EQ(view->amounts.size(), 2u);
    handler->set_enabled(true);
    Frames(1);
    EXPECT_EQ(view->amounts.size(), 3u);
}

TEST_F(LongPressTest, WithoutStagesTheHandlersOwnValuesHold) {
    handler->startTime = 0;
    handler->sendOnPress = false;
    handler->tick = kFrame;
    handler->maxNum = 2;
    // With no stage entered, the handler's own tick and limit drive the repeats: 1, 2, then 2
    // again at the limit of 2.
    SimulatedInput::Press("UIRoot/Use");
    Frames(3);
    EXPECT_EQ(view->amounts, (std::vector<int32_t>{1, 2, 2}));
}

}  // namespace
}  // namespace qx
