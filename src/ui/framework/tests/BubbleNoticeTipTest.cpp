// The bubble ticker in a template built in code: the open and close groups are half-second
// steps, the two lines wrap at their width, and texts arrive through the game event bus.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "testing/EngineSteps.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using Warning = com::tolvo::messages::WarningResponse;

// Steps simulated time over a bubble ticker and checks which text stands on which line, where the
// lines are and when the bubble closes. Each Bubble assembles a root with two tween groups, two
// labels and a back sprite, and enters them in a reference table under the component's element
// ids. Send puts a warning on the event bus, the component picks it up there, and the tests read
// labels, positions and the closing flag after stepping. The bus is a singleton that outlives a
// test, so the fixture clears it afterwards.
constexpr int kBubbleHeight = 60;

struct Bubble {
    Ref<GameObject> root = GameObject::Create("Bubble");
    Ref<BubbleNoticeTip> tip;
    Ref<nTweenGroup> open, close;

    Ref<GameObject> Child(const std::string& name) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&root->transform(), false);
        return go;
    }
    Ref<nTweenGroup> Group(const std::string& name) {
        return tiptest::AddAlphaGroup(Child(name), Child(name + "Target"));
    }
    Ref<GameObject> Line(const std::string& name) {
        auto go = Child(name);
        auto label = go->AddComponent<widgets::Label>();
        label->set_overflowMethod(widgets::Overflow::ResizeHeight);
        label->set_width(400);
        label->set_fontSize(20);
        // A single word fits the 400 width, so the height measured on waking is that of one line.
        // The word also marks a line that has not been given a text yet.
        label->set_text("template");
        return go;
    }
    Bubble() {
        // The root stays inactive while its parts are added, so the component wakes at
        // SetActive(true) with its table complete. The two groups are read after that, since
        // waking is what fills them.
        root->SetActive(false);
        auto table = root->AddComponent<QXRefData>();
        table->SetElement(BubbleNoticeTip::kOpen, Ref<GameObject>(&Group("Open")->gameObject()));
        table->SetElement(BubbleNoticeTip::kClose, Ref<GameObject>(&Group("Close")->gameObject()));
        table->SetElement(BubbleNoticeTip::kLine1, Line("Line1"));
        table->SetElement(BubbleNoticeTip::kLine2, Line("Line2"));
        auto sprite = Child("Back");
        sprite->AddComponent<widgets::Sprite>()->set_height(kBubbleHeight);
        table->SetElement(BubbleNoticeTip::kBubble, sprite);
        tip = root->AddComponent<BubbleNoticeTip>();
        root->SetActive(true);
        open = tip->bubbleAnimationOpen;
        close = tip->bubbleAnimationClose;
    }
    ~Bubble() {
        // A test may have destroyed the root itself; the Ref is then false and nothing is
        // destroyed twice.
        if (root) engine::DestroyImmediate(root);
    }
    std::string Text(const Ref<widgets::Label>& l) const { return l->text(); }
    Vector3 At(const Ref<widgets::Label>& l) const { return l->transform().localPosition(); }
    int Height() const { return tip->bubbleBackGround->height(); }
};

void Send(const std::string& text) {
    auto w = std::make_shared<Warning>(int8_t{100}, text);
    // The component expects one parameter holding a shared pointer to a warning; a parameter of
    // another type is dropped without a notice.
    GameEventManager::Instance().Dispatch(
        GameEventConst::NOTICE_BUBBLE, std::make_shared<InputEventParam>(std::vector<std::any>{w}));
}

struct BubbleNoticeTipTest : ::testing::Test {
    void TearDown() override { GameEventManager::Instance().ClearAll(); }
    // Time moves in steps of 0.01 s, so the checks keep a distance of several steps from the
    // moment a text or flag changes.
    static void Seconds(double s) { testing::StepSeconds(s, 0.01f); }
};

TEST_F(BubbleNoticeTipTest, WakingParksBothLinesAndMeasuresOneLine) {
    Bubble b;
    EXPECT_EQ(b.tip->lineHeight, 20);
    EXPECT_EQ(b.tip->spriteHeight, kBubbleHeight);
    EXPECT_TRUE(tips::SamePosition(b.At(b.tip->bubbleContent1), {-300, -12, 0}));
    EXPECT_TRUE(tips::SamePosition(b.At(b.tip->bubbleContent2), {-300, -12, 0}));
    ASSERT_TRUE(b.open && b.close);
}

// Three texts at once: the first opens the bubble on line 1, the second rolls in on line 2 a
// quarter second after the opening, the third on line 1 0.75 s later, then the bubble closes.
TEST_F(BubbleNoticeTipTest, QueuedTextsRollThroughAndTheBubbleCloses) {
    Bubble b;
    Send("one");
    Send("two");
    Send("three");
    auto l1 = b.tip->bubbleContent1, l2 = b.tip->bubbleContent2;
    struct Step {
        double at;
        std::string line1, line2;
        bool closing;
    };
    // The opening lasts 0.5 s, so "two" is due at 0.75 and "three" at 1.50, and each is checked
    // 0.05 s before and after. The closing starts between 1.95 and 2.10 and has emptied both lines
    // by 2.60.
    const std::vector<Step> steps = {
        {0.10, "one", "template", false}, {0.70, "one", "template", false},
        {0.80, "one", "two", false},      {1.45, "one", "two", false},
        {1.55, "three", "two", false},    {1.95, "three", "two", false},
        {2.10, "three", "two", true},     {2.60, "", "", false},
    };
    double now = 0;
    for (const auto& s : steps) {
        // The times count from the sends, so only the difference is stepped: from 0.80 to 1.45
        // that is 0.65 s.
        Seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(b.Text(l1), s.line1);
        EXPECT_EQ(b.Text(l2), s.line2);
        EXPECT_EQ(b.tip->colseingBubble, s.closing);
    }
    EXPECT_TRUE(b.tip->bubbleList.empty());
}

TEST_F(BubbleNoticeTipTest, LinesTradePlacesAsTheyRoll) {
    Bubble b;
    Send("one");
    b.tip->BubbleAnimationMessage();  // the template's opening calls it
    Send("two");
    auto l1 = b.tip->bubbleContent1, l2 = b.tip->bubbleContent2;
    Seconds(0.5);
    EXPECT_TRUE(tips::SamePosition(b.At(l1), b.tip->bubbleLabelPos2));
    Seconds(0.3);  // 0.05 s into the roll
    EXPECT_GT(b.At(l2).y, -45.5f);
    EXPECT_LT(b.At(l2).y, -12.f);
    EXPECT_GT(b.At(l1).y, -12.f);
    Seconds(0.5);
    EXPECT_TRUE(tips::SamePosition(b.At(l2), b.tip->bubbleLabelPos2));
    EXPECT_TRUE(tips::SamePosition(b.At(l1), b.tip->bubbleLabelPos2_1))
        << "the line that left waits below";
}

// A text while the bubble closes: no second opening, the new text rolls in over the old line and
// the closing that was under way never clears it.
TEST_F(BubbleNoticeTipTest, ATextDuringTheClosingRollsInWithoutReopening) {
    Bubble b;
    Send("one");
    b.tip->BubbleAnimationMessage();
    // With nothing else queued the closing follows the half-second opening, so 0.6 s lands inside
    // it.
    Seconds(0.6);
    ASSERT_TRUE(b.tip->colseingBubble);
    Send("late");
    EXPECT_FALSE(b.tip->colseingBubble);
    EXPECT_FALSE(b.open->IsPlaying());
    Seconds(0.5);  // past where the first closing would have ended
    auto l1 = b.tip->bubbleContent1, l2 = b.tip->bubbleContent2;
    EXPECT_EQ(b.Text(l1), "one");
    EXPECT_EQ(b.Text(l2), "late");
    EXPECT_FALSE(b.open->IsPlaying());
    // The roll has ended and no further text waits, so a second closing is under way; this one
    // runs to its end and clears the line.
    Seconds(0.3);
    EXPECT_TRUE(tips::SamePosition(b.At(l2), b.tip->bubbleLabelPos2));
    EXPECT_TRUE(b.tip->colseingBubble);
    Seconds(0.6);
    EXPECT_EQ(b.Text(l2), "");
    EXPECT_FALSE(b.tip->colseingBubble);
}

TEST_F(BubbleNoticeTipTest, TheBubbleGrowsByTwentyPerExtraLine) {
    struct Case {
        std::string text;
        int height;
    };
    for (const auto& c : std::vector<Case>{{"one line", kBubbleHeight},
                                           {"a\nb", kBubbleHeight + 20},
                                           {"a\nb\nc", kBubbleHeight + 40}}) {
        // Each case gets a new bubble, because a text sent to one that is already showing
        // something would have to wait its turn. Three lines make two extra ones: 60 + 2 * 20 =
        // 100.
        Bubble b;
        Send(c.text);
        EXPECT_EQ(b.Height(), c.height) << c.text;
        GameEventManager::Instance().ClearAll();
    }
}

TEST_F(BubbleNoticeTipTest, MissingOrForeignParametersAreIgnored) {
    Bubble b;
    auto& bus = GameEventManager::Instance();
    bus.Dispatch(GameEventConst::NOTICE_BUBBLE);
    bus.Dispatch(GameEventConst::NOTICE_BUBBLE,
                 std::make_shared<InputEventParam>(std::vector<std::any>{std::string("x")}));
    // This parameter has the right type but is null, so a check of the type alone would not stop
    // it.
    bus.Dispatch(
        GameEventConst::NOTICE_BUBBLE,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::shared_ptr<Warning>()}));
    EXPECT_TRUE(b.tip->bubbleList.empty());
    EXPECT_FALSE(b.open->IsPlaying());
}

TEST_F(BubbleNoticeTipTest, ABubbleThatGoesTakesOnlyItsOwnHandler) {
    Bubble kept;
    {
        Bubble gone;
        EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::NOTICE_BUBBLE), 2u);
        // Destroying the root must remove one handler of the two; the send below shows that the
        // remaining one still belongs to the kept bubble.
        engine::DestroyImmediate(gone.root);
    }
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::NOTICE_BUBBLE), 1u);
    Send("still here");
    EXPECT_EQ(kept.Text(kept.tip->bubbleContent1), "still here");
}

TEST_F(BubbleNoticeTipTest, TheClosingMoveParksShownLinesAndEmptiesWaitingOnes) {
    Bubble b;
    auto l1 = b.tip->bubbleContent1, l2 = b.tip->bubbleContent2;
    l1->transform().set_localPosition(b.tip->bubbleLabelPos2);
    l2->transform().set_localPosition(b.tip->bubbleLabelPos2_1);
    l1->set_text("shown");
    l2->set_text("waiting");
    b.tip->BubbleAnimationMessage1();
    // Checked before any time passes: the waiting line loses its text in the call itself, and only
    // the movement takes time.
    EXPECT_EQ(b.Text(l1), "shown");
    EXPECT_EQ(b.Text(l2), "");
    Seconds(0.25);
    EXPECT_TRUE(tips::SamePosition(b.At(l1), b.tip->bubbleLabelPos1));
    EXPECT_TRUE(tips::SamePosition(b.At(l2), b.tip->bubbleLabelPos1));
}

}  // namespace
}  // namespace qx
