#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "widgets/FollowTarget.h"
#include "widgets/Widget.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// A 1280x720 screen, a game camera at the origin looking along +z, and a name plate in a UI root
// that sits away from the world origin.
class Follow : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetResolution(1280, 720);
        auto camGo = GameObject::Create("Camera");
        camGo->set_tag("MainCamera");
        camera = camGo->AddComponent<engine::Camera>();
        unit = GameObject::Create("Unit");
        auto ui = GameObject::Create("UIRoot");
        ui->transform().set_localPosition({5000, 0, 0});
        plate = GameObject::Create("Plate");
        plate->transform().SetParent(&ui->transform(), false);
        plate->AddComponent<widgets::Widget>();
        auto name = GameObject::Create("Name");
        name->transform().SetParent(&plate->transform(), false);
        name->AddComponent<widgets::Widget>();
        follow = plate->AddComponent<widgets::FollowTarget>();
        follow->target = Ref<engine::Transform>(&unit->transform());
    }
    Vector3 OnUi() const { return plate->transform().localPosition(); }
    Ref<engine::Camera> camera;
    Ref<GameObject> unit, plate;
    Ref<widgets::FollowTarget> follow;
};

TEST_F(Follow, WidgetSitsWhereTheCameraSeesTheTarget) {
    struct Case {
        bool orthographic;
        Vector3 at;
        Vector3 ui;
    };
    const Case cases[] = {
        {false, {0, 0, 10}, {0, 0, 0}},  // straight ahead: screen centre
        // tan(30 degrees) * 10 up is the top edge, 360 px above the centre.
        {false, {0, 5.7735f, 10}, {0, 360, 0}},
        {false, {0, 2.88675f, 20}, {0, 90, 0}},  // twice as far, half the height
        {true, {0, 5, 10}, {0, 360, 0}},         // orthographic size 5: the top edge
        {true, {2.5f, 0, 100}, {180, 0, 0}},     // 72 px a unit; distance plays no part
    };
    for (const Case& c : cases) {
        camera->orthographic = c.orthographic;
        unit->transform().set_position(c.at);
        engine::Loop::Step(1 / 30.0f);
        EXPECT_TRUE(follow->isVisible());
        EXPECT_NEAR(OnUi().x, c.ui.x, 0.05) << c.at.y;
        EXPECT_NEAR(OnUi().y, c.ui.y, 0.05) << c.at.y;
    }
}

TEST_F(Follow, OffsetsApplyInTheWorldAndOnTheScreen) {
    camera->orthographic = true;
    follow->worldOffset = {0, 1, 0};
    follow->uiOffset = {0, 20, 0};
    unit->transform().set_position({0, 0, 10});
    engine::Loop::Step(1 / 30.0f);
    EXPECT_NEAR(OnUi().y, 72 + 20, 0.05);
}

TEST_F(Follow, HiddenBehindTheCameraAndOptionallyOffScreen) {
    struct Case {
        Vector3 at;
        bool hideOffScreen;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, false, true},   {{0, 0, -10}, false, false}, {{100, 0, 10}, false, true},
        {{100, 0, 10}, true, false}, {{0, 0, 10}, true, true},
    };
    for (const Case& c : cases) {
        follow->hideOffScreen = c.hideOffScreen;
        unit->transform().set_position(c.at);
        engine::Loop::Step(1 / 30.0f);
        EXPECT_EQ(follow->isVisible(), c.visible) << c.at.x << "," << c.at.z;
        EXPECT_EQ(plate->transform().GetChild(0)->gameObject().activeSelf(), c.visible);
    }
}

}  // namespace
