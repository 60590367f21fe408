/*
 * Checks the size and local position a widget takes from its anchored sides, the moments at which
 * it follows a moved target, and the fit of its box collider. The fixture puts the target straight
 * under the root and the anchored widget under a holder 40 to the left, so an expected x is the
 * root-space centre plus 40. Tests of plain geometry call UpdateAnchors for an immediate result;
 * those of update modes and the collider step the loop.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/ScreenSafeArea.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/SafeArea.h"
#include "widgets/Widget.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using widgets::AnchorPoint;

namespace {

// A UI root panel at an offset from the world origin, with a target widget and an anchored one
// in different parents.
class Anchors : public ::testing::Test {
  protected:
    // The box is centred on its position, so in root space it covers x 0 to 200 and y 0 to 100.
    // The root's offset of 3000 makes a mix-up of world and local coordinates show as a large
    // error.
    void SetUp() override {
        engine::Screen::SetResolution(1280, 720);
        root = GameObject::Create("UIRoot");
        root->transform().set_localPosition({3000, 0, 0});
        rootPanel = root->AddComponent<widgets::Panel>();
        auto box = GameObject::Create("Box");
        box->transform().SetParent(&root->transform(), false);
        box->transform().set_localPosition({100, 50, 0});
        target = box->AddComponent<widgets::Widget>();
        target->set_width(200);
        target->set_height(100);
        auto holder = GameObject::Create("Holder");
        holder->transform().SetParent(&root->transform(), false);
        holder->transform().set_localPosition({-40, 0, 0});
        auto go = GameObject::Create("Anchored");
        go->transform().SetParent(&holder->transform(), false);
        // The height of 7 shows whether unanchored top and bottom sides leave y alone.
        go->transform().set_localPosition({0, 7, 0});
        w = go->AddComponent<widgets::Widget>();
        w->set_width(30);
        w->set_height(30);
    }
    Ref<engine::Transform> T(const Ref<widgets::Widget>& x) {
        return Ref<engine::Transform>(&x->transform());
    }
    Ref<GameObject> root;
    Ref<widgets::Panel> rootPanel;
    Ref<widgets::Widget> target, w;
};

TEST_F(Anchors, SidesSitOnTheirTargetsRectangles) {
    struct Case {
        std::function<void()> anchor;
        int width, height;
        Vector3 local;  // in the holder's space, which is 40 left of the root
    };
    // Only the anchors are cleared between cases, not size or position, so the case that expects y
    // 7 and height 30 from SetUp has to stay first.
    const Case cases[] = {
        // Left and right inside the box by 5; top and bottom stay.
        {[&] {
             // Left is 0 + 5 and right 200 - 5: width 190, centre 100, which is 140 in the holder.
             w->leftAnchor = {T(target), 0, 5};
             w->rightAnchor = {T(target), 1, -5};
         },
         190,
         30,
         {140, 7, 0}},
        // All four around the whole screen of the unclipped root panel, 10 outside.
        {[&] {
             // The screen spans -640 to 640 and -360 to 360 around the root; 10 more on each side
             // gives 1300 by 740.
             auto r = Ref<engine::Transform>(&root->transform());
             w->leftAnchor = {r, 0, -10};
             w->bottomAnchor = {r, 0, -10};
             w->rightAnchor = {r, 1, 10};
             w->topAnchor = {r, 1, 10};
         },
         1300,
         740,
         {40, 0, 0}},
        // The top half of the box.
        {[&] {
             w->leftAnchor = {T(target), 0, 0};
             w->rightAnchor = {T(target), 1, 0};
             // Half way up the box is y 50, so the widget runs from 50 to 100 with its centre at
             // 75.
             w->bottomAnchor = {T(target), 0.5f, 0};
             w->topAnchor = {T(target), 1, 0};
         },
         200,
         50,
         {140, 75, 0}},
    };
    for (const Case& c : cases) {
        w->leftAnchor = w->rightAnchor = w->bottomAnchor = w->topAnchor = AnchorPoint{};
        c.anchor();
        w->UpdateAnchors();
        EXPECT_EQ(w->width(), c.width);
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->transform().localPosition(), c.local);
    }
}

TEST_F(Anchors, ClippingPanelsAnchorToTheirClipRegion) {
    // The region is centred on clipOffset: x runs from -200 to 200 and y from -150 to 50, so the
    // widget's centre is (0, -50) in the root.
    rootPanel->clipping = widgets::Clipping::SoftClip;
    rootPanel->clipSize = {400, 200};
    rootPanel->clipOffset = {0, -50};
    auto r = Ref<engine::Transform>(&root->transform());
    w->leftAnchor = {r, 0, 0};
    w->rightAnchor = {r, 1, 0};
    w->bottomAnchor = {r, 0, 0};
    w->topAnchor = {r, 1, 0};
    w->UpdateAnchors();
    EXPECT_EQ(w->width(), 400);
    EXPECT_EQ(w->height(), 200);
    EXPECT_EQ(w->transform().localPosition(), (Vector3{40, -50, 0}));
}

TEST_F(Anchors, TheRootFollowsTheBoundSafeAreaAndTheWholeScreenOtherwise) {
    auto r = Ref<engine::Transform>(&root->transform());
    w->leftAnchor = {r, 0, 0};
    w->rightAnchor = {r, 1, 0};
    w->bottomAnchor = {r, 0, 0};
    w->topAnchor = {r, 1, 0};
    // A notch of 44 px on the left and a bar of 20 px at the bottom.
    engine::SetScreenSafeArea({44, 20, 1236, 700});
    // Measured from the screen centre the area spans x -596 to 640 and y -340 to 360, so its
    // centre is (22, 10). The unbound case shows that setting an area changes nothing until it is
    // bound.
    struct Case {
        bool bind;
        int width, height;
        Vector3 local;  // in the holder's space, 40 left of the root
    } cases[] = {
        {false, 1280, 720, {40, 0, 0}},
        {true, 1236, 700, {40 + 22, 10, 0}},
    };
    for (const auto& c : cases) {
        widgets::SafeArea::Bind(c.bind ? widgets::SafeArea::Query(engine::ScreenSafeArea)
                                       : widgets::SafeArea::Query());
        EXPECT_EQ(widgets::SafeArea::Bound(), c.bind);
        w->UpdateAnchors();
        EXPECT_EQ(w->width(), c.width);
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->transform().localPosition(), c.local);
    }
    // The binding and the area live outside the fixture, so they are undone here for the tests
    // that follow.
    widgets::SafeArea::Bind(nullptr);
    engine::ClearScreenSafeArea();
}

TEST_F(Anchors, UpdateModesDecideWhenTargetsAreFollowed) {
    struct Case {
        widgets::AnchorUpdate mode;
        bool followsMove;
    };
    const Case cases[] = {{widgets::AnchorUpdate::OnUpdate, true},
                          {widgets::AnchorUpdate::OnStart, false},
                          {widgets::AnchorUpdate::OnEnable, false}};
    for (const Case& c : cases) {
        target->transform().set_localPosition({100, 50, 0});
        w->updateAnchors = c.mode;
        w->leftAnchor = {T(target), 0, 0};
        w->rightAnchor = {T(target), 1, 0};
        engine::Loop::Step(0.02f);  // new anchors apply in every mode
        EXPECT_EQ(w->transform().localPosition().x, 140);
        target->transform().set_localPosition({300, 50, 0});
        engine::Loop::Step(0.02f);
        EXPECT_EQ(w->transform().localPosition().x, c.followsMove ? 340 : 140);
        // No frame is stepped before the next check: the OnEnable mode has to catch up inside
        // SetActive itself.
        w->gameObject().SetActive(false);
        w->gameObject().SetActive(true);
        bool followed = c.followsMove || c.mode == widgets::AnchorUpdate::OnEnable;
        EXPECT_EQ(w->transform().localPosition().x, followed ? 340 : 140);
        // Clearing the anchors for one frame makes the next case's equal anchors count as a
        // change; otherwise a mode that does not follow would leave the widget at 340.
        w->leftAnchor = w->rightAnchor = AnchorPoint{};
        engine::Loop::Step(0.02f);
    }
}

TEST_F(Anchors, ColliderFollowsTheWidgetWhenAsked) {
    auto collider = w->gameObject().AddComponent<widgets::BoxCollider>();
    w->set_pivot(widgets::Pivot::TopLeft);
    EXPECT_EQ(collider->size, (engine::Vector2{100, 100}));  // not asked yet
    w->autoResizeBoxCollider = true;
    engine::Loop::Step(0.02f);
    EXPECT_EQ(collider->size, (engine::Vector2{30, 30}));
    // From here the setter itself resizes the collider, with no frame needed. With a top-left
    // pivot the rectangle runs right and down from the origin, so its centre is half of 40 and
    // minus half of 30.
    w->set_width(40);
    EXPECT_EQ(collider->size, (engine::Vector2{40, 30}));
    EXPECT_EQ(collider->center, (engine::Vector2{20, -15}));
}

}  // namespace
