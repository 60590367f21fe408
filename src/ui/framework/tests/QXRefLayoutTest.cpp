// Layout and panel scrolling through an element table: repositioning grids and tables, returning
// panels to their start, and bringing items to the centre or into the hot area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using L = QXRefDataExtension;

// The tests reach panels and layouts by their id in the table, as callers do, and set positions
// directly. Nothing moves by itself: the springs advance when a test steps the loop.
class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
    }
    // An id of 0 means that the object gets no entry in the table, which Item uses for its
    // widgets. Without a parent the object hangs under the view.
    Ref<GameObject> Child(int id, const std::string& name, const Ref<GameObject>& parent = {}) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&(parent ? parent : root_)->transform(), false);
        if (id != 0) table_->SetElement(id, go);
        return go;
    }
    // A clipping panel 1000 x 1000 centred on its origin, at id 1, with a scroll view.
    Ref<widgets::Panel> ClipPanel(widgets::ScrollMovement movement) {
        // The id is fixed at 1, so a second call in the same test would replace the first panel in
        // the table.
        auto go = Child(1, "clip");
        auto panel = go->AddComponent<widgets::Panel>();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->clipSize = {1000, 1000};
        go->AddComponent<widgets::ScrollView>()->movement = movement;
        return panel;
    }
    // A 100 x 100 widget centred at (x, y) inside the panel.
    Ref<engine::Transform> Item(const Ref<widgets::Panel>& panel, float x, float y) {
        auto go = Child(0, "item", Ref<GameObject>(&panel->gameObject()));
        go->AddComponent<widgets::Widget>();
        go->transform().set_localPosition({x, y, 0});
        return Ref<engine::Transform>(&go->transform());
    }

    Ref<GameObject> root_;
    Ref<QXRefData> table_;
};

// The numbers place the hot area at -200 to 200 on x. A span of 250 to 300 moves by -100 to end at
// 200, and -250 to -210 moves by 50 to start at -200. A span already inside gives 0, and so does
// -600 to 600, which is wider than the area but centred on it.
TEST_F(LayoutTest, HotAreaOffsets) {
    auto panel = ClipPanel(widgets::ScrollMovement::Horizontal);
    struct Case {
        float min, max, offset;
    };
    for (const Case& c :
         {Case{250, 300, -100}, Case{-600, 600, 0}, Case{-250, -210, 50}, Case{-100, 100, 0}}) {
        SCOPED_TRACE(c.min);
        const Vector3 d = L::CalculateHotAreaOffset(*panel, {c.min, 0, 0}, {c.max, 0, 0});
        EXPECT_FLOAT_EQ(d.x, c.offset);
        EXPECT_FLOAT_EQ(d.z, 0);
    }
    // The clip offset moves the region with the content.
    panel->clipOffset = {300, 0};
    // With the offset of 300 the area runs from 100 to 500, so the span that needed -100 above now
    // lies inside.
    EXPECT_FLOAT_EQ(L::CalculateHotAreaOffset(*panel, {250, 0, 0}, {300, 0, 0}).x, 0);
    // The first two points are the rectangle, the last two the area. On x the left edge 0 has to
    // reach 5, and on y the upper edge 10 has to come down to 5, which gives (5, -5).
    EXPECT_EQ(L::ConstrainRect({0, 0}, {10, 10}, {5, -20}, {50, 5}), Vector2(5, -5));
}

TEST_F(LayoutTest, InTheHotAreaWithinATenthSquared) {
    auto panel = ClipPanel(widgets::ScrollMovement::Horizontal);
    auto near = Item(panel, -150.2f, -150.2f);  // offset (0.2, 0.2): 0.08
    auto off = Item(panel, 150.4f, 0);          // offset (-0.4, 0): 0.16
    EXPECT_TRUE(L::IsInHotArea(*table_, 1, near));
    EXPECT_FALSE(L::IsInHotArea(*table_, 1, off));
    // An id that is not in the table gives false and no error.
    EXPECT_FALSE(L::IsInHotArea(*table_, 99, near));
}

// The finish action has to come once for each call, whether the panel is already in place, springs
// there or cannot scroll. The shared counter shows both that it came and when.
TEST_F(LayoutTest, MovingIntoTheHotArea) {
    auto panel = ClipPanel(widgets::ScrollMovement::Horizontal);
    auto inside = Item(panel, 0, 0);
    int finished = 0;
    L::MovePanelToHotArea(*table_, 1, inside, true, [&] { ++finished; });
    EXPECT_EQ(finished, 1) << "already there: at once, spring or not";
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_FALSE(widgets::SpringPanel::Running(panel->gameObject()));

    auto right = Item(panel, 300, 0);  // x 250..350: 150 too far right
    L::MovePanelToHotArea(
        *table_, 1, right, true, [&] { ++finished; }, false);
    EXPECT_EQ(finished, 1) << "the spring calls it when it is done";
    // The loop ends as soon as the action has run. The limit of 120 steps, 6 seconds of loop time,
    // makes a spring that does not finish fail the test instead of hanging it.
    for (int i = 0; i < 120 && finished == 1; ++i) engine::Loop::Step(0.05f);
    EXPECT_EQ(finished, 2);
    // The right edge at 350 has to come back to 200, hence -150. The tolerance allows for the
    // spring stopping just short of its target.
    EXPECT_NEAR(panel->transform().localPosition().x, -150, 0.2);

    // Without a scroll view nothing moves, and the finish still comes.
    auto bare = Child(2, "bare");
    auto plain = bare->AddComponent<widgets::Panel>();
    plain->clipping = widgets::Clipping::SoftClip;
    L::MovePanelToHotArea(*table_, 2, right, false, [&] { ++finished; });
    EXPECT_EQ(finished, 3);
}

// The panel scrolls on y alone. The item at (40, -300) moves it to y 300, while x stays at 7
// although the item is 40 off the centre.
TEST_F(LayoutTest, MovingToTheCentreKeepsFixedAxesAndNeedsClipping) {
    auto panel = ClipPanel(widgets::ScrollMovement::Vertical);
    panel->transform().set_localPosition({7, 0, 0});
    auto item = Item(panel, 40, -300);
    int finished = 0;
    L::MovePanelTo(*table_, 1, item, false, [&] { ++finished; });
    EXPECT_EQ(panel->transform().localPosition(), Vector3(7, 300, 0));
    // The clip offset is the negative of the panel's position, so the visible region stays in
    // place while the content moves.
    EXPECT_EQ(panel->clipOffset, Vector2(-7, -300));
    EXPECT_EQ(finished, 1);

    // Without clipping both the item form and the position form do nothing, with or without the
    // spring, and the count stays at 1. Code that waits for the finish would wait in vain here.
    panel->clipping = widgets::Clipping::None;
    L::MovePanelTo(*table_, 1, item, false, [&] { ++finished; });
    L::MovePanelTo(*table_, 1, Vector3(0, 50, 0), true, [&] { ++finished; });
    EXPECT_EQ(finished, 1) << "a panel that does not clip: nothing, no finish";

    // The panel form finds the item's own panel when given none.
    panel->clipping = widgets::Clipping::SoftClip;
    L::MovePanelTo(*table_, Ref<widgets::Panel>(), item, false, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
    // This form takes a position for the panel itself, not an item. Its x of 3 is ignored for the
    // same reason as before.
    L::MovePanelTo(*table_, 1, Vector3(3, 20, 0));
    EXPECT_EQ(panel->transform().localPosition(), Vector3(7, 20, 0));
}

// The start is not stored anywhere in the test: it is the position plus the clip offset. (0, -300)
// and (0, 300) give 0, while -345 and 300 give -45.
TEST_F(LayoutTest, PanelsReturnToTheirStart) {
    auto panel = ClipPanel(widgets::ScrollMovement::Vertical);
    panel->transform().set_localPosition({0, -300, 0});
    panel->clipOffset = {0, 300};
    // A spring towards y 500 is under way. The immediate return has to stop it, or the next steps
    // would pull the panel off its start again.
    widgets::SpringPanel::Begin(panel->gameObject(), {0, 500, 0}, 1);
    L::RepositionUIPanel(*table_, 1);
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(panel->clipOffset, Vector2(0, 0));
    EXPECT_FALSE(widgets::SpringPanel::Running(panel->gameObject()));

    panel->transform().set_localPosition({0, -300, 0});
    panel->clipOffset = {0, 300};
    L::RepositionUIPanel(*table_, 1, true);
    // 100 steps of 0.05 give the spring 5 seconds of loop time to settle within the tolerance.
    for (int i = 0; i < 100; ++i) engine::Loop::Step(0.05f);
    EXPECT_NEAR(panel->transform().localPosition().y, 0, 0.2);

    // A panel placed below its parent's origin springs back to where it was placed, not to 0.
    panel->transform().set_localPosition({0, -345, 0});
    panel->clipOffset = {0, 300};
    L::RepositionUIPanel(*table_, 1, true);
    for (int i = 0; i < 100; ++i) engine::Loop::Step(0.05f);
    EXPECT_NEAR(panel->transform().localPosition().y, -45, 0.2);
    EXPECT_NEAR(panel->clipOffset.y, 0, 0.2);
}

// Grid and table stand at different ids, and each counts its own layouts, so a call that reaches
// the wrong one, or lays out when it should only mark, shows in the counters.
TEST_F(LayoutTest, RepositionFindsTheOtherKindButCustomSortDoesNot) {
    auto grid = Child(1, "grid")->AddComponent<widgets::Grid>();
    auto table = Child(2, "table")->AddComponent<widgets::Table>();
    int gridRuns = 0, tableRuns = 0;
    grid->onReposition.Add([&] { ++gridRuns; });
    table->onReposition.Add([&] { ++tableRuns; });

    L::Reposition(*table_, 2, true);
    EXPECT_EQ(tableRuns, 1);
    // With the last argument false nothing is laid out in the call; repositionNow is set to ask
    // for it later.
    L::Reposition(*table_, 1, false, false);
    EXPECT_EQ(gridRuns, 0);
    EXPECT_TRUE(grid->repositionNow);
    // Here too nothing runs at once: both flags are set on the table, and its count stays at 1.
    L::RepositionAll(*table_, 2, false, true);
    EXPECT_TRUE(table->forceUpdate);
    EXPECT_TRUE(table->repositionNow);

    auto byName = [](const engine::Transform& a, const engine::Transform& b) {
        return a.gameObject().name() < b.gameObject().name();
    };
    // The last argument chooses the kind to look for. With true the table at id 2 is not found and
    // keeps its sorting; with false it gets the comparison and the Custom mode.
    L::SetCustomSort(*table_, 2, byName, true);
    EXPECT_EQ(table->sorting, widgets::LayoutSorting::None);
    L::SetCustomSort(*table_, 2, byName, false);
    EXPECT_EQ(table->sorting, widgets::LayoutSorting::Custom);
    EXPECT_TRUE(table->onCustomSort);
    EXPECT_EQ(gridRuns + tableRuns, 1) << "sorting alone lays nothing out";
}

}  // namespace
}  // namespace qx
