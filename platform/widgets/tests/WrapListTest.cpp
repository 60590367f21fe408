/*
 * Drives a wrap list through simulated drags and direct scroll moves, checking that a few items
 * stand in for a longer run of entries. The fixture's Build wires panel, scroll view, drag
 * background and items, then steps the loop once so that the list lays itself out. From then on
 * the initialise callback records which entry each item was given, and the tests compare that
 * record with the item positions. Vertical entries count down from 0, so entry -3 stands at y =
 * -150.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using widgets::SimulatedInput;
using widgets::testsupport::kUI;

namespace {

// Ten entries shown by four 200x50 items of a wrap list in a 200x100 clipping panel that the
// player drags by a background beside it.
class Wrap : public ::testing::Test {
  protected:
    void Build(widgets::ScrollMovement movement) {
        auto s = widgets::testsupport::MakeClippedScroll(movement, {200, 100});
        auto root = s.root;
        list = s.list;
        panel = s.panel;
        view = s.view;
        // Positions are compared right after a drag returns, so the view must not go on moving the
        // list by an effect of its own.
        view->dragEffect = widgets::DragEffect::None;
        auto back = GameObject::Create("Back");
        back->set_layer(kUI);
        back->transform().SetParent(&root->transform());
        back->AddComponent<widgets::BoxCollider>()->size = {200, 100};
        back->AddComponent<widgets::DragScrollView>()->scrollView = view;
        auto wrapGo = GameObject::Create("Wrap");
        wrapGo->transform().SetParent(&list->transform());
        for (int i = 3; i >= 0; --i) {  // created out of order: the wrap list sorts them
            auto item = GameObject::Create("Item" + std::to_string(i));
            item->transform().SetParent(&wrapGo->transform());
            // Only the order of these offsets counts: Item0 is highest and Item3 lowest, and the
            // layout later spreads them itemSize apart.
            item->transform().set_localPosition({0, -10.0f * static_cast<float>(i), 0});
            auto w = item->AddComponent<widgets::Widget>();
            w->set_width(movement == widgets::ScrollMovement::Horizontal ? 50 : 200);
            w->set_height(movement == widgets::ScrollMovement::Horizontal ? 100 : 50);
        }
        wrap = wrapGo->AddComponent<widgets::WrapList>();
        wrap->itemSize = 50;
        // Entries -9 to 0 make the ten; the range is negative because a vertical list grows
        // downwards.
        wrap->minIndex = -9;
        wrap->maxIndex = 0;
        wrap->onInitializeItem = [this](GameObject& item, int, int real) {
            shown[item.name()] = real;
            log += item.name() + ":" + std::to_string(real) + " ";
        };
        // The first layout happens in this step and already calls onInitializeItem, so the
        // callback, item size and range have to be set before it.
        engine::Loop::Step(1 / 30.0f);
    }
    // The real index each item stands at, by its position.
    std::set<int> LiveIndexes() const {
        // Reads y, so it suits vertical lists only. Rounding keeps a float such as -149.99 at -3
        // instead of cutting it to -2, and two items on the same entry would show up as a smaller
        // set.
        std::set<int> out;
        for (auto* t : wrap->transform().ChildrenRaw()) {
            out.insert(static_cast<int>(std::lround(t->localPosition().y / 50)));
        }
        return out;
    }
    float y() const { return list->transform().localPosition().y; }

    Ref<GameObject> list;
    Ref<widgets::Panel> panel;
    Ref<widgets::ScrollView> view;
    Ref<widgets::WrapList> wrap;
    std::map<std::string, int> shown;
    std::string log;
};

TEST_F(Wrap, StartPlacesTheItemsInScrollOrder) {
    Build(widgets::ScrollMovement::Vertical);
    EXPECT_EQ(log, "Item0:0 Item1:-1 Item2:-2 Item3:-3 ");
    EXPECT_EQ(LiveIndexes(), (std::set<int>{0, -1, -2, -3}));
    EXPECT_TRUE(view->restrictWithinPanel);  // the top end is among the items
}

TEST_F(Wrap, DraggingThroughTheListRecyclesItemsWithTheirRealIndex) {
    Build(widgets::ScrollMovement::Vertical);
    view->ResetPosition();
    // Item0 is 50 high and centred on 0, so its top edge is at 25; the clip region's top is at 50,
    // which leaves a shift of 25.
    EXPECT_FLOAT_EQ(y(), 25);
    bool sawMiddle = false;
    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(SimulatedInput::Drag("UIRoot/Back", {0, 30}));
        std::set<int> live = LiveIndexes();
        // Four neighbouring entries, each item showing the entry it stands at.
        EXPECT_EQ(*live.rbegin() - *live.begin(), 3) << "step " << step;
        for (auto* t : wrap->transform().ChildrenRaw()) {
            EXPECT_EQ(shown[t->gameObject().name()],
                      static_cast<int>(std::lround(t->localPosition().y / 50)));
        }
        // With neither end among the items, restricting would hold the view to the four entries
        // present and stop the scroll, so it must be off.
        if (*live.begin() > -9 && *live.rbegin() < 0) {
            sawMiddle = true;
            EXPECT_FALSE(view->restrictWithinPanel) << "step " << step;
        }
    }
    // Guards the check inside the loop, which would pass unnoticed if no step ever landed between
    // the ends.
    EXPECT_TRUE(sawMiddle);
    // Dragged past the last entry: it stays the last, and the release brings its bottom edge to
    // the clip region's.
    EXPECT_EQ(LiveIndexes(), (std::set<int>{-6, -7, -8, -9}));
    EXPECT_TRUE(view->restrictWithinPanel);
    // Entry -9 is centred at -450 with its bottom edge at -475; bringing that to the clip bottom
    // at -50 takes a shift of 425.
    EXPECT_FLOAT_EQ(y(), 425);
    // And back up to the first entry.
    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(SimulatedInput::Drag("UIRoot/Back", {0, -30}));
    }
    EXPECT_EQ(LiveIndexes(), (std::set<int>{0, -1, -2, -3}));
    EXPECT_FLOAT_EQ(y(), 25);
    EXPECT_EQ(shown["Item0"], 0);
}

TEST_F(Wrap, WithoutARangeTheListNeverEnds) {
    Build(widgets::ScrollMovement::Vertical);
    // Equal bounds switch the range off instead of limiting the list to one entry.
    wrap->minIndex = wrap->maxIndex = 0;
    for (int step = 0; step < 30; ++step) view->MoveRelative({0, 30, 0});
    EXPECT_FALSE(view->restrictWithinPanel);
    // Thirty moves of 30 make 900 units, or 18 entries of 50, well past the old limit of -9.
    EXPECT_LT(*LiveIndexes().begin(), -15);
}

TEST_F(Wrap, HorizontalListsCountUpAndSortByName) {
    Build(widgets::ScrollMovement::Horizontal);
    // Drops what Build logged, so that only the calls made by the sort are compared.
    log.clear();
    wrap->SortAlphabetically();
    EXPECT_EQ(log, "Item0:0 Item1:1 Item2:2 Item3:3 ");
    // Sorting moves the items without reordering the children: child 0 is still Item3, now in
    // fourth place at 3 * 50.
    EXPECT_EQ(wrap->transform().GetChild(0)->localPosition().x, 150);  // Item3, made first
}

TEST(WrapTemplates, WrapListLoadsFromJson) {
    // Registered here as well, so the test does not depend on another one having run first.
    widgets::RegisterComponents();
    auto tpl = engine::Template::Parse(
        R"({"name": "W", "components": [{"type": "WrapList", "fields": {
            "itemSize": 120, "minIndex": -4, "maxIndex": 0}}]})",
        "test");
    auto wrap = tpl->Instantiate()->GetComponent<widgets::WrapList>();
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->itemSize, 120);
    EXPECT_EQ(wrap->minIndex, -4);
}

}  // namespace
