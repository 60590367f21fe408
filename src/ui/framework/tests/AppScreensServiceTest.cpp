// The screen manager the application reaches through IAppScreens, over the stack, in a client
// started from its entry over the built content's bundles and tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "engine/Application.h"
#include "engine/ComponentTypes.h"
#include "testing/EngineSteps.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneMgr.h"
#include "update/ABSBundleService.h"
#include "widgets/Events.h"
#include "widgets/ScreenDump.h"

namespace qx {
namespace {

using namespace gametest;

class AppScreensServiceTest : public GameMgrFixture {
  protected:
    std::shared_ptr<AppScreensService> service;

    void SetUp() override {
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        RegisterUIComponents();
        // The login screen's own class belongs to the shell above; a plain screen stands in.
        engine::ComponentTypes::Register<QXSceneViewerNoneResponse>("LoginViewScript");
        // The application information is held, so the first screen does not wait for a fetch.
        QXGameInfo::SetAppInfo(std::make_shared<msg::QXAPPInfo>());
        // The package is the built content, bundles included.
        engine::Application::SetStreamingAssetsPath((ContentDir() / "StreamingAssets").string());
        service = AppScreensService::Install();
    }
    // The entry, then frames until the game manager asked for its first screen.
    void Start() {
        ABSBundleService::Install();
        QXMain::Init();
        UseConstants();
        ASSERT_TRUE(testing::StepUntil(
            [] { return static_cast<bool>(engine::FindObjectOfType<GameMgr>()); }, 100, kFrame));
        ASSERT_TRUE(testing::StepUntil(
            [this] { return log->All().find("screen 50006") != std::string::npos; }, 200, kFrame))
            << log->All();
    }
};

TEST_F(AppScreensServiceTest, TheLoginScreenOpensFromItsBundleAndClosesThroughTheService) {
    Start();
    auto mgr = GameMgr::Instance();
    ASSERT_TRUE(mgr);
    EXPECT_EQ(SceneMgr::Instance().UIRoot(), mgr->uiRoot) << "the game manager gave its roots";
    EXPECT_FALSE(widgets::UICamera::inputLocked()) << "the missing first screen let input go";

    bool loaded = false;
    service->LoadAsync(
        GameMgr::LoginScreen, [&loaded] { loaded = true; }, false);
    // The login row loads behind the overlay.
    ASSERT_EQ(overlay->calls.back(), "load 4 0.0");
    overlay->Show();
    ASSERT_TRUE(testing::StepUntil([&] { return loaded; }, 100, kFrame)) << log->All();
    testing::StepUntil([] { return SceneMgr::Instance().TopSceneId() != 0; }, 10, kFrame);
    EXPECT_EQ(service->OpenScreens(), std::vector<int32_t>{GameMgr::LoginScreen});
    EXPECT_EQ(service->TopBackKeyState(), std::optional<int8_t>(3));
    EXPECT_FALSE(service->TopIsGuideScene());
    EXPECT_EQ(overlay->calls.back(), "fade now") << "the loaded screen ends its overlay";
    const std::string dump = widgets::DumpScreen();
    for (const char* part :
         {"\"LoginScreen\"", "#20", "#21", "#25", "text=\"Language\"", "text=\"1.0.0\""})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    EXPECT_TRUE(widgets::SimulatedInput::Click("#25")) << "the top screen takes touches";

    service->TopOnBack();
    testing::StepUntil([] { return SceneMgr::Instance().TopSceneId() == 0; }, 10, kFrame);
    EXPECT_TRUE(service->OpenScreens().empty());
    EXPECT_EQ(engine::GameObject::Find("LoginScreen"), nullptr);
}

TEST_F(AppScreensServiceTest, ASilentLoadPutsTheDialogHostInTheCache) {
    Start();
    service->LoadAsync(SceneMgr::DialogHostSceneId, nullptr, true);
    ASSERT_TRUE(testing::StepUntil(
        [] { return SceneMgr::Instance().IsCached(SceneMgr::DialogHostSceneId); }, 100, kFrame))
        << log->All();
    EXPECT_TRUE(service->OpenScreens().empty());
    service->ClearAll();
    EXPECT_FALSE(SceneMgr::Instance().IsCached(SceneMgr::DialogHostSceneId));
}

}  // namespace
}  // namespace qx
