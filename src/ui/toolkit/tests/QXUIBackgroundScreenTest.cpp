// The login screen's window frame, in a client started from its entry over the built content's
// bundles and tables: the row names frame template 3001 with a plain coloured background.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "engine/Application.h"
#include "testing/EngineSteps.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXUIBackground.h"
#include "update/ABSBundleService.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using namespace gametest;

class LoginFrameTest : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        RegisterUIComponents();
        QXGameInfo::SetAppInfo(std::make_shared<msg::QXAPPInfo>());
        engine::Application::SetStreamingAssetsPath((ContentDir() / "StreamingAssets").string());
        service_ = AppScreensService::Install();
        ABSBundleService::Install();
        QXMain::Init();
        UseConstants();
        ASSERT_TRUE(testing::StepUntil(
            [this] { return log->All().find("screen 50006") != std::string::npos; }, 200, kFrame))
            << log->All();
    }
    std::shared_ptr<AppScreensService> service_;
};

TEST_F(LoginFrameTest, TheLoginScreenStandsInItsFrame) {
    bool loaded = false;
    service_->LoadAsync(
        GameMgr::LoginScreen, [&loaded] { loaded = true; }, false);
    overlay->Show();
    ASSERT_TRUE(testing::StepUntil([&] { return loaded; }, 100, kFrame)) << log->All();
    auto screen = SceneMgr::Instance().Get(GameMgr::LoginScreen);
    ASSERT_TRUE(screen);
    engine::Ref<QXUIBackground> frame;
    ASSERT_TRUE(testing::StepUntil(
        [&] {
            frame = screen->GetSceneObject()->GetComponentInChildren<QXUIBackground>();
            return static_cast<bool>(frame);
        },
        100, kFrame))
        << log->All();
    EXPECT_EQ(log->All().find("InstantiatePoolUnit error"), std::string::npos) << log->All();
    EXPECT_EQ(frame->transform().parent(), screen->GetTransform(10000));
    auto table = frame->RefData();
    auto plain = table->GetEngineElementSceneObject(QXUIBackground::PlainBackground);
    ASSERT_TRUE(plain && plain->activeSelf());
    EXPECT_EQ(plain->GetComponent<widgets::Widget>()->color(), ColorDict::GetColor("102030"));
    EXPECT_FALSE(table->GetEngineElementSceneObject(QXUIBackground::TitleLabel)->activeSelf());
    auto back = table->GetEngineElementSceneObject(QXUIBackground::BackButton);
    ASSERT_TRUE(back && back->activeSelf());
    EXPECT_EQ(back->GetComponent<IQXGuideNotify>()->Guid(), 501019999);
    // The frame's back closes the screen.
    frame->OnBack();
    testing::StepUntil([] { return SceneMgr::Instance().TopSceneId() == 0; }, 30, kFrame);
    EXPECT_TRUE(service_->OpenScreens().empty());
}

}  // namespace
}  // namespace qx
