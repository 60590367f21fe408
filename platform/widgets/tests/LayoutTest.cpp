/*
 * Checks where grids and tables put their children, which children they take and in what order,
 * when a layout runs, and the helpers that measure widgets and keep a rectangle within an area.
 * The fixture tests build objects with Child, call Reposition or step the loop, then mostly read
 * the children back through Positions and compare exactly. Expected numbers follow from the cell
 * or widget sizes; y points up, so rows going down have negative y. The last two tests do without
 * the fixture: one is plain arithmetic, the other loads the same components from JSON.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// A parent with n children, each with a centred widget of the given size.
class Layouts : public ::testing::Test {
  protected:
    // The one-argument SetParent keeps the world position, so a new child stands at the world
    // origin, not at its parent's. Under a parent at the origin that is local (0, 0, 0), which the
    // layout tests rely on as the place before any layout; under a moved parent the local position
    // is the opposite offset.
    Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name, int w, int h) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform());
        auto widget = go->AddComponent<widgets::Widget>();
        widget->set_width(w);
        widget->set_height(h);
        return go;
    }
    // Positions come in child order, not in sorted order, so an index here is the order in which
    // the test created the children.
    static std::vector<Vector3> Positions(const Ref<GameObject>& parent) {
        std::vector<Vector3> out;
        for (auto* t : parent->transform().ChildrenRaw()) out.push_back(t->localPosition());
        return out;
    }
};

TEST_F(Layouts, GridPlacesCellsByArrangementAndPivot) {
    using widgets::GridArrangement;
    using widgets::Pivot;
    // A perLine of 0 means no wrapping: three cells stay in one row at x 0, 100 and 200.
    struct Case {
        GridArrangement arrangement;
        int perLine;
        Pivot pivot;
        int count;
        std::vector<Vector3> positions;
    };
    // The pivot works on the span between the first and last cell positions, not on the cells'
    // outer edges. Four cells in two columns span 100 by 50, so Center moves them by (-50, 25);
    // three in a row span 200, so BottomRight moves them by -200 and the last one lands on 0.
    const Case cases[] = {
        {GridArrangement::Horizontal, 2, Pivot::TopLeft, 3, {{0, 0}, {100, 0}, {0, -50}}},
        {GridArrangement::Vertical, 2, Pivot::TopLeft, 3, {{0, 0}, {0, -50}, {100, 0}}},
        {GridArrangement::Horizontal, 0, Pivot::TopLeft, 3, {{0, 0}, {100, 0}, {200, 0}}},
        {GridArrangement::Horizontal,
         2,
         Pivot::Center,
         4,
         {{-50, 25}, {50, 25}, {-50, -25}, {50, -25}}},
        {GridArrangement::Horizontal, 3, Pivot::BottomRight, 3, {{-200, 0}, {-100, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        auto parent = GameObject::Create("Grid");
        auto grid = parent->AddComponent<widgets::Grid>();
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.perLine;
        grid->pivot = c.pivot;
        grid->cellWidth = 100;
        grid->cellHeight = 50;
        for (int i = 0; i < c.count; ++i) Child(parent, "c" + std::to_string(i), 10, 10);
        grid->Reposition();
        EXPECT_EQ(Positions(parent), c.positions) << static_cast<int>(c.pivot);
        engine::DestroyImmediate(Ref<engine::Object>(parent.Get()));
    }
}

// The children are created in the order b, a, c, so sibling order, name order and position order
// can be told apart.
TEST_F(Layouts, ChildListSkipsInactiveAndSorts) {
    auto parent = GameObject::Create("Grid");
    auto grid = parent->AddComponent<widgets::Grid>();
    auto b = Child(parent, "b", 10, 10);
    auto hidden = Child(parent, "a", 10, 10);
    auto c = Child(parent, "c", 10, 10);
    // The places make both position sorts give "cb": c has the smaller x (1 against 5), and the
    // greater y (3 against -9), as Vertical goes from the top down.
    b->transform().set_localPosition({5, -9, 0});
    c->transform().set_localPosition({1, 3, 0});
    hidden->SetActive(false);
    auto names = [&] {
        std::string s;
        for (auto* t : grid->GetChildList()) s += t->gameObject().name();
        return s;
    };
    const std::pair<widgets::LayoutSorting, std::string> cases[] = {
        {widgets::LayoutSorting::None, "bc"},       {widgets::LayoutSorting::Alphabetic, "bc"},
        {widgets::LayoutSorting::Horizontal, "cb"}, {widgets::LayoutSorting::Vertical, "cb"},
        {widgets::LayoutSorting::Custom, "cb"},
    };
    // Answers whether x goes before y. The comparison is strict, as a sort needs, and reversed, so
    // that "cb" cannot come from the alphabetic order.
    grid->onCustomSort = [](const engine::Transform& x, const engine::Transform& y) {
        return x.gameObject().name() > y.gameObject().name();
    };
    for (auto& [sorting, expected] : cases) {
        grid->sorting = sorting;
        EXPECT_EQ(names(), expected) << static_cast<int>(sorting);
    }
    // With the inactive child counted, sibling order would read "bac", so "abc" shows that the
    // names were really sorted.
    grid->hideInactive = false;
    grid->sorting = widgets::LayoutSorting::Alphabetic;
    EXPECT_EQ(names(), "abc");
}

TEST_F(Layouts, RepositionWaitsForTheNextUpdateUnlessTimeStands) {
    auto parent = GameObject::Create("Grid");
    auto grid = parent->AddComponent<widgets::Grid>();
    grid->cellWidth = 100;
    // This step comes before the listener is added, so a layout done in the grid's first update is
    // not counted in told.
    engine::Loop::Step(0.02f);
    int told = 0;
    grid->onReposition.Add([&] { ++told; });
    Child(parent, "a", 10, 10);
    Child(parent, "b", 10, 10);
    grid->RepositionSoon();
    // RepositionSoon has only asked for a layout here; both children still stand where Child left
    // them.
    EXPECT_EQ(Positions(parent)[1], (Vector3{0, 0, 0}));
    engine::Loop::Step(0.02f);
    EXPECT_EQ(Positions(parent)[1], (Vector3{100, 0, 0}));
    EXPECT_EQ(told, 1);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(told, 1);  // the flag was cleared

    Child(parent, "c", 10, 10);
    // With time standing still the request is carried out inside the call, so the third cell is at
    // 2 * 100 with no step between. The flag stays set all the same.
    engine::Time::set_timeScale(0);
    grid->RepositionSoon();
    EXPECT_EQ(Positions(parent)[2], (Vector3{200, 0, 0}));
    EXPECT_TRUE(grid->repositionNow);
}

// A column is as wide as its widest child plus the padding on both sides, a row as high as its
// highest. Here the columns are 100 + 10 and 50 + 10 wide, the rows 40 + 10 and 30 + 10 high.
TEST_F(Layouts, TableSizesColumnsAndRowsByTheirLargestChild) {
    struct Case {
        widgets::TableDirection direction;
        std::vector<Vector3> positions;
    };
    // Positions are widget centres. Child b starts after the first column: x = 110 + 5 + 25 = 140,
    // y = -(5 + 20) = -25. Child c is in the second row: x = 5 + 40 = 45, y = -(50 + 5 + 15) =
    // -70. Up gives the same distances with y positive.
    const Case cases[] = {
        {widgets::TableDirection::Down, {{55, -15}, {140, -25}, {45, -70}}},
        {widgets::TableDirection::Up, {{55, 15}, {140, 25}, {45, 70}}},
    };
    for (const Case& c : cases) {
        auto parent = GameObject::Create("Table");
        auto table = parent->AddComponent<widgets::Table>();
        table->columns = 2;
        table->padding = {5, 5};
        table->direction = c.direction;
        Child(parent, "a", 100, 20);
        Child(parent, "b", 50, 40);
        Child(parent, "c", 80, 30);
        table->Reposition();
        EXPECT_EQ(Positions(parent), c.positions);
        engine::DestroyImmediate(Ref<engine::Object>(parent.Get()));
    }
}

TEST_F(Layouts, TablePivotMovesTheWholeTableAndCellAlignmentEachChild) {
    // Columns 110 and 60 wide, rows 50 and 40 high (padding 5), as above.
    struct Case {
        widgets::Pivot pivot, cell;
        std::vector<Vector3> positions;
    };
    // The whole table is 170 by 90. Center shifts every child by (-85, 45), so a goes from (55,
    // -15) to (-30, 30); BottomRight shifts by (-170, 90). Cell alignment moves a child only where
    // its cell has room to spare: a fills its column and moves in y alone, c fills its row and
    // moves in x alone, and b fills both and stays at (140, -25).
    const Case cases[] = {
        {widgets::Pivot::Center, widgets::Pivot::TopLeft, {{-30, 30}, {55, 20}, {-40, -25}}},
        {widgets::Pivot::BottomRight, widgets::Pivot::TopLeft, {{-115, 75}, {-30, 65}, {-125, 20}}},
        {widgets::Pivot::TopLeft, widgets::Pivot::Center, {{55, -25}, {140, -25}, {55, -70}}},
        {widgets::Pivot::TopLeft, widgets::Pivot::BottomRight, {{55, -35}, {140, -25}, {65, -70}}},
    };
    for (const Case& c : cases) {
        auto parent = GameObject::Create("Table");
        auto table = parent->AddComponent<widgets::Table>();
        table->columns = 2;
        table->padding = {5, 5};
        table->pivot = c.pivot;
        table->cellAlignment = c.cell;
        Child(parent, "a", 100, 20);
        Child(parent, "b", 50, 40);
        Child(parent, "c", 80, 30);
        table->Reposition();
        EXPECT_EQ(Positions(parent), c.positions)
            << static_cast<int>(c.pivot) << " " << static_cast<int>(c.cell);
        engine::DestroyImmediate(Ref<engine::Object>(parent.Get()));
    }
}

// A Reposition on an inactive table moves nothing but leaves repositionNow set, so the request is
// not lost. With forceUpdate the same call lays out at once: b lands at x = 20 + 10 = 30, y = -10.
TEST_F(Layouts, InactiveTableWaitsUnlessForced) {
    auto parent = GameObject::Create("Table");
    auto table = parent->AddComponent<widgets::Table>();
    Child(parent, "a", 20, 20);
    Child(parent, "b", 20, 20);
    parent->SetActive(false);
    table->Reposition();
    EXPECT_EQ(Positions(parent)[1], (Vector3{0, 0, 0}));
    EXPECT_TRUE(table->repositionNow);
    table->forceUpdate = true;
    table->Reposition();
    EXPECT_EQ(Positions(parent)[1], (Vector3{30, -10, 0}));
    // The search goes up from a child to the table above it, and finds it although the parent is
    // inactive.
    EXPECT_EQ(widgets::FindTable(parent->transform().GetChild(0)->transform()).Get(), table.Get());
}

// Bounds are given in the first transform's space and cover the widgets of the second one and
// those below it. The root stands at x 1000, so a result left in world space would show at once.
TEST_F(Layouts, RelativeBoundsCoverActiveWidgetsInAnotherSpace) {
    auto root = GameObject::Create("Root");
    root->transform().set_localPosition({1000, 0, 0});
    auto content = Child(root, "Content", 40, 20);
    content->transform().set_localPosition({10, 10, 0});
    auto far = Child(content, "Far", 10, 10);
    far->transform().set_localPosition({100, 0, 0});
    // The pivot changes which part of the widget sits on its position, not the position itself.
    // Far is at (110, 10) in the root's space, so with TopLeft it covers x 110..120 and y 0..10;
    // Content covers x -10..30 and y 0..20.
    far->GetComponent<widgets::Widget>()->set_pivot(widgets::Pivot::TopLeft);
    auto off = Child(content, "Off", 500, 500);
    off->SetActive(false);
    widgets::Bounds b =
        widgets::CalculateRelativeWidgetBounds(root->transform(), content->transform());
    EXPECT_EQ(b.min, (Vector3{-10, 0, 0}));
    EXPECT_EQ(b.max, (Vector3{120, 20, 0}));
    // The last argument takes inactive widgets in too. Off was never moved from the world origin,
    // which is x -1000 for the root, so its 500 px reach from -1250 to -750.
    b = widgets::CalculateRelativeWidgetBounds(root->transform(), content->transform(), true);
    EXPECT_EQ(b.min, (Vector3{-1250, -250, 0}));  // the inactive one, at the world origin, too
    EXPECT_EQ(b.max, (Vector3{120, 250, 0}));
    b = widgets::CalculateRelativeWidgetBounds(root->transform(),
                                               *far->GetComponent<widgets::Widget>());
    EXPECT_EQ(b.min, (Vector3{110, 0, 0}));
    EXPECT_EQ(b.max, (Vector3{120, 10, 0}));
    // An object without widgets gives empty bounds at its own position, not at the root's origin.
    // Passing false to SetParent keeps the local position instead of the world one.
    auto bare = GameObject::Create("Bare");
    bare->transform().SetParent(&root->transform(), false);
    bare->transform().set_localPosition({3, 4, 0});
    b = widgets::CalculateRelativeWidgetBounds(root->transform(), bare->transform());
    EXPECT_EQ(b.min, (Vector3{3, 4, 0}));
    EXPECT_EQ(b.size(), (Vector3{0, 0, 0}));
}

// The result is the offset to add to the rectangle. One that fits is moved the least that brings
// it inside: -80..-40 needs 30 to start at -50. One wider than the area is moved until it leaves
// no gap: 0..300 needs -50, and -300..-40 needs 90 to end at 50. Each axis is worked out on its
// own, so y stays 0 here.
TEST(ConstrainRect, BringsSmallRectsInsideAndMakesLargeOnesCover) {
    struct Case {
        engine::Vector2 min, max, offset;
    };
    const Case cases[] = {
        {{-10, -10}, {10, 10}, {0, 0}},    // inside
        {{-80, 0}, {-40, 10}, {30, 0}},    // past the left edge
        {{40, 0}, {60, 10}, {-10, 0}},     // past the right edge
        {{-100, -20}, {200, 0}, {0, 0}},   // larger and covering
        {{0, -20}, {300, 0}, {-50, 0}},    // larger, left edge inside the area
        {{-300, -20}, {-40, 0}, {90, 0}},  // larger, right edge inside the area
    };
    for (const Case& c : cases) {
        engine::Vector2 got = widgets::ConstrainRect(c.min, c.max, {-50, -50}, {50, 50});
        EXPECT_EQ(got, c.offset) << c.min.x << ".." << c.max.x;
    }
}

TEST(LayoutTemplates, GridAndTableLoadFromJson) {
    // The component types are registered first, as the template names them by the strings "Grid"
    // and "Table".
    widgets::RegisterComponents();
    auto tpl = engine::Template::Parse(R"({"name": "L", "components": [
        {"type": "Grid", "fields": {"arrangement": 1, "maxPerLine": 3, "cellWidth": 64,
                                    "cellHeight": 32, "pivot": 4, "sorting": 1,
                                    "hideInactive": false}},
        {"type": "Table", "fields": {"columns": 2, "direction": 1, "padding": [4, 2]}}]})",
                                       "test");
    auto go = tpl->Instantiate();
    auto grid = go->GetComponent<widgets::Grid>();
    ASSERT_TRUE(grid);
    // Enums are stored as their numbers, so the order of the enumerators is part of the template
    // format: a new one put in the middle would change what existing templates mean.
    EXPECT_EQ(grid->arrangement, widgets::GridArrangement::Vertical);
    EXPECT_EQ(grid->maxPerLine, 3);
    EXPECT_EQ(grid->cellWidth, 64);
    EXPECT_EQ(grid->pivot, widgets::Pivot::Center);
    EXPECT_EQ(grid->sorting, widgets::LayoutSorting::Alphabetic);
    EXPECT_FALSE(grid->hideInactive);
    auto table = go->GetComponent<widgets::Table>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, 2);
    EXPECT_EQ(table->direction, widgets::TableDirection::Up);
    EXPECT_EQ(table->padding, (engine::Vector2{4, 2}));
}

}  // namespace
