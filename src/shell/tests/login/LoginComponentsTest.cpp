// The forms and buttons of the login components and the login screen, driven by touches and
// typing: registration, password change, quick start, the agreement toggle, the back key, help
// and account deletion; the requests as the network manager is handed them.
#include <gtest/gtest.h>

#include "app/sdk/SdkConstant.h"
#include "shell/tests/login/LoginFixture.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"
#include "widgets/Sprite.h"

namespace qx::shell::login::logintest {
namespace {

class LoginComponentsTest : public LoginFixture {
  protected:
    // From the entry component to the account form.
    void AtAccountForm() {
        OpenLogin();
        ASSERT_TRUE(ClickAndWait("#102002"));
        ASSERT_TRUE(WaitComponent(LoginComponents::Account));
        Frames(2);
    }
    std::vector<QXDialogItem> asked;
    void KeepDialogs() {
        struct Keep final : IDialogMonitor {
            std::vector<QXDialogItem>* into;
            void OnAppendDialog(const QXDialogItem& item) override { into->push_back(item); }
        };
        auto keep = std::make_shared<Keep>();
        keep->into = &asked;
        keep_ = keep;
        DialogMgr::Instance().Regist(keep);
    }

  private:
    std::shared_ptr<IDialogMonitor> keep_;
};

// Each form sends its login kind with what was typed, and an account answer takes the player
// back to the server component.
TEST_F(LoginComponentsTest, RegistrationAndPasswordChangeSendWhatWasTypedAndReturnOnTheAnswer) {
    struct Case {
        const char* name;
        const char* open;  // the account form's button
        int32_t component;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* send;
        std::string request;
    };
    const Case cases[] = {
        {"registration",
         "#102305",
         LoginComponents::Registration,
         {{"#102501", "cy"}, {"#102502", "pw-cy"}},
         "#102503",
         "login 1 cy pw-cy 0"},
        {"password change",
         "#102306",
         LoginComponents::ModifyPassword,
         {{"#102402", "pw-ann"}, {"#102403", "pw-new"}},
         "#102404",
         "login 2 ann pw-ann pw-new"},
    };
    Remember("ann", "pw-ann");
    OpenLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->LoadComponent(LoginComponents::Account);
        ASSERT_TRUE(WaitComponent(LoginComponents::Account));
        Frames(20);
        ASSERT_TRUE(ClickAndWait(c.open));
        ASSERT_TRUE(WaitComponent(c.component));
        Frames(2);
        for (const auto& [input, text] : c.typed) ASSERT_TRUE(SimulatedInput::Type(input, text));
        ASSERT_TRUE(ClickAndWait(c.send));
        EXPECT_EQ(Sent(), std::vector<std::string>{c.request});
        Route(4, msg::AccountResponse("ann", "pw-ann"));
        ASSERT_TRUE(WaitComponent(LoginComponents::SelfServer));
        Frames(2);
        // No server chosen yet: the server component logs in with the remembered account.
        EXPECT_EQ(Sent(), std::vector<std::string>{"login 0 ann pw-ann 0"});
    }
}

TEST_F(LoginComponentsTest, TheQuickStartLogsInAsAGuestOnlyWithTheAgreementAccepted) {
    OpenLogin();
    ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SelfEntry);
    ASSERT_TRUE(ClickAndWait("#800"));  // the agreement toggle off
    ASSERT_TRUE(ClickAndWait("#102001"));
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(ClickAndWait("#800"));
    ASSERT_TRUE(ClickAndWait("#102001"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"login 3 0 0 0"});
}

// The agreement toggle draws the look of its state: the empty box while off, the ticked one on it
// while on.
TEST_F(LoginComponentsTest, TheAgreementToggleShowsTheSpriteOfItsState) {
    OpenLogin();
    auto toggle = SimulatedInput::Find("#800");
    ASSERT_TRUE(toggle);
    auto drawn = [&] {
        std::vector<std::string> names;
        for (auto& sprite : toggle->GetComponentsInChildren<widgets::Sprite>())
            if (sprite->finalAlpha() > 0.01f) names.push_back(sprite->spriteName());
        return names;
    };
    struct Step {
        bool click;
        bool on;
        std::vector<std::string> sprites;
    };
    const std::vector<std::string> ticked{"check_box", "toggle_on"}, empty{"check_box"};
    const Step steps[] = {{false, true, ticked}, {true, false, empty}, {true, true, ticked}};
    for (const auto& s : steps) {
        if (s.click) {
            ASSERT_TRUE(ClickAndWait("#800"));
        }
        EXPECT_EQ(toggle->GetComponent<widgets::Toggle>()->value(), s.on);
        EXPECT_EQ(drawn(), s.sprites) << "on " << s.on;
    }
}

// Platform accounts of kind 2 start the login at once, with the start button disabled for ten
// seconds.
TEST_F(LoginComponentsTest, AnAutomaticPlatformLoginLocksTheStartButtonForTenSeconds) {
    SDKInfo::Instance().SetLoginType(SdkConstant::LoginType_QuickSdk);
    OpenLogin();
    ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SdkDefault);
    auto start = SimulatedInput::Find("#102901")->GetComponent<QXUIEventTrigger>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->State(), QXUITriggerState::ShowButDisable);
    testing::StepSeconds(9.5, kFrame);
    EXPECT_EQ(start->State(), QXUITriggerState::ShowButDisable);
    testing::StepSeconds(0.6, kFrame);
    EXPECT_EQ(start->State(), QXUITriggerState::Normal);
}

TEST_F(LoginComponentsTest, TheBackKeyOnlyClosesTheLanguagePanel) {
    OpenLogin();
    auto panel = screen->RefData()->GetEngineElementSceneObject(LoginCoreUI::kLanguagePanel);
    ASSERT_TRUE(panel);
    struct Step {
        const char* name;
        bool open;
    };
    for (const Step& s : {Step{"panel open", true}, Step{"panel closed", false}}) {
        SCOPED_TRACE(s.name);
        if (s.open) screen->OnFunction(51);
        EXPECT_EQ(panel->activeSelf(), s.open);
        screen->OnBack();
        Frames(5);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(screen) << "the login screen stays";
        EXPECT_TRUE(screen->gameObject().activeSelf());
    }
}

TEST_F(LoginComponentsTest, HelpFallsBackFromThePublisherToItsThousandToZero) {
    auto texts =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
    auto help = std::make_shared<OrderedMap<int32_t, std::string>>();
    help->insert_or_assign(2000, "publisher 2000");
    help->insert_or_assign(0, "everyone");
    texts->insert_or_assign(LoginCoreUI::kHelpTexts, help);
    constants->set_StrDDicts(texts);
    const std::pair<int32_t, const char*> cases[] = {
        {2005, "publisher 2000"}, {2000, "publisher 2000"}, {3001, "everyone"}};
    for (const auto& [publisher, text] : cases) {
        SCOPED_TRACE(publisher);
        EXPECT_EQ(LoginCoreUI::HelpText(publisher), text);
    }
}

// Deleting the account: refused before a login; after one, two confirmations and a typed
// verification, then the deletion request; a cancel on the way ends it.
TEST_F(LoginComponentsTest, AccountDeletionTakesThreeAnswersAfterALogin) {
    KeepDialogs();
    OpenLogin();
    QXGameInfo::IsLogined() = false;
    screen->OnFunction(23);
    Frames(2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].componentId, DialogMgr::ConfirmComponentId);

    struct Case {
        const char* name;
        std::vector<bool> answers;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"cancel at the second", {true, false}, {}},
        {"cancel the verification", {true, true, false}, {}},
        {"all confirmed", {true, true, true}, {"server 6 0 0"}},
    };
    QXGameInfo::IsLogined() = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        screen->OnFunction(23);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            ASSERT_EQ(asked.size(), i + 1) << "one dialog after the other";
            InvokeGuarded(asked[i].callback, c.answers[i]);
        }
        EXPECT_EQ(asked.size(), c.answers.size());
        EXPECT_EQ(asked.back().componentId, c.answers.size() == 3 ? DialogMgr::VerifyComponentId
                                                                  : DialogMgr::ConfirmComponentId);
        EXPECT_EQ(Sent(), c.sent);
    }
}

}  // namespace
}  // namespace qx::shell::login::logintest
