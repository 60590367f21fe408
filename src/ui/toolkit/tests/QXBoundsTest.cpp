/*
 * Builds small widget trees under one root and checks the box that QXBounds computes around them,
 * in the root's own space. The fixture adds the component while the root is inactive, so a test
 * can set its fields and must then activate the root itself. With static bounds the tests call the
 * computing methods directly; with dynamic ones a widget change marks the bounds dirty and the
 * next engine frame recomputes them. Expected boxes are written as centre and extents, the extents
 * being half the size.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/QXBounds.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

struct BoundsFixture : ::testing::Test {
    Ref<GameObject> root = GameObject::Create("Content");
    // Hangs the widget below the root unless another parent is given; the position is local to
    // that parent.
    Ref<widgets::Widget> Add(const std::string& name, Vector3 at, int w, int h,
                             const Ref<GameObject>& parent = {}) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&(parent ? parent : root)->transform(), false);
        go->transform().set_localPosition(at);
        auto widget = go->AddComponent<widgets::Widget>();
        widget->set_width(w);
        widget->set_height(h);
        return widget;
    }
    // Returns with the root still inactive. The caller sets widget or ignoreWidgets first and then
    // activates the root, which wakes the component.
    Ref<QXBounds> AddBounds(bool dynamic) {
        // Fields as a template sets them: before the component wakes.
        root->SetActive(false);
        auto b = root->AddComponent<QXBounds>();
        b->isDynamic = dynamic;
        return b;
    }
};

// A spans -50..50 on both axes. B, with its pivot at the bottom left, spans 200..250 by 0..50.
// Together that is x -50..250 and y -50..50, so centre (100, 0) and extents (150, 50). Hidden
// would pull the left edge to -505 if it counted.
TEST_F(BoundsFixture, ActiveWidgetsBelowOrEverythingUnderTheChosenWidget) {
    Add("A", {0, 0, 0}, 100, 100);
    auto b = Add("B", {200, 0, 0}, 50, 50);
    b->set_pivot(widgets::Pivot::BottomLeft);
    auto hidden = Add("Hidden", {-500, 0, 0}, 10, 10);
    hidden->gameObject().SetActive(false);
    auto bounds = AddBounds(false);
    root->SetActive(true);
    bounds->Calculate();
    EXPECT_EQ(bounds->bounds(), (WidgetBounds{{100, 0, 0}, {150, 50, 0}}));

    // With a chosen widget, A and B drop out. Holder's widget spans y 290..310 and Off, at 300 +
    // 100, spans 390..410: centre 350, extent 60.
    auto holder = GameObject::Create("Holder");
    holder->transform().SetParent(&root->transform(), false);
    holder->transform().set_localPosition({0, 300, 0});
    auto top = holder->AddComponent<widgets::Widget>();
    top->set_width(20);
    top->set_height(20);
    auto off = Add("Off", {0, 100, 0}, 20, 20, holder);
    off->gameObject().SetActive(false);
    bounds->widget = top;  // its subtree, inactive ones too, still in the bounds' own space
    bounds->Calculate();
    EXPECT_EQ(bounds->bounds(), (WidgetBounds{{0, 350, 0}, {10, 60, 0}}));
}

TEST_F(BoundsFixture, DynamicBoundsFollowWatchedWidgetsOnTheNextFrame) {
    auto a = Add("A", {0, 0, 0}, 100, 100);
    auto ignored = Add("Ignored", {0, 0, 0}, 10, 10);
    auto bounds = AddBounds(true);
    bounds->ignoreWidgets = {ignored};
    root->SetActive(true);
    // Activation marks the bounds dirty; this frame clears the mark, so that the checks below see
    // new changes alone.
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(bounds->IsDirty());

    ignored->set_width(400);
    EXPECT_FALSE(bounds->IsDirty());
    a->set_width(300);
    EXPECT_TRUE(bounds->IsDirty());
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(bounds->IsDirty());
    // The ignored widget is 400 wide, which gives 200; the watched one, at 300, would give 150.
    // Being ignored stops the watching, not the measuring.
    EXPECT_EQ(bounds->bounds().extents.x, 200);  // the ignored widget still counts in the bounds

    // A widget that outlives the bounds (moved away first) no longer reaches it.
    a->transform().SetParent(nullptr);
    engine::DestroyImmediate(root);
    // No expectation follows because the call is the check: a change handler left on this widget
    // would run into the destroyed bounds here.
    a->set_width(10);
}

TEST_F(BoundsFixture, WatchingTheChosenWidgetOnly) {
    auto a = Add("A", {0, 0, 0}, 100, 100);
    auto other = Add("Other", {0, 0, 0}, 10, 10);
    auto bounds = AddBounds(true);
    bounds->widget = a;
    root->SetActive(true);
    engine::Loop::Step(0.02f);  // the first frame computes what activation marked
    EXPECT_EQ(bounds->bounds().extents.x, 50);
    // Other lies under the root as well, but once a widget is chosen its siblings are not watched.
    other->set_width(50);
    EXPECT_FALSE(bounds->IsDirty());
    a->set_height(50);
    EXPECT_TRUE(bounds->IsDirty());
}

TEST_F(BoundsFixture, LargestWidgetAndMadeWidget) {
    root->AddComponent<widgets::Widget>()->set_width(1000);  // its own widget is not considered
    Add("Wide", {0, 0, 0}, 300, 20);
    auto tall = Add("Tall", {0, 0, 0}, 100, 400);
    Add("Small", {0, 0, 0}, 50, 50);
    auto hidden = Add("HiddenHuge", {0, 0, 0}, 900, 900);
    hidden->gameObject().SetActive(false);
    auto bounds = AddBounds(false);
    root->SetActive(true);
    bounds->FindMaxWidget();
    // Tall (100 x 400) beats Wide (300 x 20), so width alone does not decide. The bounds then fit
    // Tall without a call to Calculate here.
    EXPECT_EQ(bounds->widget, tall);
    EXPECT_EQ(bounds->bounds(), (WidgetBounds{{0, 0, 0}, {50, 200, 0}}));

    // At 2 by 2 the root's own widget lies within the others and cannot affect the box below.
    root->GetComponent<widgets::Widget>()->set_width(2);
    root->GetComponent<widgets::Widget>()->set_height(2);
    // Tall now spans x 50..150, inside Wide's -150..150, so the width comes from Wide and the
    // height from Tall. Tall is still the chosen widget at this point, yet the made widget covers
    // them all.
    tall->transform().set_localPosition({100, 0, 0});
    bounds->CreateMaxWidget();
    ASSERT_TRUE(bounds->widget);
    EXPECT_EQ(bounds->widget->gameObject().name(), "MaxWidget");
    EXPECT_EQ(bounds->widget->width(), 300);   // -150 .. 150
    EXPECT_EQ(bounds->widget->height(), 400);  // -200 .. 200
    EXPECT_EQ(bounds->widget->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(bounds->bounds(), (WidgetBounds{{0, 0, 0}, {150, 200, 0}}));
}

}  // namespace
}  // namespace qx
