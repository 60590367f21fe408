// The announcement at login in the real web page screen: the road waits for it and goes on once
// the page closes itself; the back key does not close it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "shell/mainui/WebViewScene.h"
#include "shell/tests/login/LoginFixture.h"
#include "ui/framework/QXRefDataExtension.h"
#include "webview/WebView.h"

namespace qx::shell::login::logintest {
namespace {

class LoginAnnouncementTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        shell::loading::Register();
        loader->Add(QXGameInfo::DefaultAnnouncementTemplateId,
                    uitest::ContentTemplate(QXGameInfo::DefaultAnnouncementTemplateId));
        rows.push_back(scenetest::MakeRow(
            {.id = QXGameInfo::DefaultAnnouncementTemplateId, .level = 70, .fullScreen = true}));
        WriteRows();
        Text(LoginCoreUI::kAnnouncementTitle, "News of the day");
        QXGameInfo::mAnnouncement() = 1;
    }
    void TearDown() override {
        QXGameInfo::mAnnouncement() = 0;
        LoginFixture::TearDown();
    }
    engine::Ref<WebViewScene> Page() {
        engine::Ref<WebViewScene> page;
        for (auto& root : engine::Scene::GetRootGameObjects())
            for (auto& s : root->GetComponentsInChildren<WebViewScene>(true))
                if (s && s->gameObject().activeInHierarchy()) page = s;
        return page;
    }
};

TEST_F(LoginAnnouncementTest, TheLoginGoesOnOnlyOnceTheAnnouncementPageClosesItself) {
    Stack().LoadAsync<LoginViewScript>(LoginCoreUI::SceneId,
                                       [this](engine::Ref<LoginViewScript> s) { screen = s; });
    ASSERT_TRUE(testing::StepUntil([&] { return screen && Page(); }, 40, kFrame));
    Frames(10);
    auto page = Page();
    ASSERT_TRUE(page->webView);
    const auto& view = page->webView->state();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(QXRefDataExtension::GetText(*page->RefData(), WebViewScene::kTitle),
              "News of the day");
    EXPECT_EQ(screen->CurrentComponentId(), 0) << "no component while the page is up";
    EXPECT_TRUE(ParseLoginTime(utility::Prefs::GetString(LoginCoreUI::PP_Logined_Time)));

    // The back key (the view's close request) leaves the announcement up.
    EXPECT_FALSE(page->webView->RequestClose());
    Frames(10);
    ASSERT_TRUE(Page());
    EXPECT_EQ(screen->CurrentComponentId(), 0);

    // The page's own close message ends it, and the first component follows.
    EXPECT_TRUE(page->webView->DeliverNavigation("qxweb://close"));
    ASSERT_TRUE(WaitComponent(LoginComponents::SelfEntry));
    Frames(10);
    EXPECT_FALSE(Page());
}

// The announcement button opens the page again, and closing it then starts nothing new.
TEST_F(LoginAnnouncementTest, TheAnnouncementButtonReopensThePageWithoutRestartingTheRoad) {
    Stack().LoadAsync<LoginViewScript>(LoginCoreUI::SceneId,
                                       [this](engine::Ref<LoginViewScript> s) { screen = s; });
    ASSERT_TRUE(testing::StepUntil([&] { return screen && Page(); }, 40, kFrame));
    Frames(10);
    ASSERT_TRUE(Page()->webView->DeliverNavigation("qxweb://close"));
    ASSERT_TRUE(WaitComponent(LoginComponents::SelfEntry));
    Frames(10);
    const auto component = screen->CurrentComponent();

    ASSERT_TRUE(ClickAndWait("#20"));
    ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(Page()); }, 40, kFrame));
    Frames(10);
    ASSERT_TRUE(Page()->webView->DeliverNavigation("qxweb://close"));
    Frames(20);
    EXPECT_FALSE(Page());
    EXPECT_EQ(screen->CurrentComponent(), component) << "the component stays as it was";
}

}  // namespace
}  // namespace qx::shell::login::logintest
