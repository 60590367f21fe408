// The dialog form of the user agreement (permission version 1 of the publisher information): the
// login screen and the settings queue the content's agreement dialog in the real dialog host, and
// the permission dialog before it while a permission is missing.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/QXGameInfo.h"
#include "app/probes/QXPermissionCtrl.h"
#include "device/Permissions.h"
#include "shell/login/AgreementDialogs.h"
#include "shell/mainui/SystemSettings.h"
#include "shell/tests/login/LoginFixture.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "utility/QXCiphers.h"

namespace qx::shell::login::logintest {
namespace {

// Used both to withhold the permission and to recognise the request for it, so the two cannot
// drift apart.
constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

class AgreementDialogTest : public LoginFixture {
  protected:
    // The base SetUp runs first because the rows and the loader filled here belong to it. The
    // dialogs need three things: the registered components, the host screen's row, and a template
    // for the host and for both dialogs.
    void SetUp() override {
        LoginFixture::SetUp();
        shell::loading::Register();
        RegisterDialogComponents();
        RegistGotoServices();
        rows.push_back(scenetest::MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, uitest::ContentTemplate(DialogMgr::HostSceneId));
        for (int32_t id : {PermissionDialogComponent, AgreementDialogComponent})
            loader->Add(id, uitest::ContentTemplate(id));
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        // The publisher information names the dialog form, as the update service sends it.
        auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
        // The extra information is JSON encrypted with the game's own key; the first test below
        // shows that the version is read back from it as 1.
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(
            nlohmann::json{{"permissionVersion", 1}}.dump(), QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
    }
    void TearDown() override {
        // The preferences outlive the test; the next one starts without the agreement.
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        utility::Prefs::Save();
        LoginFixture::TearDown();
    }
    // Waits until the dialog host holds a dialog of type T and the queue is no longer popping.
    // While another kind of dialog is up, the cast yields null and the wait goes on, which lets a
    // test ask for the agreement while the permission dialog is still leaving. The result is empty
    // if no such dialog turned up.
    template <class T>
    engine::Ref<T> Shown() {
        engine::Ref<T> view;
        testing::StepUntil(
            [&] {
                auto host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                if (host && host->dialogView)
                    view = engine::Ref<T>(dynamic_cast<T*>(host->dialogView.Get()));
                return static_cast<bool>(view) && !DialogMgr::Instance().IsPoping();
            },
            40, kFrame);
        Frames(2);
        return view;
    }
    // Builds the full path from the root object down, so that a click lands in this very dialog
    // and not in another object with the same part names. For a dialog D under a root R, the child
    // Back/Ok gives R/D/Back/Ok.
    static std::string PathTo(engine::GameObject& go, const std::string& child) {
        std::string path = go.name();
        for (auto t = go.transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path + "/" + child;
    }
    // The state of the tick marks, elements 1 to 3, in that order. A missing element counts as not
    // ticked.
    static std::vector<bool> Ticks(const engine::Ref<UserAgreementDialogView>& view) {
        std::vector<bool> shown;
        for (int id = 1; id <= 3; ++id) {
            auto go = view->RefData()->GetEngineElementSceneObject(id);
            shown.push_back(go && go->activeSelf());
        }
        return shown;
    }
    static int Agreement() {
        return utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
    }
};

TEST_F(AgreementDialogTest, ThePublishersPermissionVersionChoosesTheDialogs) {
    EXPECT_EQ(QXPermissionCtrl::PermissionVersion(), 1);
    EXPECT_TRUE(UsesAgreementDialog());
}

TEST_F(AgreementDialogTest, TheFirstTwoBoxesMustBeTickedAndTheAcceptanceRunsTheCallersAction) {
    OpenLogin();
    // The settings component sits on a bare object: only its OpenUserAgreement is wanted, so no
    // settings screen is loaded.
    engine::Ref<SytemSettingView> settings =
        engine::GameObject::Create("Settings")->AddComponent<SytemSettingView>();
    struct Case {
        const char* opener;
        std::function<void(std::function<void()>)> open;
    };
    // Both openers take the same callback and have to behave alike. The settings reference is
    // captured by value, which keeps it usable inside the stored function.
    const Case cases[] = {
        {"login screen", [this](std::function<void()> cb) { screen->OpenUserAgreement(cb); }},
        {"settings", [settings](std::function<void()> cb) { settings->OpenUserAgreement(cb); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // The case before ends with the agreement accepted, so the preference has to go back to 0
        // for the check after the first Ok to mean anything.
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        int finished = 0;
        c.open([&finished] { ++finished; });
        auto dialog = Shown<UserAgreementDialogView>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{false, false, false}));
        auto& go = dialog->gameObject();

        // With one box ticked, Ok must do nothing: the dialog stays, the callback has not run and
        // the preference is still 0.
        ASSERT_TRUE(ClickAndWait(PathTo(go, "Back/Box1")));
        ASSERT_TRUE(ClickAndWait(PathTo(go, "Back/Ok")));
        EXPECT_TRUE(dialog && dialog->gameObject().activeInHierarchy()) << "one box is not enough";
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(Agreement(), 0);

        ASSERT_TRUE(ClickAndWait(PathTo(go, "Back/Box2")));
        // The third box stays empty through the acceptance below, which shows that it is optional.
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true, false}));
        ASSERT_TRUE(ClickAndWait(PathTo(go, "Back/Ok")));
        Frames(10);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(Agreement(), 1);
        // Passes whether the closed dialog was destroyed, leaving the reference empty, or was
        // merely switched off.
        EXPECT_FALSE(dialog && dialog->gameObject().activeInHierarchy());
    }
}

TEST_F(AgreementDialogTest, AMissingPermissionIsAskedForFirst) {
    device::Permissions::SetGranted(kStorage, false);
    OpenLogin();
    // Opening the login screen may already have asked for something, so the count is taken just
    // before the dialog is opened.
    const auto before = device::Permissions::Requests().size();
    screen->OnFunction(21);
    auto permission = Shown<MobilePermissionDialogView>();
    ASSERT_TRUE(permission);
    ASSERT_TRUE(ClickAndWait(PathTo(permission->gameObject(), "Back/Ok")));
    const auto requests = device::Permissions::Requests();
    // Fatal on purpose: it also proves the list is not empty, which back() below depends on.
    ASSERT_GT(requests.size(), before) << "the confirm asks the platform";
    EXPECT_EQ(requests.back(), std::vector<std::string>{kStorage});

    auto agreement = Shown<UserAgreementDialogView>();
    ASSERT_TRUE(agreement) << "the agreement follows the permission prompt";
    // Getting as far as the agreement dialog accepts nothing; that takes its own Ok.
    EXPECT_EQ(Agreement(), 0);
}

// What a player reads of the two dialogs: nothing cut, off the screen or on another part.
TEST_F(AgreementDialogTest, BothDialogsReadWhole) {
    device::Permissions::SetGranted(kStorage, false);
    OpenLogin();
    screen->OnFunction(21);
    auto permission = Shown<MobilePermissionDialogView>();
    ASSERT_TRUE(permission);
    // The faults come back as text, so comparing with an empty list prints each one when the check
    // fails.
    EXPECT_EQ(layouttest::LayoutFaults(permission->gameObject()), std::vector<std::string>{});
    // The agreement dialog comes up only after the permission dialog has been confirmed, so the
    // two layouts are checked one after the other.
    ASSERT_TRUE(ClickAndWait(PathTo(permission->gameObject(), "Back/Ok")));
    auto agreement = Shown<UserAgreementDialogView>();
    ASSERT_TRUE(agreement);
    EXPECT_EQ(layouttest::LayoutFaults(agreement->gameObject()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::shell::login::logintest
