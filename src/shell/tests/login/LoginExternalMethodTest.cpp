// The login-method choice of the external-account login (component 142) on the real login
// screen: when it comes, and what each of its buttons starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/callbacks/QXFirebaseSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "device/SdkPeer.h"
#include "shell/tests/login/LoginFixture.h"

namespace qx::shell::login::logintest {
namespace {

using Method = QXFirebaseSupport::ELoginMethod;

class LoginExternalMethodTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        loader->Add(LoginComponents::ExternalMethod,
                    uitest::ContentTemplate(LoginComponents::ExternalMethod));
        callbacktest::SetPublisherInfo({{"isSelfFirebase", true}});
        ASSERT_TRUE(QXFirebaseSupport::IsEnableFirebaseLogin());
    }
    void TearDown() override {
        QXGameInfo::SetAppInfo(nullptr);
        LoginFixture::TearDown();
    }
    static std::vector<std::string> SdkLogins() {
        std::vector<std::string> types;
        for (const auto& call : device::SdkPeer::CallsTo("login"))
            types.push_back(call.Field("loginType").value_or("?"));
        return types;
    }
};

// A remembered name without a chosen method asks for the method; each button starts its path.
TEST_F(LoginExternalMethodTest, EachButtonOfTheChoiceStartsItsLoginPath) {
    struct Case {
        const char* button;
        Method method;
        std::vector<std::string> sdkLogins;
        int32_t component;  // the component that follows
    };
    const Case cases[] = {
        {"#14201", Method::Firebase, {"3"}, LoginComponents::ExternalMethod},
        {"#14202", Method::Self, {}, LoginComponents::SelfServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QXFirebaseSupport::SetMethod(Method::Null);
        Remember("ada", "secret");
        OpenLogin();
        ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::ExternalMethod);
        const size_t before = SdkLogins().size();
        ASSERT_TRUE(ClickAndWait(c.button));
        EXPECT_EQ(QXFirebaseSupport::Method(), c.method);
        const auto all = SdkLogins();
        EXPECT_EQ(
            std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            c.sdkLogins);
        EXPECT_TRUE(WaitComponent(c.component));
        screen->OnClose();
        Frames(5);
        screen = {};
    }
}

// The logout button leaves the external account and offers the choice again.
TEST_F(LoginExternalMethodTest, TheLogoutButtonBringsTheChoiceBack) {
    QXFirebaseSupport::SetMethod(Method::Self);
    Remember("ada", "secret");
    OpenLogin();
    ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SelfServer);
    ASSERT_TRUE(ClickAndWait("#22"));
    EXPECT_TRUE(WaitComponent(LoginComponents::ExternalMethod));
}

}  // namespace
}  // namespace qx::shell::login::logintest
