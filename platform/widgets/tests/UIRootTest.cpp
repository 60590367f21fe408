/*
 * Checks how UI units map to screen pixels for different resolutions, first through the static
 * conversions of UIRoot and then through a built screen with camera, anchored backdrop and corner
 * button. The resolution is global state, so it is set before a layout is built or measured and
 * put back to 1280 x 720 afterwards. Layouts are anchored by hand with UpdateAnchors; a loop step
 * is taken where the camera and root must notice a new resolution.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/ScreenSafeArea.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Pointer.h"
#include "widgets/SafeArea.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using widgets::UIRoot;

namespace {

// The scale is the smaller of width / 1280 and height / 720, and the UI size is the screen divided
// by it. For 2560 x 1080 that is min(2, 1.5) = 1.5, so the height stays 720 and the width grows to
// about 1706.7. For 1280 x 800 it is 1, and the height grows to 800.
TEST(UIRoot, TheDesignSizeFitsWholeAndTheLongerSideRunsOn) {
    struct Case {
        int width, height;
        float scale, uiWidth, uiHeight;
    } cases[] = {
        {1280, 720, 1, 1280, 720},
        {1600, 900, 1.25f, 1280, 720},
        {1920, 1080, 1.5f, 1280, 720},
        {1600, 720, 1, 1600, 720},
        {2560, 1080, 1.5f, 2560 / 1.5f, 720},
        {1280, 800, 1, 1280, 800},
        {960, 540, 0.75f, 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height);
        EXPECT_FLOAT_EQ(UIRoot::pixelScale(), c.scale);
        EXPECT_FLOAT_EQ(UIRoot::pixelSizeAdjustment(), 1 / c.scale);
        EXPECT_FLOAT_EQ(UIRoot::activeWidth(), c.uiWidth);
        EXPECT_FLOAT_EQ(UIRoot::activeHeight(), c.uiHeight);
        // The screen's corners are the UI space's, and back.
        const Vector2 corner =
            UIRoot::UIFromScreen({static_cast<float>(c.width), static_cast<float>(c.height)});
        // UI space has its origin at the centre of the screen, so the far corner is half the UI
        // size: 640, 360 for 1920 x 1080. The opposite corner converts back to pixel 0, 0.
        EXPECT_FLOAT_EQ(corner.x, c.uiWidth / 2);
        EXPECT_FLOAT_EQ(corner.y, c.uiHeight / 2);
        const Vector2 back = UIRoot::ScreenFromUI({-c.uiWidth / 2, -c.uiHeight / 2});
        EXPECT_NEAR(back.x, 0, 1e-3f);
        EXPECT_NEAR(back.y, 0, 1e-3f);
    }
    engine::Screen::SetResolution(1280, 720);
}

// A screen's root as the templates make it: an unclipped panel with its UI camera, a backdrop
// anchored to all of it and a button hanging from its top-right corner.
class UIRootScreen : public ::testing::Test {
  protected:
    // Sets the resolution before creating anything, so the root and camera start with the right
    // size.
    void Build(int width, int height) {
        engine::Screen::SetResolution(width, height);
        root = GameObject::Create("Screen");
        root->AddComponent<widgets::Panel>();
        auto cam = GameObject::Create("Camera");
        cam->transform().SetParent(&root->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        cam->AddComponent<widgets::UICamera>();
        const Ref<engine::Transform> r(&root->transform());
        backdrop = Child("Backdrop", root, 1280, 720);
        // An anchor holds a target, a fraction across it and an offset in units. Fractions 0 and 1
        // tie the edges to those of the root, so the backdrop covers it.
        backdrop->leftAnchor = {r, 0, 0};
        backdrop->rightAnchor = {r, 1, 0};
        backdrop->bottomAnchor = {r, 0, 0};
        backdrop->topAnchor = {r, 1, 0};
        corner = Child("TopRight", root, 2, 2);
        // Both sides hang on the far edge, one unit to either side, which makes a 2 x 2 widget
        // centred on the top-right corner.
        corner->leftAnchor = {r, 1, -1};
        corner->rightAnchor = {r, 1, 1};
        corner->bottomAnchor = {r, 1, -1};
        corner->topAnchor = {r, 1, 1};
        button = Child("Notice", corner->gameObject(), 160, 56);
        // Relative to the corner: in the 1280 x 720 layout the centre of the button lies at 640 -
        // 100, 360 - 130, that is 540, 230.
        button->transform().set_localPosition({-100, -130, 0});
        // Done by hand so that the layout stands before any loop step; moving the corner carries
        // the button along as its child.
        backdrop->UpdateAnchors();
        corner->UpdateAnchors();
    }
    void TearDown() override {
        // Destroys the screen before the resolution changes back, so no layout is left to follow
        // it into the next test.
        if (root) engine::DestroyImmediate(root);
        engine::Screen::SetResolution(1280, 720);
    }
    Ref<widgets::Widget> Child(const char* name, GameObject& parent, int w, int h) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&parent.transform(), false);
        auto widget = go->AddComponent<widgets::Widget>();
        widget->set_width(w);
        widget->set_height(h);
        return widget;
    }
    Ref<widgets::Widget> Child(const char* name, Ref<GameObject> parent, int w, int h) {
        return Child(name, *parent, w, h);
    }
    // The widget's rectangle in screen pixels, through the camera.
    std::pair<Vector3, Vector3> OnScreen(const widgets::Widget& w) {
        // Takes the corners of the local rectangle through the transform into the world and from
        // there through the camera, so position, parent and camera size all count in the result.
        auto [lo, hi] = w.LocalRect();
        const auto& t = w.transform();
        return {camera->WorldToScreenPoint(t.TransformPoint({lo.x, lo.y, 0})),
                camera->WorldToScreenPoint(t.TransformPoint({hi.x, hi.y, 0}))};
    }
    Ref<GameObject> root;
    Ref<engine::Camera> camera;
    Ref<widgets::Widget> backdrop, corner, button;
};

TEST_F(UIRootScreen, A16By9ScreenShowsTheDesignLayoutScaledToFillIt) {
    Build(1600, 900);
    // UI space is the design size: the layout is today's 1280 x 720 one.
    EXPECT_EQ(backdrop->width(), 1280);
    EXPECT_EQ(backdrop->height(), 720);
    EXPECT_EQ(corner->transform().localPosition(), (Vector3{640, 360, 0}));
    // The orthographic size is half the visible height, 720 / 2.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 360);
    // ... and the camera shows it over the whole screen, 1.25 times as large.
    auto [lo, hi] = OnScreen(*backdrop);
    EXPECT_NEAR(lo.x, 0, 0.01f);
    EXPECT_NEAR(lo.y, 0, 0.01f);
    EXPECT_NEAR(hi.x, 1600, 0.01f);
    EXPECT_NEAR(hi.y, 900, 0.01f);
    auto [blo, bhi] = OnScreen(*button);
    // Units from the centre, times 1.25, plus half the screen: the left edge is 460 x 1.25 + 800 =
    // 1375 and the right 620 x 1.25 + 800 = 1575.
    EXPECT_NEAR(blo.x, (640 - 100 - 80) * 1.25f + 800, 0.01f);
    EXPECT_NEAR(bhi.x, (640 - 100 + 80) * 1.25f + 800, 0.01f);
    EXPECT_NEAR(bhi.y, (360 - 130 + 28) * 1.25f + 450, 0.01f);
    // A tap on the button's centre, as the page sends it in UI units, lands where the camera
    // draws it.
    const Vector2 tap = widgets::Pointer::ScreenFromUI({540, 230});
    // 540 x 1.25 + 800 = 1475, midway between 1375 and 1575.
    EXPECT_NEAR(tap.x, (blo.x + bhi.x) / 2, 0.01f);
    EXPECT_NEAR(tap.y, (blo.y + bhi.y) / 2, 0.01f);
}

TEST_F(UIRootScreen, AWiderScreenKeepsItsWiderLayoutAtOnePixelAUnit) {
    Build(1600, 720);
    EXPECT_EQ(backdrop->width(), 1600);
    EXPECT_EQ(backdrop->height(), 720);
    // At scale 1 the 320 extra pixels become 320 extra units, so the corner moves out from 640 to
    // 800 and the button keeps its distance to it.
    EXPECT_EQ(corner->transform().localPosition(), (Vector3{800, 360, 0}));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 360);
    auto [lo, hi] = OnScreen(*button);
    EXPECT_NEAR(lo.x, 800 - 100 - 80 + 800, 0.01f);
    EXPECT_NEAR(hi.x, 800 - 100 + 80 + 800, 0.01f);
}

TEST_F(UIRootScreen, TheCameraAndTheRootFollowAScreenThatChanges) {
    Build(1280, 720);
    EXPECT_EQ(backdrop->width(), 1280);
    struct Case {
        int width, height, uiWidth, uiHeight;
    } cases[] = {{1280, 800, 1280, 800}, {1600, 900, 1280, 720}, {1600, 720, 1600, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height);
        // The camera and root pick up the new resolution during a step; the backdrop is anchored
        // after it, against the size the root has by then.
        engine::Loop::Step(0.1f);
        backdrop->UpdateAnchors();
        EXPECT_EQ(backdrop->width(), c.uiWidth);
        EXPECT_EQ(backdrop->height(), c.uiHeight);
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.uiHeight / 2.0f);
    }
}

TEST_F(UIRootScreen, TheSafeAreaIsTakenInUIUnits) {
    Build(1600, 900);
    // A notch of 55 px on the left and a bar of 25 px at the bottom: 44 and 20 UI units.
    engine::SetScreenSafeArea({55, 25, 1545, 875});
    widgets::SafeArea::Bind(engine::ScreenSafeArea);
    backdrop->UpdateAnchors();
    EXPECT_EQ(backdrop->width(), 1280 - 44);
    EXPECT_EQ(backdrop->height(), 720 - 20);
    // Losing 44 units on the left and 20 at the bottom moves the centre by half of each, 22 to the
    // right and 10 up.
    EXPECT_EQ(backdrop->transform().localPosition(), (Vector3{22, 10, 0}));
    // The binding and the area outlive the screen, so both are undone here to keep later layouts
    // at full size.
    widgets::SafeArea::Bind(nullptr);
    engine::ClearScreenSafeArea();
}

}  // namespace
