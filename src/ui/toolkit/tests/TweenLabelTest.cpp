#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "framework/IQXRefData.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/LabelAnimation.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"

namespace {

using engine::GameObject;
using engine::Ref;
using qx::LabelAnimation;
using Style = LabelAnimation::Style;

struct LabelAnimationTest : ::testing::Test {
    Ref<GameObject> go = GameObject::Create("Count");
    Ref<qx::QXRefData> table;
    Ref<widgets::Label> label;
    Ref<LabelAnimation> anim;

    // The object wakes after its fields are set, as a template builds it.
    void Build(Style style, int maxFrame = 50, const std::function<void()>& more = {}) {
        go->SetActive(false);
        table = go->AddComponent<qx::QXRefData>();
        label = go->AddComponent<widgets::Label>();
        anim = go->AddComponent<LabelAnimation>();
        anim->mStyle = style;
        anim->MaxFrame = maxFrame;
        if (more) more();
        go->SetActive(true);
    }
    std::string Text() const { return label->text(); }
    int FramesUntil(const std::string& text) {
        for (int i = 1; i <= 500; ++i) {
            engine::Loop::Step(0.02f);
            if (Text() == text) return i;
        }
        return -1;
    }
    Ref<widgets::Label> AddDelta() {
        auto d = GameObject::Create("Delta");
        d->transform().SetParent(&go->transform(), false);
        auto l = d->AddComponent<widgets::Label>();
        table->SetElement(3, l);
        d->SetActive(false);
        return l;
    }
    // A group that signals the count to start, then waits for its end signal.
    Ref<qx::nTweenGroup> AddGroup(bool withSignals) {
        auto g = GameObject::Create("Group");
        g->transform().SetParent(&go->transform(), false);
        auto group = g->AddComponent<qx::nTweenGroup>();
        qx::nTweener a;
        a.groupId = 1;
        a.target = g;
        a.nStyle = withSignals ? qx::nTweenStyle::SendSignal : qx::nTweenStyle::Delay;
        a.tweener.from.x = 101;
        a.tweener.duration = 0.02f;
        group->tweens.push_back(a);
        if (withSignals) {
            qx::nTweener b = a;
            b.groupId = 2;
            b.nStyle = qx::nTweenStyle::WaitFor;
            b.tweener.from.x = 102;
            b.tweener.duration = 100;
            group->tweens.push_back(b);
        }
        table->SetElement(4, group);
        return group;
    }
};

TEST_F(LabelAnimationTest, CountsInStepsOfTheChangeOverMaxFrame) {
    struct Case {
        std::string from, to;
        int maxFrame;
        std::string firstFrame;
        int frames;  // until the new value shows; 0: at once
    };
    const Case cases[] = {
        {"0", "100", 50, "2", 50},        {"10", "7", 50, "9", 3},   {"", "3", 50, "1", 3},
        {"abc", "3", 50, "1", 3},         {"0", "100", 0, "1", 100}, {"5", "5", 50, "5", 0},
        {"1", "plenty", 50, "plenty", 0},
    };
    Build(Style::NumStep);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        anim->MaxFrame = c.maxFrame;
        label->SetTextPlain("");
        anim->OnChangeValue(c.from, c.to);
        if (c.frames == 0) {
            EXPECT_EQ(Text(), c.to);
            continue;
        }
        engine::Loop::Step(0.02f);
        EXPECT_EQ(Text(), c.firstFrame);
        EXPECT_EQ(FramesUntil(c.to), c.frames - 1);
    }
    // An inactive label shows the new text at once.
    go->SetActive(false);
    anim->OnChangeValue("1", "9");
    EXPECT_EQ(Text(), "9");
}

TEST_F(LabelAnimationTest, DeltaWithAGroupShowsTheNewValueWhenTheGroupEnds) {
    Build(Style::TweenGroup);
    auto delta = AddDelta();
    auto group = AddGroup(false);
    label->SetTextPlain("10");
    anim->OnChangeValue("10", "15");
    EXPECT_TRUE(delta->gameObject().activeSelf());
    EXPECT_EQ(delta->text(), "[00ff00]+5[-]");
    EXPECT_EQ(Text(), "10");
    engine::Loop::Step(0.02f);
    EXPECT_EQ(Text(), "15");
    EXPECT_FALSE(delta->gameObject().activeSelf());
    anim->OnChangeValue("15", "12");
    EXPECT_EQ(delta->text(), "[ff0000]-3[-]");
    // Without a group the value shows at once and the delta stays.
    engine::DestroyImmediate(Ref<GameObject>(&group->gameObject()));
    anim->OnChangeValue("12", "20");
    EXPECT_EQ(Text(), "20");
    EXPECT_TRUE(delta->gameObject().activeSelf());
}

TEST_F(LabelAnimationTest, MixCountsOnTheGroupsSignalAndTheGroupWaitsForTheCount) {
    Build(Style::Mix, 2);
    auto group = AddGroup(true);
    label->SetTextPlain("0");
    anim->OnChangeValue("0", "4");
    EXPECT_TRUE(group->IsPlaying());
    EXPECT_EQ(Text(), "0");
    engine::Loop::Step(0.02f);  // the signal step ends: the count starts
    EXPECT_EQ(group->groupId, 2);
    EXPECT_EQ(Text(), "2");
    EXPECT_FALSE(group->mFinished);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(Text(), "4");
    EXPECT_TRUE(group->mFinished);  // the count's end signal released the wait
    // Disabled, it no longer answers the start signal.
    anim->OnChangeValue("4", "8");
    anim->set_enabled(false);
    qx::TweenWaitForSignal::Dispatch(101, false);
    engine::Loop::StepFrames(3, 0.02f);
    EXPECT_EQ(Text(), "4");
}

TEST_F(LabelAnimationTest, EnablingChecksStyleLabelAndListenFlag) {
    Build(Style::NumStep, 50, [this] { table->SetElement(10, false); });
    EXPECT_FALSE(anim->IsListening());
    label->set_text("7");  // not listened to: the label stores it
    EXPECT_EQ(Text(), "7");
    auto other = GameObject::Create("None");
    auto none = other->AddComponent<LabelAnimation>();  // style None removes itself
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(none);
}

// The component is the label's change listener: setting the label's text counts up to it, and
// once the component is gone the label stores its texts again.
TEST_F(LabelAnimationTest, SettingTheLabelsTextRunsTheAnimation) {
    Build(Style::NumStep, 2);
    EXPECT_TRUE(anim->IsListening());
    label->SetTextPlain("10");
    label->set_text("14");
    EXPECT_EQ(Text(), "10");  // left to the count
    engine::Loop::Step(0.02f);
    EXPECT_EQ(Text(), "12");
    engine::Loop::Step(0.02f);
    EXPECT_EQ(Text(), "14");
    label->set_text("ready");  // not a number: shown at once
    EXPECT_EQ(Text(), "ready");
    engine::DestroyImmediate(anim);
    label->set_text("20");
    EXPECT_EQ(Text(), "20");
}

// With updateTable each shown text asks the enclosing table to lay out again; without a table
// the flag switches itself off.
TEST_F(LabelAnimationTest, UpdateTableRepositionsTheEnclosingTable) {
    auto holder = GameObject::Create("Rows");
    auto rows = holder->AddComponent<widgets::Table>();
    engine::Loop::Step(0.02f);  // the table's first layout
    Build(Style::NumStep, 50, [this, holder] {
        go->transform().SetParent(&holder->transform(), false);
        anim->updateTable = true;
    });
    rows->repositionNow = false;
    label->set_text("ok");
    EXPECT_EQ(Text(), "ok");
    EXPECT_TRUE(rows->repositionNow);
    EXPECT_EQ(anim->mTable, rows);
    EXPECT_TRUE(anim->updateTable);

    go->transform().SetParent(nullptr, false);
    anim->mTable = {};
    label->set_text("alone");
    EXPECT_EQ(Text(), "alone");
    EXPECT_FALSE(anim->updateTable);
}

struct ScrollTest : ::testing::Test {
    Ref<GameObject> go = GameObject::Create("Scroll");
    Ref<qx::QXRefData> table = go->AddComponent<qx::QXRefData>();
    Ref<widgets::Label> label;
    Ref<widgets::Panel> panel;
    Ref<qx::LabelScrollView> view;
    ScrollTest() {
        auto clip = GameObject::Create("Clip");
        clip->transform().SetParent(&go->transform(), false);
        panel = clip->AddComponent<widgets::Panel>();
        auto text = GameObject::Create("Text");
        text->transform().SetParent(&clip->transform(), false);
        label = text->AddComponent<widgets::Label>();
        label->set_width(300);
        table->SetElement(1, text);
        table->SetElement(2, clip);
        view = go->AddComponent<qx::LabelScrollView>();
    }
    float X() const { return label->transform().localPosition().x; }
};

TEST_F(ScrollTest, AWideTextScrollsLeftAndStartsOver) {
    panel->clipSize = {200, 40};
    view->set_value("a long notice");
    EXPECT_EQ(view->value(), "a long notice");
    EXPECT_EQ(label->pivot(), widgets::Pivot::Left);
    engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), -10);
    // The limit is 300 - 200 / 2 + 150 = 350 units, 8.75 seconds at 40 a second; then it starts
    // over from zero.
    for (int i = 0; i < 33; ++i) engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), -350 + 10);
    engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 0);
    engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), -10);
}

TEST_F(ScrollTest, ANarrowTextStaysCentred) {
    panel->clipSize = {400, 40};
    label->transform().set_localPosition({30, 0, 0});
    view->set_value("short");
    EXPECT_EQ(label->pivot(), widgets::Pivot::Center);
    engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 0);
}

}  // namespace
