/*
 * Checks layout helpers against worked-out geometry: circle points, Bezier samples, anchors,
 * scroll springs and character positions in labels. Work that happens over time is driven by
 * stepping the engine loop by hand; anchoring takes effect on the first step, while springs get
 * many steps to come to rest. The expected numbers follow from sizes set in the fixtures and from
 * glyphs 10 units wide, so a changed size means recalculating the values that depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/QXLayout.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Sampled points come from floating-point arithmetic, so they are compared with a small tolerance
// and not for equality.
void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_TRUE(Vector3::Approximately(a, b)) << a.ToString() << " vs " << b.ToString();
}

TEST(Circular2DTest, PointsGoClockwiseFromTheTop) {
    // Four points lie 90 degrees apart, starting at (0, 1). The second is (1, 0), which fixes the
    // direction as clockwise.
    const auto four = Circular2D::Get2DCircularPoints(1, 4, {0, 0});
    const std::vector<Vector2> want{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    ASSERT_EQ(four.size(), 4u);
    for (size_t i = 0; i < 4; ++i) ExpectNear(four[i], want[i]);

    // Two directions with two radii give four points around (10, 20). Each direction lists the
    // inner point first: 22 then 24 going up, 18 then 16 going down.
    const auto ring = Circular2D::Get2DHollowCircularPoints(4, 2, 2, {10, 20});
    const std::vector<Vector2> ringWant{{10, 22}, {10, 24}, {10, 18}, {10, 16}};
    ASSERT_EQ(ring.size(), 4u);
    for (size_t i = 0; i < 4; ++i) ExpectNear(ring[i], ringWant[i]);
    EXPECT_TRUE(Circular2D::Get2DCircularPoints(1, 0, {0, 0}).empty());
}

struct BezierFixture : ::testing::Test {
    Ref<Transform> At(Vector3 p) {
        auto go = GameObject::Create("p");
        go->transform().set_position(p);
        return Ref<Transform>(&go->transform());
    }
    Ref<BezierCurvePointRenderer> curve =
        GameObject::Create("curve")->AddComponent<BezierCurvePointRenderer>();
};

// A vertexCount of 4 samples t in steps of 1/4 from 0 to 1, five points, and then adds the end
// again, so six in all. At t = 1/4 the middle point weighs 0.375 and the end 0.0625, giving (1,
// 1.5).
TEST_F(BezierFixture, ThreePointCurveListsTheEndTwice) {
    curve->point1 = At({0, 0, 0});
    curve->point2 = At({2, 4, 0});
    curve->point3 = At({4, 0, 0});
    curve->vertexCount = 4;
    const auto points = curve->GetPointsData();  // samples on first use
    const std::vector<Vector3> want{{0, 0, 0},    {1, 1.5f, 0}, {2, 2, 0},
                                    {3, 1.5f, 0}, {4, 0, 0},    {4, 0, 0}};
    ASSERT_EQ(points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ExpectNear(points[i], want[i]);

    // Moving a control point does not refresh the samples, so the last one stays at (4, 0, 0).
    curve->point3->set_position({8, 0, 0});
    EXPECT_EQ(curve->GetPointsData().back(), Vector3(4, 0, 0));  // kept until sampled again
}

TEST_F(BezierFixture, AnyOrderCurve) {
    auto a = At({0, 0, 0}), b = At({2, 4, 0}), c = At({4, 0, 0});
    curve->point1 = a;
    curve->point2 = b;
    curve->point3 = c;
    curve->vertexCount = 8;
    curve->BezierCurveWithThree();
    // A copy is needed because the next curve call writes its result to the same pointList.
    const auto three = curve->pointList;
    curve->positions = {a, b, c};
    curve->BezierCurveWithUnlimitPoints();
    ASSERT_EQ(curve->pointList.size(), three.size());
    for (size_t i = 0; i < three.size(); ++i) ExpectNear(curve->pointList[i], three[i]);

    // With two points the curve is a straight line, so a quarter of the way to x = 4 is 1.
    ExpectNear(BezierCurvePointRenderer::UnlimitBezierCurve({a, c}, 0.25f), {1, 0, 0});
    ExpectNear(BezierCurvePointRenderer::UnlimitBezierCurve({a, c}, 7), {4, 0, 0});  // clamped
    // With this fourth point x is (0 + 6 + 12 + 4) / 8 = 2.75 and y is (0 + 12 + 0 + 4) / 8 = 2.
    auto d = At({4, 4, 0});
    // Four points: (a + 3b + 3c + d) / 8 at t = 1/2.
    ExpectNear(BezierCurvePointRenderer::UnlimitBezierCurve({a, b, c, d}, 0.5f), {2.75f, 2, 0});
}

TEST(AdaptationUIResolutionTest, StretchesOverTheNearestUnclippedPanel) {
    auto root = GameObject::Create("UIRoot");
    root->AddComponent<widgets::Panel>();
    auto scroll = GameObject::Create("Scroll");
    scroll->transform().SetParent(&root->transform());
    // The nearest panel above the mask clips, so the search has to pass over it and end at the
    // root.
    scroll->AddComponent<widgets::Panel>()->clipping = widgets::Clipping::SoftClip;
    auto mask = GameObject::Create("Mask");
    mask->transform().SetParent(&scroll->transform());
    auto widget = mask->AddComponent<widgets::Widget>();
    auto fit = mask->AddComponent<AdaptationUIResolution>();
    // Set before the first step, so it is in place when the anchors are made. The other three
    // sides keep their margins of 10 units beyond the target's edges.
    fit->right = 30;
    EXPECT_FALSE(widget->isAnchored());  // only when the object starts
    engine::Loop::Step(0.02f);
    EXPECT_EQ(fit->anchorTarget, root);
    EXPECT_EQ(fit->uiRect, widget);
    const Ref<Transform> target(&root->transform());
    EXPECT_EQ(widget->leftAnchor.target, target);
    EXPECT_EQ(widget->leftAnchor.relative, 0);
    EXPECT_EQ(widget->leftAnchor.absolute, -10);
    EXPECT_EQ(widget->bottomAnchor.absolute, -10);
    EXPECT_EQ(widget->rightAnchor.relative, 1);
    EXPECT_EQ(widget->rightAnchor.absolute, 30);
    EXPECT_EQ(widget->topAnchor.target, target);
    EXPECT_EQ(widget->topAnchor.absolute, 10);
}

// The component copies its update mode to the widget and turns on collider resizing only where the
// object has a box collider.
TEST(AdaptationUIResolutionTest, HandsItsUpdateModeAndColliderSizingToTheWidget) {
    struct Case {
        widgets::AnchorUpdate mode;
        bool collider;
    };
    for (const Case c :
         {Case{widgets::AnchorUpdate::OnStart, true}, Case{widgets::AnchorUpdate::OnEnable, false},
          Case{widgets::AnchorUpdate::OnUpdate, true}}) {
        auto root = GameObject::Create("UIRoot");
        root->AddComponent<widgets::Panel>();
        auto item = GameObject::Create("Item");
        item->transform().SetParent(&root->transform());
        auto widget = item->AddComponent<widgets::Widget>();
        if (c.collider) item->AddComponent<widgets::BoxCollider>();
        // The mode is assigned before the loop steps, because the hand-over happens when the
        // component starts.
        item->AddComponent<AdaptationUIResolution>()->anchorUpdate = c.mode;
        engine::Loop::Step(0.02f);
        EXPECT_EQ(widget->updateAnchors, c.mode);
        EXPECT_EQ(widget->autoResizeBoxCollider, c.collider);
        if (c.collider) {
            // One more step lets the collider take the size of the widget's anchored rectangle.
            engine::Loop::Step(0.02f);
            const auto [lo, hi] = widget->LocalRect();  // anchored over the whole root
            EXPECT_EQ(item->GetComponent<widgets::BoxCollider>()->size, hi - lo);
        }
        engine::DestroyImmediate(root);
    }
}

TEST(UIPanelExtendTest, HalfWidthOfTheClipRegion) {
    auto go = GameObject::Create("panel");
    auto panel = go->AddComponent<widgets::Panel>();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->clipSize = {300, 100};
    auto item = GameObject::Create("item");
    struct Case {
        float x;
        bool want;
    };
    // The clip region is 300 wide, so the limit is 150. It is inclusive, and the sign counts: -150
    // is just as far from the centre but gives false.
    for (const Case c :
         {Case{149.9f, false}, Case{150, true}, Case{400, true}, Case{-150, false}}) {
        item->transform().set_localPosition({c.x, 0, 0});
        EXPECT_EQ(UIPanelExtend::GreaterThanOrEqualHalfByPivotLeft(*panel, item->transform()),
                  c.want)
            << c.x;
    }
}

// A horizontal view whose clip region covers x from -100 to 100. The items sit at -50, 100, 250
// and 400, so at the start the content's left edge lies exactly on the region's left edge.
struct ScrollFixture : ::testing::Test {
    Ref<GameObject> view = GameObject::Create("Scroll");
    Ref<widgets::Panel> panel = view->AddComponent<widgets::Panel>();
    Ref<widgets::ScrollView> sv;
    std::vector<Ref<GameObject>> items;
    void SetUp() override {
        panel->clipping = widgets::Clipping::SoftClip;
        panel->clipSize = {200, 100};
        sv = view->AddComponent<widgets::ScrollView>();
        sv->movement = widgets::ScrollMovement::Horizontal;
        for (int i = 0; i < 4; ++i) {
            auto item = GameObject::Create("Item" + std::to_string(i));
            item->transform().SetParent(&view->transform(), false);
            item->transform().set_localPosition({150.0f * static_cast<float>(i) - 50, 0, 0});
            item->AddComponent<widgets::Widget>();  // 100 x 100: content spans -100 .. 450
            items.push_back(item);
        }
    }
    // Runs 300 steps of 0.02, six seconds in all, to let a spring come to rest.
    static void Settle() {
        for (int i = 0; i < 300; ++i) engine::Loop::Step(0.02f);
    }
    // Measures how far the content must move to satisfy the clip region; zero on an axis means
    // nothing needs to be pulled back there.
    engine::Vector2 OutOfView() const {
        const auto b = widgets::CalculateRelativeWidgetBounds(view->transform(), view->transform());
        return panel->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    }
};

TEST_F(ScrollFixture, ItemSpringMoveBringsTheItemToTheOrigin) {
    // A y other than zero makes an unwanted vertical move visible.
    view->transform().set_localPosition({0, 7, 0});
    int finished = 0;
    // Item 2 sits at x = 250, so the view has to travel to -250 to bring it to the origin.
    UIScrollViewExtend::ItemSpringMove(*sv, items[2]->transform(), false, 6, [&] { ++finished; });
    Settle();
    EXPECT_NEAR(view->transform().localPosition().x, -250, 0.1f);
    EXPECT_EQ(view->transform().localPosition().y, 7);  // the view cannot move vertically
    EXPECT_EQ(finished, 1);

    // Restricted: the last item cannot come all the way without uncovering the clip region.
    UIScrollViewExtend::ItemSpringMove(*sv, items[3]->transform());
    Settle();
    // Item 3 at 400 would need -400, but the content's right edge would then be at 50, short of
    // the region's 100. The move stops at -350, where 450 - 350 = 100.
    EXPECT_NEAR(view->transform().localPosition().x, -350, 0.2f);

    // With clipping on, item 0 would pull the view back towards the start, so an unchanged -350
    // shows that the call was ignored.
    panel->clipping = widgets::Clipping::None;  // no clipping: nothing
    UIScrollViewExtend::ItemSpringMove(*sv, items[0]->transform());
    Settle();
    EXPECT_NEAR(view->transform().localPosition().x, -350, 0.2f);
}

TEST_F(ScrollFixture, AdjustSpringVisiableAreaPullsContentBackIntoView) {
    UIScrollViewExtend::AdjustSpringVisiableArea(*sv, true, true);  // already in view
    EXPECT_FALSE(widgets::SpringPanel::Running(*view));

    // Pushes the content out along x only. The two flags choose the axes to correct, horizontal
    // first, so the call with just the vertical flag must start no spring.
    panel->MoveContent({300, 0, 0});
    ASSERT_GT(std::abs(OutOfView().x), 1);
    UIScrollViewExtend::AdjustSpringVisiableArea(*sv, false, true);  // only the other axis
    EXPECT_FALSE(widgets::SpringPanel::Running(*view));
    UIScrollViewExtend::AdjustSpringVisiableArea(*sv, true, false);
    ASSERT_TRUE(widgets::SpringPanel::Running(*view));
    Settle();
    EXPECT_NEAR(OutOfView().x, 0, 0.2f);
    const float x = view->transform().localPosition().x;
    EXPECT_NEAR(x, std::round(x), 0.1f);  // the target is a whole unit
}

// With the pivot at the top left, x grows from 0 and y goes down from 0. A width of 200 keeps the
// short texts on one line unless a test narrows it.
struct LabelFixture : ::testing::Test {
    Ref<widgets::Label> label = GameObject::Create("label")->AddComponent<widgets::Label>();
    std::vector<Vector3> verts;
    std::vector<int> indices;
    void SetUp() override {
        label->set_overflowMethod(widgets::Overflow::ResizeHeight);
        label->set_width(200);
        label->set_pivot(widgets::Pivot::TopLeft);
    }
};

TEST_F(LabelFixture, MarkupIsNotPrinted) {
    UILabelTool::UpdateCharacterPosition(*label, "[ff0000]ab[-]c", verts, indices);
    EXPECT_EQ(label->text(), "[ff0000]ab[-]c");
    // Indices point into the text with its markup: the colour tag takes 0 to 7, so a and b are at
    // 8 and 9, and c follows the closing tag at 13.
    EXPECT_EQ(indices, (std::vector<int>{8, 9, 13}));
    // Two vertices per printed character, its left and right end, so neighbours share a position.
    const std::vector<Vector3> want{{0, -10, 0},  {10, -10, 0}, {10, -10, 0},
                                    {20, -10, 0}, {20, -10, 0}, {30, -10, 0}};
    EXPECT_EQ(verts, want);
    // An index inside the tag printed nothing: the last printed character.
    ExpectNear(UILabelTool::CalculateSinglePosition(*label, "[ff0000]ab[-]c", 0), {25, -10});
    // Index 9 is b, which spans 10 to 20, so its middle is at 15.
    ExpectNear(UILabelTool::CalculateSinglePosition(*label, "[ff0000]ab[-]c", 9), {15, -10});
    ExpectNear(UILabelTool::CalculatePrintedSize(*label, "[ff0000]ab[-]c"), {30, 10});
}

TEST_F(LabelFixture, LiteralBracketsAndTagsThatAreNot) {
    UILabelTool::UpdateCharacterPosition(*label, "[[x[zz]", verts, indices);
    // A doubled bracket prints once, under index 0, and index 1 is skipped. "[zz]" is not a known
    // tag, so all four of its characters are printed.
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 3, 4, 5, 6}));
}

TEST_F(LabelFixture, DroppedWrapSpacesAndNonAsciiText) {
    // Only two 10-unit characters fit into 25, so the text wraps after "ab". The space at index 2
    // is dropped, and c, at index 3, opens the second line.
    label->set_width(25);
    UILabelTool::UpdateCharacterPosition(*label, "ab cd", verts, indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 4}));
    ASSERT_EQ(verts.size(), 8u);
    EXPECT_EQ(verts[4], Vector3(0, -30, 0));  // the second line starts at y 20 from the top

    label->set_width(200);
    UILabelTool::UpdateCharacterPosition(*label, "\xC3\xA9[b]\xF0\x9F\x98\x80z", verts, indices);
    // The first character takes two bytes but one unit, and the tag covers 1 to 3. That leaves 4
    // and 5 for the emoji and 6 for z.
    EXPECT_EQ(indices, (std::vector<int>{0, 4, 5, 6}));  // UTF-16 units; the emoji takes two
}

TEST_F(LabelFixture, PivotShifts) {
    label->set_alignment(widgets::Alignment::Left);  // lines at the left whatever the pivot
    label->set_width(100);
    label->set_height(40);
    label->set_overflowMethod(widgets::Overflow::ClampContent);
    struct Case {
        widgets::Pivot pivot;
        Vector3 firstLeft;
    };
    // The text stays at the label's top left while the origin moves with the pivot. For a 100 by
    // 40 label a centred pivot shifts the first vertex by (-50, 20), from (0, -10) to (-50, 10);
    // the bottom right pivot shifts it by (-100, 40).
    const Case cases[] = {
        {widgets::Pivot::TopLeft, {0, -10, 0}},       {widgets::Pivot::Top, {-50, -10, 0}},
        {widgets::Pivot::TopRight, {-100, -10, 0}},   {widgets::Pivot::Left, {0, 10, 0}},
        {widgets::Pivot::Center, {-50, 10, 0}},       {widgets::Pivot::Right, {-100, 10, 0}},
        {widgets::Pivot::BottomLeft, {0, 30, 0}},     {widgets::Pivot::Bottom, {-50, 30, 0}},
        {widgets::Pivot::BottomRight, {-100, 30, 0}},
    };
    for (const auto& c : cases) {
        label->set_pivot(c.pivot);
        UILabelTool::UpdateCharacterPosition(*label, "ab", verts, indices);
        ASSERT_EQ(verts.size(), 4u);
        EXPECT_EQ(verts[0], c.firstLeft) << static_cast<int>(c.pivot);
    }
}

}  // namespace
}  // namespace qx
