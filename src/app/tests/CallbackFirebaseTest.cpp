/*
 * Exercises QXFirebaseSupport, which routes login, quick login and logout either to the external
 * SDK account or to the game's own account. The route depends on a stored method value, and the
 * results are read from the calls SdkPeer recorded, the login requests caught by the seams, and
 * the callbacks handed to TryLogin. One test runs the whole loop, from the SDK call through its
 * answer and the callback handler back to the fallback. The SDK login types seen here are 3, 997,
 * 998 and 999.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/callbacks/QXGameSdkCallbackHandler.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "device/SdkPeer.h"
#include "framework/QXConfigure.h"
#include "framework/QXSettingHelper.h"
#include "network/NetMgr.h"
#include "testing/EngineSteps.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using json = nlohmann::json;
using callbacktest::SetPublisherInfo;
using Method = QXFirebaseSupport::ELoginMethod;

class CallbackFirebaseTest : public ::testing::Test {
  protected:
    void SetUp() override { QXConfigure::ProjectNickName() = "QX-9"; }
    // Reads the login type of each recorded SDK login, in call order. A call without that field
    // shows up as "?" rather than vanishing, so it still breaks a comparison.
    static std::vector<std::string> LoginTypes() {
        std::vector<std::string> types;
        for (const auto& call : device::SdkPeer::CallsTo("login"))
            types.push_back(call.Field("loginType").value_or("?"));
        return types;
    }

    apptest::AppFixture app;
    callbacktest::Seams seams;
};

TEST_F(CallbackFirebaseTest, ExternalPathFollowsThePublisherSwitchOutsideReviewBuilds) {
    EXPECT_FALSE(QXFirebaseSupport::IsEnableFirebaseLogin()) << "no publisher information";
    SetPublisherInfo({{"payState", 1}});
    EXPECT_FALSE(QXFirebaseSupport::IsEnableFirebaseLogin()) << "switch not set";
    SetPublisherInfo({{"isSelfFirebase", false}});
    EXPECT_FALSE(QXFirebaseSupport::IsEnableFirebaseLogin());
    SetPublisherInfo({{"isSelfFirebase", true}});
    EXPECT_TRUE(QXFirebaseSupport::IsEnableFirebaseLogin());
    // Setting the version under review to the client's own version makes this a review build,
    // which overrides a switch that is on.
    SetPublisherInfo(
        {{"isSelfFirebase", true}, {"verifingVersion", SDKInfo::Instance().ClientVersion()}});
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    EXPECT_FALSE(QXFirebaseSupport::IsEnableFirebaseLogin()) << "store-review build";
}

// The method lives in setting 10002, with 2 for Self and 1 for Firebase. Writing the setting
// directly changes Method() at once, so no separate copy of it is kept.
TEST_F(CallbackFirebaseTest, MethodIsTheStoredRunTimeSwitch) {
    EXPECT_EQ(QXFirebaseSupport::Method(), Method::Null);
    QXFirebaseSupport::SetMethod(Method::Self);
    EXPECT_EQ(QXSettingHelper::GetI32(10002, -1), 2);
    QXSettingHelper::SetI32(10002, 1);
    EXPECT_EQ(QXFirebaseSupport::Method(), Method::Firebase);
}

TEST_F(CallbackFirebaseTest, TryLoginByMethod) {
    struct Case {
        Method method;
        std::string storedUser;
        std::vector<int32_t> loaded;
        int selfCalls;
        Method after;
    };
    // With no stored user, Null turns into Self and the own-account callback runs. The unknown
    // value 7 does nothing and stays as it is. With "alice" stored, id 142 is loaded instead and
    // the method remains Null.
    const Case cases[] = {
        // No account stored yet in the first three.
        {Method::Null, "", {}, 1, Method::Self},
        {Method::Self, "", {}, 1, Method::Self},
        {static_cast<Method>(7), "", {}, 0, static_cast<Method>(7)},
        {Method::Null, "alice", {142}, 0, Method::Null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        QXUserInfo::SetUserName(c.storedUser);
        QXFirebaseSupport::SetMethod(c.method);
        // Set to true first, so that the check for false below proves TryLogin cleared it.
        QXFirebaseSupport::IsInGame() = true;
        std::vector<int32_t> loaded;
        int selfCalls = 0;
        QXFirebaseSupport::TryLogin([&](int32_t id) { loaded.push_back(id); },
                                    [&] { ++selfCalls; });
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(selfCalls, c.selfCalls);
        EXPECT_EQ(QXFirebaseSupport::Method(), c.after);
        EXPECT_FALSE(QXFirebaseSupport::IsInGame());
    }
    EXPECT_TRUE(LoginTypes().empty());
}

TEST_F(CallbackFirebaseTest, TryLoginOnTheExternalPathFallsBackWhenTheQuickLoginFails) {
    // The handler has to be registered before Init, because the SDK's answers reach it through
    // this service.
    QXServices::Instance().Regist<ISDKCallback>(QXGameSdkCallbackHandler::InstancePtr());
    bool inited = false;
    QXGameSdkPlugin::Init([&](const std::string&) { inited = true; });
    ASSERT_TRUE(testing::StepUntil([&] { return inited; }, 20));
    // The SDK forgets its account, so a quick login finds none.
    QXGameSdkPlugin::login(999);
    ASSERT_TRUE(testing::StepUntil([&] { return !seams.game->calls.empty(); }, 20));
    // Removes the 999 login from the record, so that the comparison below sees only what TryLogin
    // sends.
    device::SdkPeer::ClearCalls();
    QXFirebaseSupport::SetMethod(Method::Firebase);
    std::vector<int32_t> loaded;
    // The quick login goes out as type 998. Its failure comes back later as a Login 16 message,
    // and the handler then runs the callback that loads 142. The own-account callback can be null
    // because this path does not call it.
    QXFirebaseSupport::TryLogin([&](int32_t id) { loaded.push_back(id); }, nullptr);
    EXPECT_EQ(LoginTypes(), std::vector<std::string>{"998"});
    ASSERT_TRUE(testing::StepUntil([&] { return !loaded.empty(); }, 20))
        << "no account remembered: the SDK answers Login 16";
    EXPECT_EQ(loaded, std::vector<int32_t>{142});
}

// With no method chosen, the quick login goes to the SDK as type 3. With Self it becomes a login
// request to the server with type 3 and "0" in the three text values.
TEST_F(CallbackFirebaseTest, FastLoginByMethod) {
    QXFirebaseSupport::FastLogin();
    EXPECT_EQ(LoginTypes(), std::vector<std::string>{"3"});
    EXPECT_TRUE(seams.requests->logins.empty());

    device::SdkPeer::ClearCalls();
    QXFirebaseSupport::SetMethod(Method::Self);
    QXFirebaseSupport::FastLogin();
    EXPECT_TRUE(LoginTypes().empty()) << "the own account never calls the SDK";
    ASSERT_EQ(seams.requests->logins.size(), 1u);
    EXPECT_EQ(seams.requests->logins[0], (callbacktest::LoginCall{3, "0", "0", "0"}));
}

// While the method is not Self, the configured request type 7 applies and the name and password
// are not stored. Choosing Self forces type 1, whatever SDKInfo holds, and lets the same call
// store them.
TEST_F(CallbackFirebaseTest, OwnAccountDecidesTheLoginTypeAndTheStoredAccount) {
    SDKInfo::Instance().SetUseSdkLogin(true);
    SDKInfo::Instance().SetLoginReqType(7);
    EXPECT_EQ(QXFirebaseSupport::GetLoginReqType(), 7);
    QXFirebaseSupport::SetUserNamePassword("bob", "pw-1");
    EXPECT_EQ(QXUserInfo::UserName(), "");

    QXFirebaseSupport::SetMethod(Method::Self);
    EXPECT_EQ(QXFirebaseSupport::GetLoginReqType(), 1);
    QXFirebaseSupport::SetUserNamePassword("bob", "pw-1");
    EXPECT_EQ(QXUserInfo::UserName(), "bob");
    EXPECT_EQ(QXUserInfo::Password(), "pw-1");
}

// The session id is cleared for either method, but the SDK logout, login type 997, is sent only
// when the external account is in use.
TEST_F(CallbackFirebaseTest, LogoutDropsTheSessionAndTheExternalAccount) {
    NetMgr::Instance().SetSessionId(55);
    QXFirebaseSupport::Logout();
    EXPECT_EQ(NetMgr::Instance().SessionId(), 0);
    EXPECT_TRUE(LoginTypes().empty());

    NetMgr::Instance().SetSessionId(56);
    QXFirebaseSupport::SetMethod(Method::Firebase);
    QXFirebaseSupport::Logout();
    EXPECT_EQ(NetMgr::Instance().SessionId(), 0);
    EXPECT_EQ(LoginTypes(), std::vector<std::string>{"997"});
}

}  // namespace
}  // namespace qx
