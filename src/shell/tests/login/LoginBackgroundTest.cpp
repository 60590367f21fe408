// The day and night backgrounds of the login screen, chosen by the local hour, from their content
// templates over the real screen stack.
#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "shell/tests/login/LoginFixture.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"

namespace qx::shell::login::logintest {
namespace {

class LoginBackgroundTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        for (int32_t id : {LoginCoreUI::DayBackground, LoginCoreUI::NightBackground})
            loader->Add(id, uitest::ContentTemplate(id));
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_Lastest("1.0.1");
        info->set_LoginSceneVersion(1);
        QXGameInfo::SetAppInfo(info);
    }
    void TearDown() override {
        QXGameInfo::SetAppInfo(nullptr);
        LoginFixture::TearDown();
    }
};

TEST_F(LoginBackgroundTest, TheLocalHourChoosesTheDayOrNightBackgroundUnderTheScreen) {
    struct Case {
        int32_t hour;
        const char* background;
    };
    const Case cases[] = {{0, "LoginNight"}, {5, "LoginNight"},  {6, "LoginDay"},
                          {18, "LoginDay"},  {19, "LoginNight"}, {23, "LoginNight"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        LoginCoreUI::LocalHour() = [hour = c.hour] { return hour; };
        OpenLogin();
        ASSERT_GT(screen->transform().childCount(), 0);
        auto& first = screen->transform().GetChild(0)->gameObject();
        EXPECT_EQ(first.name(), c.background) << "the background lies under everything";
        EXPECT_EQ(first.transform().localPosition(), engine::Vector3::zero());
        auto backdrop = screen->RefData()->GetEngineElementSceneObject(LoginCoreUI::kBackdrop);
        ASSERT_TRUE(backdrop);
        EXPECT_FALSE(backdrop->activeSelf());
        EXPECT_EQ(backdrop->GetComponent<widgets::Widget>()->color(), (engine::Color{0, 0, 0, 1}));
        // Each marker caps the particles of the system on its object.
        auto markers = first.GetComponentsInChildren<Arrows>(true);
        ASSERT_FALSE(markers.empty());
        for (auto& marker : markers) {
            auto particles = marker->gameObject().GetComponent<engine::ParticleSystem>();
            ASSERT_TRUE(particles);
            EXPECT_EQ(particles->maxParticles, marker->numbers);
            EXPECT_GT(marker->numbers, 0);
        }
        // The back key never closes the login screen: the stack lets it go.
        Stack().ClearAll();
        Frames(5);
        screen = {};
    }
}

// The picture covers the screen's root at every size, so the corner columns hanging from the
// root's corners stay on it: a wider screen widens it, a larger one scales it with the layout.
TEST_F(LoginBackgroundTest, TheSideButtonsStayOnThePictureAtEverySize) {
    struct Case {
        int width, height;
        float uiWidth, uiHeight;
    } cases[] = {{1280, 720, 1280, 720}, {1600, 900, 1280, 720}, {1600, 720, 1600, 720}};
    LoginCoreUI::LocalHour() = [] { return 12; };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height);
        OpenLogin();
        auto& picture = screen->transform().GetChild(0)->gameObject();
        ASSERT_EQ(picture.name(), "LoginDay");
        auto sky = picture.transform().Find("Sky");
        ASSERT_TRUE(sky);
        auto art = sky->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(art);
        const auto box = widgets::CalculateRelativeWidgetBounds(screen->transform(), *art);
        EXPECT_FLOAT_EQ(box.max.x - box.min.x, c.uiWidth);
        EXPECT_FLOAT_EQ(box.max.y - box.min.y, c.uiHeight);
        int buttons = 0;
        for (const char* column : {"TopLeft", "TopRight"}) {
            auto holder = screen->transform().Find(column);
            ASSERT_TRUE(holder) << column;
            for (auto& w : holder->gameObject().GetComponentsInChildren<widgets::Sprite>()) {
                const auto b = widgets::CalculateRelativeWidgetBounds(screen->transform(), *w);
                EXPECT_TRUE(b.min.x >= box.min.x && b.max.x <= box.max.x && b.min.y >= box.min.y &&
                            b.max.y <= box.max.y)
                    << w->gameObject().name() << " at x " << b.min.x << ".." << b.max.x
                    << " off the picture's " << box.min.x << ".." << box.max.x;
                ++buttons;
            }
        }
        EXPECT_GT(buttons, 2);
        Stack().ClearAll();
        Frames(5);
        screen = {};
    }
    engine::Screen::SetResolution(1280, 720);
}

// Without the scene version the screen goes on at once, without a background.
TEST_F(LoginBackgroundTest, OtherSceneVersionsShowNoBackground) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.0.1");
    QXGameInfo::SetAppInfo(info);
    LoginCoreUI::LocalHour() = [] { return 12; };
    OpenLogin();
    for (int i = 0; i < screen->transform().childCount(); ++i)
        EXPECT_NE(screen->transform().GetChild(i)->gameObject().name(), "LoginDay");
    EXPECT_TRUE(
        screen->RefData()->GetEngineElementSceneObject(LoginCoreUI::kBackdrop)->activeSelf());
}

}  // namespace
}  // namespace qx::shell::login::logintest
