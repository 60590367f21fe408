// The user agreement opened from the login screen and from the settings: the caller's action runs
// when the player accepts on the agreement screen, not when the screen arrives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/probes/QXPermissionCtrl.h"
#include "engine/Scene.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"
#include "network/URLMgr.h"
#include "shell/login/StartupNotices.h"
#include "shell/mainui/SystemSettings.h"
#include "shell/tests/login/LoginFixture.h"

namespace qx::shell::login::logintest {
namespace {

// Puts the agreement screen on the stack's table and an endpoint set in front of it that selects
// this screen. Here the agreement is a full screen found in the scene tree, not a dialog held by
// the dialog host.
class AgreementFinishTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        shell::loading::Register();
        loader->Add(AgreementViewV2::SceneId, uitest::ContentTemplate(AgreementViewV2::SceneId));
        rows.push_back(scenetest::MakeRow({.id = AgreementViewV2::SceneId, .level = 30}));
        WriteRows();
        // The endpoint set names the second agreement, so its screen is the one that opens.
        auto set = std::make_shared<msg::QXURLItem>(
            200, std::make_shared<msg::QXURL>("http://127.0.0.1:1/appinfo"),
            std::make_shared<msg::QXURL>("127.0.0.1:1"));
        set->set_AgreementV2(std::make_shared<msg::QXURL>("https://agreement.example.invalid"));
        auto sets = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXURLItem>>>();
        sets->insert_or_assign(200, set);
        tables->Write("QXURLItemList", msg::QXURLItemList(sets));
        // Unloaded after the new table is written, so that the manager does not go on using a set
        // it read earlier.
        URLMgr::Instance().Unload();
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
    }
    void TearDown() override {
        // The preferences outlive the test; the next one starts without the agreement.
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        utility::Prefs::Save();
        LoginFixture::TearDown();
    }
    // Searches every root with inactive children included and then keeps only a screen that is
    // really showing. Empty means that none is, which the test uses both to wait for the screen
    // and to see it gone.
    engine::Ref<AgreementViewV2> Agreement() {
        for (auto& root : engine::Scene::GetRootGameObjects())
            for (auto& s : root->GetComponentsInChildren<AgreementViewV2>(true))
                if (s && s->gameObject().activeInHierarchy()) return s;
        return {};
    }
};

TEST_F(AgreementFinishTest, TheCallersActionWaitsForTheAcceptance) {
    struct Case {
        const char* opener;
        std::function<void(std::function<void()>)> open;
    };
    OpenLogin();
    engine::Ref<SytemSettingView> settings =
        engine::GameObject::Create("Settings")->AddComponent<SytemSettingView>();
    const Case cases[] = {
        {"login screen", [this](std::function<void()> cb) { screen->OpenUserAgreement(cb); }},
        {"settings", [settings](std::function<void()> cb) { settings->OpenUserAgreement(cb); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // The case before leaves 1 here, which would make the check after the click pass by
        // itself.
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        int finished = 0;
        c.open([&finished] { ++finished; });
        ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(Agreement()); }, 40, kFrame));
        // Extra frames after the arrival, so that a callback wrongly tied to it would have run
        // before the count is read.
        Frames(10);
        EXPECT_EQ(finished, 0) << "the screen's arrival is no acceptance";
        ASSERT_TRUE(ClickAndWait("#11"));
        // Read straight after the click, without more frames: the callback and the stored 1 must
        // both be in place by then, before the screen has gone.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0), 1);
        // The screen needs these frames to leave. If it were still showing, the next case's wait
        // would end at once on the old screen.
        Frames(10);
        EXPECT_FALSE(Agreement());
    }
}

}  // namespace
}  // namespace qx::shell::login::logintest
