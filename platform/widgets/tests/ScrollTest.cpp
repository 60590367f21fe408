/*
 * Checks how a clipped scroll view moves its content: resetting, dragging, gliding, springing and
 * being kept within bounds, and then position springs and the fade at a soft clip edge. Moving the
 * list moves the panel's clip offset by the opposite amount, so the window stays put while the
 * rows pass through it. Simulated drags and presses reach the view through the rows, and Run steps
 * the loop until glides and springs have ended. The list may lie between y 30, where its top edge
 * meets the clip's, and y 130, where the bottom edges meet; most expected values come from these
 * two.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using widgets::SimulatedInput;
using widgets::testsupport::kUI;

namespace {

// A vertical list of five 200x40 rows (top row centred at y 0) in a 200x100 clipping panel:
// the content spans y -180..20 and the panel shows -50..50.
class ScrollList : public ::testing::Test {
  protected:
    void SetUp() override {
        auto s =
            widgets::testsupport::MakeClippedScroll(widgets::ScrollMovement::Vertical, {200, 100});
        list = s.list;
        panel = s.panel;
        view = s.view;
        for (int i = 0; i < 5; ++i) {
            // The position is set after the parent, so it counts in the list's space. The element
            // id is what the tests later name as "#row0", and DragScrollView lets a drag on a row
            // move the list.
            auto row = GameObject::Create("Row" + std::to_string(i));
            row->set_layer(kUI);
            row->transform().SetParent(&list->transform());
            row->transform().set_localPosition({0, -40.0f * static_cast<float>(i), 0});
            auto w = row->AddComponent<widgets::Widget>();
            w->set_width(200);
            w->set_height(40);
            w->set_elementId("row" + std::to_string(i));
            row->AddComponent<widgets::BoxCollider>()->size = {200, 40};
            row->AddComponent<widgets::DragScrollView>();
        }
        engine::Loop::Step(1 / 30.0f);
    }
    float y() const { return list->transform().localPosition().y; }
    // Steps at 30 frames a second, so Run(3) is about 90 frames.
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 30.0f) engine::Loop::Step(1 / 30.0f);
    }
    Ref<GameObject> list;
    Ref<widgets::Panel> panel;
    Ref<widgets::ScrollView> view;
};

// The content's top edge is at 20 and the clip's at 50, so the list moves up by 30 and the clip
// offset goes to -30.
TEST_F(ScrollList, ResetBringsTheContentTopToTheClipTop) {
    view->ResetPosition();
    EXPECT_FLOAT_EQ(y(), 30);
    EXPECT_FLOAT_EQ(panel->clipOffset.y, -30);
    EXPECT_FLOAT_EQ(list->transform().localPosition().x, 0);  // cannot move sideways
}

TEST_F(ScrollList, DragsGlideAndComeBackWithinBounds) {
    struct Case {
        widgets::DragEffect effect;
        engine::Vector2 drag;
        float atRelease;  // panel y right after the drag
        float settled;    // panel y once glides and springs are over
    };
    using widgets::DragEffect;
    // Each drag starts from the reset place, y 30. A step of 50 releases at 80 and glides 0.35 *
    // 50 = 17.5 further, to 97.5. A step of 100 ends on the lower limit, 130, where no glide is
    // left. Dragging down by 40 leaves the bounds: with the spring effect the list is at -10 on
    // release and then returns, while plain Momentum has it back at 30 already on release.
    const Case cases[] = {
        {DragEffect::Momentum, {0, 50}, 80, 97.5f},           // glides 35% of the step on
        {DragEffect::None, {0, 50}, 80, 80},                  // stops where dropped
        {DragEffect::MomentumAndSpring, {0, 100}, 130, 130},  // glide stopped at the end
        {DragEffect::MomentumAndSpring, {0, -40}, -10, 30},   // springs back to the top
        {DragEffect::Momentum, {0, -40}, 30, 30},             // put back at once
        {DragEffect::Momentum, {70, 0}, 30, 30},              // sideways: no movement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag.y);
        view->dragEffect = c.effect;
        view->ResetPosition();
        ASSERT_TRUE(SimulatedInput::Drag("#row0", c.drag));
        EXPECT_NEAR(y(), c.atRelease, 0.01);
        Run(3);
        EXPECT_NEAR(y(), c.settled, 0.05);
        // The clip offset must mirror the list after glides and springs too, or the window would
        // drift away from its place on screen.
        EXPECT_NEAR(panel->clipOffset.y, -y(), 1e-3);
        EXPECT_FALSE(widgets::SpringPanel::Running(*list));
    }
}

// The first argument asks for the move at once instead of by a spring, the other two say which
// axes to look at. The result tells whether the content had to be moved, not whether it has
// arrived.
TEST_F(ScrollList, RestrictWithinBoundsMovesOnlyWhenOutside) {
    view->ResetPosition();
    EXPECT_FALSE(view->RestrictWithinBounds(true));
    // From 30 this goes to 230, which is 100 past the limit of 130; the next move, from 130 to
    // -370, is past the other one.
    view->MoveRelative({0, 200, 0});
    EXPECT_TRUE(view->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(y(), 130);
    view->MoveRelative({0, -500, 0});
    EXPECT_FALSE(view->RestrictWithinBounds(true, true, false));  // vertical not asked for
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    EXPECT_TRUE(widgets::SpringPanel::Running(*list));
    Run(3);
    EXPECT_NEAR(y(), 30, 0.1);
}

TEST_F(ScrollList, SpringFinishesOnceAtItsTarget) {
    int clipMoves = 0;
    panel->onClipMove.Add([&] { ++clipMoves; });
    auto first = widgets::SpringPanel::Begin(*list, {0, 60, 0}, 10);
    int firstDone = 0, secondDone = 0;
    first->onFinished = [&] { ++firstDone; };
    engine::Loop::Step(1 / 30.0f);
    // One frame goes only part of the way, so the spring is still running when it is begun again
    // below.
    EXPECT_GT(y(), 0);
    EXPECT_LT(y(), 60);
    // Started again before it arrived: only the new finish is called.
    auto second = widgets::SpringPanel::Begin(*list, {0, 100, 0}, 10);
    second->onFinished = [&] { ++secondDone; };
    Run(3);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(y(), 100);
    EXPECT_FLOAT_EQ(panel->clipOffset.y, -100);
    // Listeners hear of the moves along the way, not just of the arrival.
    EXPECT_GT(clipMoves, 2);
}

// With restrict the target itself is brought into 30..130 before the spring arrives: 400 becomes
// 130 and -200 becomes 30. Without it the list goes to 400 and stays there, out of bounds. Each
// case starts where the one before it ended.
TEST_F(ScrollList, SpringTargetIsKeptWithinBoundsWhenAsked) {
    view->ResetPosition();
    struct Case {
        bool restrict;
        float target, reached;
    };
    const Case cases[] = {{true, 400, 130}, {true, -200, 30}, {false, 400, 400}};
    for (const Case& c : cases) {
        widgets::SpringPanel::Begin(*list, {0, c.target, 0}, 12, c.restrict);
        Run(3);
        EXPECT_FLOAT_EQ(y(), c.reached) << c.target;
    }
}

TEST_F(ScrollList, PressStopsAGlideAndASpring) {
    view->ResetPosition();
    view->dragEffect = widgets::DragEffect::Momentum;
    // The list is at 50 after this, well short of the limit of 130, so it is the press that ends
    // the glide and not the bounds.
    ASSERT_TRUE(SimulatedInput::Drag("#row0", {0, 20}));
    EXPECT_GT(view->currentMomentum().y, 0);
    ASSERT_TRUE(SimulatedInput::Press("#row0"));
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->currentMomentum().y, 0);
    // The spring is begun while the view is still held, so it takes the second press to stop it.
    widgets::SpringPanel::Begin(*list, {0, 100, 0}, 10);
    ASSERT_TRUE(SimulatedInput::Press("#row0"));
    EXPECT_FALSE(widgets::SpringPanel::Running(*list));
    float at = y();
    Run(1);
    EXPECT_FLOAT_EQ(y(), at);
}

}  // namespace

namespace {

TEST(SpringPosition, GlidesToItsTargetInTheChosenSpaceAndFinishesOnce) {
    struct Case {
        const char* name;
        bool worldSpace;
        Vector3 expectedLocal;
    };
    // The parent stands at (100, 0, 0): a world target of (160, 0, 0) is local (60, 0, 0).
    const Case cases[] = {{"local", false, {160, 0, 0}}, {"world", true, {60, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = GameObject::Create("Parent");
        parent->transform().set_localPosition({100, 0, 0});
        auto item = GameObject::Create("Item");
        // Keeps the local position, so the item starts on its parent. Keeping the world position
        // would start it at local x -100.
        item->transform().SetParent(&parent->transform(), false);
        auto spring = widgets::SpringPosition::Begin(*item, {160, 0, 0}, 10);
        // Set after Begin but before the first step, so no movement has been made yet in the other
        // space.
        spring->worldSpace = c.worldSpace;
        int done = 0;
        spring->onFinished = [&] { ++done; };
        engine::Loop::Step(1 / 30.0f);
        const float first = item->transform().localPosition().x;
        EXPECT_GT(first, 0);
        EXPECT_LT(first, c.expectedLocal.x);
        for (int i = 0; i < 90; ++i) engine::Loop::Step(1 / 30.0f);
        // Exact equality holds because the spring ends on the target itself instead of merely
        // coming near it. It then turns itself off, so onFinished is not called again in the
        // frames that follow.
        EXPECT_EQ(item->transform().localPosition(), c.expectedLocal);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(spring->enabled());
    }
}

// A soft clip fades what nears its edge: full inside the softness, evenly down to nothing at the
// edge (which moves with the clip offset); a softness of 0 is a hard edge; no soft clip, no fade.
TEST(PanelSoftness, AlphaFadesOverTheSoftEdge) {
    auto panel = GameObject::Create("Clip")->AddComponent<widgets::Panel>();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->clipSize = {100, 60};
    panel->clipOffset = {10, 0};  // the region spans x -40..60, y -30..30
    panel->clipSoftness = {20, 0};
    struct Case {
        engine::Vector2 at;
        float alpha;
    };
    // Alpha is the distance to the edge divided by the softness, at most 1: x 50 is 10 from the
    // right edge, 10 / 20 = 0.5, and x -35 is 5 from the left one, 5 / 20 = 0.25. With a softness
    // of 0 in y, 29.9 is still full and 30, the edge itself, is already nothing.
    const Case cases[] = {
        {{10, 0}, 1}, {{40, 0}, 1},     {{50, 0}, 0.5f}, {{-35, 0}, 0.25f},    {{60, 0}, 0},
        {{70, 0}, 0}, {{10, 29.9f}, 1}, {{10, 30}, 0},   {{55, 29.9f}, 0.25f},  // the nearer edge's
                                                                                // fade counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_NEAR(panel->SoftAlpha(c.at), c.alpha, 1e-4f);
    }
    // The size, offset and softness stay set here, so it is the clipping mode alone that turns the
    // fade off, even for a point far outside the region.
    for (auto mode : {widgets::Clipping::None, widgets::Clipping::ConstrainButDontClip}) {
        panel->clipping = mode;
        EXPECT_EQ(panel->SoftAlpha({50, 0}), 1);
        EXPECT_EQ(panel->SoftAlpha({500, 0}), 1);
    }
}

}  // namespace
