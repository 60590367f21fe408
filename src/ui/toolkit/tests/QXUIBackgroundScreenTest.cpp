// The login screen's window frame, in a client started from its entry over the built content's
// bundles and tables: the row names frame template 3001 with a plain coloured background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "engine/Application.h"
#include "engine/ComponentTypes.h"
#include "testing/EngineSteps.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/QXUIBackground.h"
#include "update/ABSBundleService.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using namespace gametest;

// The whole startup runs in SetUp, so a test body begins with the client already past its first
// screen and opens the login screen through service_, as the client's own code can.
class LoginFrameTest : public GameMgrFixture {
  protected:
    // Component types, the app info, the content path and both services are all in place before
    // QXMain::Init.
    void SetUp() override {
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        RegisterUIComponents();
        // The login screen's own class belongs to the shell above; a plain screen stands in.
        engine::ComponentTypes::Register<QXSceneViewerNoneResponse>("LoginViewScript");
        QXGameInfo::SetAppInfo(std::make_shared<msg::QXAPPInfo>());
        engine::Application::SetStreamingAssetsPath((ContentDir() / "StreamingAssets").string());
        service_ = AppScreensService::Install();
        ABSBundleService::Install();
        QXMain::Init();
        UseConstants();
        // Reaching screen 50006 in the log is the sign that startup is over. It gets at most 200
        // steps, and a timeout prints the log and keeps the test body from running.
        ASSERT_TRUE(testing::StepUntil(
            [this] { return log->All().find("screen 50006") != std::string::npos; }, 200, kFrame))
            << log->All();
    }
    std::shared_ptr<AppScreensService> service_;
};

TEST_F(LoginFrameTest, TheLoginScreenStandsInItsFrame) {
    bool loaded = false;
    // The callback writes to a local of this test, so nothing is looked up until the wait below
    // has seen the flag set.
    service_->LoadAsync(
        GameMgr::LoginScreen, [&loaded] { loaded = true; }, false);
    overlay->Show();
    ASSERT_TRUE(testing::StepUntil([&] { return loaded; }, 100, kFrame)) << log->All();
    auto screen = SceneMgr::Instance().Get(GameMgr::LoginScreen);
    ASSERT_TRUE(screen);
    engine::Ref<QXUIBackground> frame;
    // The loaded callback is not taken as proof that the frame is there too: the screen's children
    // are searched again at each step, for up to 100 steps.
    ASSERT_TRUE(testing::StepUntil(
        [&] {
            frame = screen->GetSceneObject()->GetComponentInChildren<QXUIBackground>();
            return static_cast<bool>(frame);
        },
        100, kFrame))
        << log->All();
    EXPECT_EQ(log->All().find("InstantiatePoolUnit error"), std::string::npos) << log->All();
    // Element 10000 of the screen's table is the mount, and the frame must be its direct child,
    // not merely somewhere below the screen.
    EXPECT_EQ(frame->transform().parent(), screen->GetTransform(10000));
    auto table = frame->RefData();
    auto plain = table->GetEngineElementSceneObject(QXUIBackground::PlainBackground);
    ASSERT_TRUE(plain && plain->activeSelf());
    EXPECT_EQ(plain->GetComponent<widgets::Widget>()->color(), ColorDict::GetColor("102030"));
    EXPECT_FALSE(table->GetEngineElementSceneObject(QXUIBackground::TitleLabel)->activeSelf());
    auto back = table->GetEngineElementSceneObject(QXUIBackground::BackButton);
    ASSERT_TRUE(back && back->activeSelf());
    // The guide id is the scene id with 9999 written after it: 50101 gives 501019999.
    EXPECT_EQ(back->GetComponent<IQXGuideNotify>()->Guid(), 501019999);
    // The frame's back closes the screen.
    frame->OnBack();
    // The result of this wait is dropped, because the expectation on the open screens below
    // decides the test.
    testing::StepUntil([] { return SceneMgr::Instance().TopSceneId() == 0; }, 30, kFrame);
    EXPECT_TRUE(service_->OpenScreens().empty());
}

// A screen whose element table names its frame mount, and the content's frame as any template id.
class ScreenFrameTest : public scenetest::SceneFixture {
  protected:
    // The content's frame is kept as text so that each case can serve it under the id its row asks
    // for. The screen is template 7, and its element 10000 points at the Mount child through the
    // "mount" id.
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" / "3001.json");
        std::stringstream text;
        text << in.rdbuf();
        frameJson_ = text.str();
        loader->Add(7, R"({"name": "Screen", "layer": 5, "components": [
          {"type": "QXRefData", "fields": {"elements": [
            {"id": 10000, "elementType": 200, "uObj": {"$ref": "mount"}}]}},
          {"type": "ProbeScreen"}],
          "children": [
            {"name": "Camera", "layer": 5, "components": [{"type": "Camera"}, {"type": "UICamera"}]},
            {"name": "Mount", "id": "mount"}]})");
    }
    // Replaces all rows with a single one for screen 7. The template id is set only when the
    // optional holds a value, which keeps "not given" apart from "given as 0".
    void Row(std::optional<int32_t> templateId) {
        auto row = scenetest::MakeRow({7});
        auto background = std::make_shared<msg::QXUIBackgroundData>(7);
        background->set_Title(std::string("Seven"));
        if (templateId) background->set_TemplateId(*templateId);
        row->set_Background(background);
        rows = {row};
        WriteRows();
    }
    // Gives an empty ref when the mount has no child and also when it has two, so a second frame
    // left under the mount fails the caller's check as well.
    engine::Ref<QXUIBackground> FrameOf(const engine::Ref<scenetest::ProbeScreen>& screen) {
        auto mount = screen->GetTransform(10000);
        return mount && mount->childCount() == 1
                   ? mount->GetChild(0)->gameObject().GetComponent<QXUIBackground>()
                   : engine::Ref<QXUIBackground>();
    }
    std::string frameJson_;
};

// Only an id that was never set falls back to 3001. A zero in the row is used as it stands, so the
// second case must request template 0.
TEST_F(ScreenFrameTest, TheRowsTemplateIdChoosesTheFrameEvenWhenZero) {
    struct Case {
        std::optional<int32_t> templateId;
        int32_t loaded;
    };
    const Case cases[] = {{std::nullopt, 3001}, {0, 0}, {3002, 3002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        // Requests of the case before are dropped so that the count of 1 below speaks for this
        // opening alone.
        loader->requests.clear();
        loader->Add(c.loaded, frameJson_);
        Row(c.templateId);
        auto screen = Open(7);
        ASSERT_TRUE(screen);
        EXPECT_EQ(loader->Count(c.loaded), 1);
        auto frame = FrameOf(screen);
        ASSERT_TRUE(frame) << log->All();
        EXPECT_EQ(frame->QXThriftData(),
                  SceneTemplateManager::Instance().GetItem(7)->get_Background())
            << "the row's own record";
        auto title = frame->RefData()->GetEngineElementSceneObject(QXUIBackground::TitleLabel);
        EXPECT_EQ(title->GetComponent<widgets::Label>()->text(), "Seven");
        // The frame's back button closes the screen.
        frame->OnBack();
        testing::StepUntil([] { return SceneMgr::Instance().TopSceneId() == 0; }, 30,
                           scenetest::kFrame);
        // Each case opens screen 7 again, so it has to be off the stack before the loop goes on.
        EXPECT_FALSE(Stack().Get(7));
        Frames(2);
    }
}

}  // namespace
}  // namespace qx
