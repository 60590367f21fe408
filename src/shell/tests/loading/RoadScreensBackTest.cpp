// The screens of the road into the game that stand by themselves (the connection retry, the older
// agreement, the role list), from their content templates as a player reads them: each on a back
// of its own drawn over the whole screen (a bare holder draws nothing), its message on one line
// in a frame, nothing cut or on another part, at the design width and a wider one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRole.h"
#include "shell/login/ConnectRetryViewer.h"
#include "shell/login/ServerLists.h"
#include "shell/login/StartupNotices.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Label.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace qx::loadingtest {
namespace {

class RoadScreensBackTest : public LoadingFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        RegisterTriggers();
        shell::login::RegisterServerLists();
        for (int32_t id : {kRetry, kAgreement, kRoles}) {
            loader->Add(id, uitest::ContentTemplate(id));
            rows.push_back(scenetest::MakeRow({.id = id, .level = 20}));
        }
        WriteRows();
    }
    void TearDown() override {
        engine::Screen::SetResolution(1280, 720);
        LoadingFixture::TearDown();
    }
    engine::Ref<engine::Component> Open(int32_t id) {
        engine::Ref<engine::Component> view;
        Stack().LoadAsync<engine::Component>(id,
                                             [&](engine::Ref<engine::Component> s) { view = s; });
        testing::StepUntil([&] { return static_cast<bool>(view); }, 20, scenetest::kFrame);
        Frames(2);
        return view;
    }

    static constexpr int32_t kRetry = ConnectRetryViewer::SceneId;
    static constexpr int32_t kAgreement = 50004;
    static constexpr int32_t kRoles = 50124;
};

// Two roles, as an account with two on the server being entered is shown them.
std::shared_ptr<msg::ServerListResponse> TwoRoles() {
    auto answer = std::make_shared<msg::ServerListResponse>();
    answer->set_RespType(1);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ServerRole>>>();
    for (int i = 0; i < 2; ++i) {
        auto role = std::make_shared<msg::ServerRole>(9100 + i);
        role->set_UserName(i == 0 ? "Warden" : "Scout");
        role->set_Level(31 - 22 * i);
        list->push_back(role);
    }
    answer->set_RoleList(list);
    return answer;
}

TEST_P(RoadScreensBackTest, EachStandsOnItsOwnBackWithItsTextsWhole) {
    engine::Screen::SetResolution(GetParam(), 720);
    struct Case {
        int32_t id;
        const char* message;  // the child holding the text read first
    };
    const Case cases[] = {{kRetry, "Text"}, {kAgreement, "Text"}, {kRoles, "Title"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto view = Open(c.id);
        ASSERT_TRUE(view);
        auto& root = view->gameObject();
        if (c.id == kRoles) {
            auto roles = root.GetComponent<shell::login::PlayerListView>();
            ASSERT_TRUE(roles);
            roles->SetQXThriftData(TwoRoles());
            Frames(3);
        }
        EXPECT_EQ(layouttest::ShortOfScreen(root, "Backdrop"), "");
        auto back = root.transform().Find("Backdrop")->gameObject().GetComponent<widgets::Sprite>();
        ASSERT_TRUE(back) << "the back is a drawn sprite";
        EXPECT_FALSE(back->spriteName().empty());
        auto message =
            root.transform().Find(c.message)->gameObject().GetComponent<widgets::Label>();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->processedText().find('\n'), std::string::npos)
            << "\"" << message->processedText() << "\" wraps in a narrow column";
        EXPECT_EQ(layouttest::LayoutFaults(root), std::vector<std::string>{})
            << widgets::DumpScreen();
        Stack().Remove(c.id, true, true);
        Frames(3);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RoadScreensBackTest, ::testing::Values(1280, 1600));

}  // namespace
}  // namespace qx::loadingtest
