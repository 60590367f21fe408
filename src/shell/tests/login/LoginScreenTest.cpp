// The login screen over the real screen stack: the first component it mounts, the account form
// typed into and clicked as a player would, the server answer's move to the server component and
// the entry, the requests as the network manager is handed them.
#include <gtest/gtest.h>

#include "app/sdk/SdkConstant.h"
#include "shell/tests/login/LoginFixture.h"

namespace qx::shell::login::logintest {
namespace {

class LoginScreenTest : public LoginFixture {};

struct FirstCase {
    const char* name;
    int32_t accountKind;
    int32_t publisher;
    bool remembered;
    int32_t component;
};

class FirstComponent : public LoginFixture, public ::testing::WithParamInterface<FirstCase> {};

TEST_P(FirstComponent, SuitsTheAccountKindAndTheRememberedAccount) {
    const auto& c = GetParam();
    SDKInfo::Instance().SetLoginType(c.accountKind);
    SDKInfo::Instance().SetPublisher(c.publisher);
    if (c.remembered) Remember("ann", "pw-ann");
    OpenLogin();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->CurrentComponentId(), c.component);
    // The component sits under the mount point, alone.
    auto mount = SimulatedInput::Find("#10");
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->transform().childCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstComponent,
    ::testing::Values(FirstCase{"OwnAccountsNoneRemembered", SdkConstant::LoginType_Self, 0, false,
                                LoginComponents::SelfEntry},
                      FirstCase{"OwnAccountsOneRemembered", SdkConstant::LoginType_Self, 0, true,
                                LoginComponents::SelfServer},
                      FirstCase{"PlatformAccounts", SdkConstant::LoginType_Sdk, 0, false,
                                LoginComponents::SdkDefault},
                      FirstCase{"TheQQPublisher", SdkConstant::LoginType_QuickSdk, 1005, false,
                                LoginComponents::QQ}),
    [](const ::testing::TestParamInfo<FirstCase>& info) { return std::string(info.param.name); });

// The account form: typing shows whether the inputs are the remembered account; a different
// account logs in with what was typed, the same one goes on to the game.
TEST_F(LoginScreenTest, TheAccountFormLogsInWithWhatWasTyped) {
    Remember("ann", "pw-ann");
    OpenLogin();
    ASSERT_TRUE(ClickAndWait("#102105"));  // the server component's account button
    ASSERT_TRUE(WaitComponent(LoginComponents::Account));
    Frames(2);
    auto form = Component<StartGameScript>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->inputUserName->value(), "ann");
    EXPECT_EQ(form->inputPassWord->value(), "pw-ann");

    struct Step {
        const char* name;
        const char* input;
        const char* typed;
        const char* label;
        bool isLogin;
    };
    const Step steps[] = {
        {"one more character", "#102301", "x", "Log in", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(SimulatedInput::Type(s.input, s.typed));
        EXPECT_EQ(LabelText("#102304"), s.label);
        EXPECT_EQ(form->isLogin, s.isLogin);
    }
    ASSERT_TRUE(ClickAndWait("#102303"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"login 0 annx pw-ann 0"});

    // Back to the remembered name: the label says so and the button enters instead.
    form->inputUserName->set_value("ann");
    EXPECT_EQ(LabelText("#102304"), "Enter");
    EXPECT_FALSE(form->isLogin);
}

}  // namespace
}  // namespace qx::shell::login::logintest
