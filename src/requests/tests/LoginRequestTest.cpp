// The login and server requests: the session id, the client's own fields, and what the client log
// is told (never a password).
#include <gtest/gtest.h>

#include <algorithm>

#include "RequestFixture.h"
#include "app/AppRequests.h"
#include "app/ClientLogHelper.h"
#include "app/QXUserInfo.h"
#include "app/tests/CallbackTestSupport.h"
#include "data/QXLocalizationMgr.h"
#include "framework/QXServices.h"
#include "protocol/LoginRequest.h"
#include "requests/RequestFactory.h"
#include "requests/RequestLanguage.h"
#include "requests/RequestServices.h"
#include "testing/LogCapture.h"
#include "utility/QXPrefs.h"

namespace qx::requests::testing {
namespace {
namespace RF = qx::RequestFactory;
namespace M = com::tolvo::messages;

using LogService = callbacktest::ReportCatcher;

std::string Field(const updateserver::ClientLogReport& report, const char* key) {
    auto it = report.fields.find(key);
    return it == report.fields.end() ? "<none>" : it->second.value_or("<null>");
}

class LoginRequestTest : public RequestFixture {
  protected:
    // Returns null when there is no wrapper or its record is of another class, so callers assert
    // the result before reading it. A wrong type number is reported but does not stop the test.
    std::shared_ptr<M::LoginRequest> TakeLogin() {
        auto rw = TakeOnly();
        if (!rw) return nullptr;
        EXPECT_EQ(rw->requestType, 5);
        return std::dynamic_pointer_cast<M::LoginRequest>(rw->request);
    }
};

TEST_F(LoginRequestTest, KindsDecideTheSessionIdAndTheReport) {
    LogService service;
    QXUserInfo::GameServerId() = 31;
    // Kind 2 alone keeps the session, and kinds 0 and 1 alone report. Kind -1 checks the unsigned
    // conversion in the builder, where it becomes 255 and matches neither reporting kind.
    struct Case {
        int8_t kind;
        bool keepsSession;
        bool reports;
    } cases[] = {{0, false, true},  {1, false, true},   {2, true, false},
                 {3, false, false}, {-1, false, false}, {6, false, false}};
    size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Set again for each case, because the case before may have cleared it to 0 and would hide
        // a session that was wrongly reset.
        NetMgr::Instance().SetSessionId(4242);
        RF::GetLoginRequest(c.kind, "acct", "pw", "0");
        EXPECT_EQ(NetMgr::Instance().SessionId(), c.keepsSession ? 4242 : 0);
        auto login = TakeLogin();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->get_ReqType(), c.kind);
        // Adds 1 for a reporting kind and 0 otherwise, which makes 2 after the six cases.
        expected += c.reports;
    }
    // Entering a server reports too; its report closes the run.
    RF::SendServerRequest(1, 31, 0);
    TakeOnly();
    // Two login reports plus the one for entering the server make 3. A report from any other kind
    // would push the count or the texts off.
    auto reports = service.Wait(expected + 1);
    ASSERT_EQ(reports.size(), expected + 1);
    std::vector<std::string> texts;
    for (const auto& report : reports) {
        EXPECT_TRUE(report.accepted) << report.reason;
        // The closing report carries another operation number, so it counts towards the total but
        // stays out of the texts.
        if (Field(report, "optype") == "79") texts.push_back(Field(report, "opsystem"));
    }
    // Sorting frees the comparison from the order in which the reports arrived.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"ReqType=[0] UserName=[acct] OpenId=[open-user-5]",
                                        "ReqType=[1] UserName=[acct] OpenId=[open-user-5]"}));
}

// Every password carries the marker SECRET, so one search finds any of them in a report field or
// in the captured log.
TEST_F(LoginRequestTest, NoPasswordReachesTheLogOrTheReports) {
    LogService service;
    qx::testing::LogCapture log;
    QXUserInfo::GameServerId() = 8;
    RF::GetLoginRequest(0, "acct", "pw-SECRET-a", "0");
    RF::GetLoginRequest(1, "acct", "pw-SECRET-b", "new-SECRET-c");
    RF::GetLoginRequest(2, "acct", "pw-SECRET-d", "new-SECRET-e");
    // Empties the queue of the three logins; their records do carry the passwords, and this test
    // looks only at logs and reports.
    while (NetMgr::Instance().TakeRequest()) {
    }
    // Three logins give two reports, since the password change, kind 2, sends none.
    auto reports = service.Wait(2);
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& report : reports) {
        EXPECT_EQ(Field(report, "optype"), "79");
        EXPECT_EQ(Field(report, "openid"), "open-user-5");
        EXPECT_EQ(Field(report, "publisher"), "77");
        EXPECT_EQ(Field(report, "serverid"), "8");
        for (const auto& [key, value] : report.fields)
            EXPECT_EQ(value.value_or("").find("SECRET"), std::string::npos) << key;
    }
    EXPECT_FALSE(log.Contains("SECRET")) << log.All();
}

TEST_F(LoginRequestTest, TheClientsOwnFieldsAreAlwaysSet) {
    RF::GetLoginRequest(3, "0", "0", "0");
    auto login = TakeLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->get_Publisher(), "77");
    EXPECT_EQ(login->get_Client_type(), "12");
    // Without a version of the base configuration the application's own version goes.
    EXPECT_EQ(login->get_Client_version(), "9.8.7");
    EXPECT_EQ(login->get_Version(), SDKInfo::GetClientVersion());
    EXPECT_EQ(login->get_PackageName(), "pkg.test");
    // Checks the presence flag as well as the value, because a field never set could still read as
    // a matching default.
    EXPECT_TRUE(login->__isset.loginType);
    EXPECT_EQ(login->get_LoginType(), SDKInfo::Instance().GetLoginReqType());
    EXPECT_FALSE(login->get_Language().value_or("").empty());
}

// Stands in for the language service the UI would register.
class FixedLanguage final : public IRequestLanguage {
  public:
    std::string CurrentLanguage() override { return "lang-ui"; }
};

// Sources are added from weakest to strongest and none is taken away, so each step proves that the
// new one overrides those before it: device, then stored choice, then service. Changing the order
// would leave a weaker source untested.
TEST_F(LoginRequestTest, TheLanguageComesFromTheUiElseTheChoiceElseTheDevice) {
    QXLocalizationMgr::SetDeviceLanguage(static_cast<int32_t>(SystemLanguage::French));
    RF::GetLoginRequest(3, "0", "0", "0");
    auto device = TakeLogin();
    utility::Prefs::SetString(kRequestLanguagePref, "lang-chosen");
    RF::GetLoginRequest(3, "0", "0", "0");
    auto chosen = TakeLogin();
    QXServices::Instance().Regist<IRequestLanguage>(std::make_shared<FixedLanguage>());
    RF::GetLoginRequest(3, "0", "0", "0");
    auto ui = TakeLogin();
    ASSERT_TRUE(device && chosen && ui);
    EXPECT_EQ(device->get_Language(), LanguageName(static_cast<int32_t>(SystemLanguage::French)));
    EXPECT_EQ(chosen->get_Language(), "lang-chosen");
    EXPECT_EQ(ui->get_Language(), "lang-ui");
}

// The email builder reuses the login record with ReqType 6. Unlike GetLoginRequest, which clears
// the session for that same kind, it must leave the 99 in place. The exact map comparison also
// shows that none of the client's own fields are added.
TEST_F(LoginRequestTest, TheEmailBindingSetsTwoFieldsAndKeepsTheSession) {
    NetMgr::Instance().SetSessionId(99);
    RF::SendEmailRequest(std::string("me@example.test"));
    EXPECT_EQ(NetMgr::Instance().SessionId(), 99);
    EXPECT_EQ(WireFields("LoginRequest"),
              (std::map<std::string, std::string>{{"ReqType", "6"}, {"Email", "me@example.test"}}));
}

// Sees what the current server is when a request reaches the queue.
class ServerAtQueue final : public IMonitor {
  public:
    std::vector<int32_t> seen;
    bool OnMonitorRequest(const RequestWrapper&) override {
        seen.push_back(QXUserInfo::GameServerId());
        return true;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return true; }
};

// Looking at the server id after the call could not show the order of the steps, so the monitor
// records it while the request is being queued. For op 1 it must already read 12; for the other
// ops it stays 5.
TEST_F(LoginRequestTest, EnteringAServerStoresItBeforeTheRequestIsQueued) {
    auto monitor = std::make_shared<ServerAtQueue>();
    NetMgr::Instance().Regist(monitor);
    struct Case {
        int8_t op;
        int32_t serverAfter;
    } cases[] = {{0, 5}, {4, 5}, {6, 5}, {-1, 5}, {1, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        QXUserInfo::GameServerId() = 5;
        monitor->seen.clear();
        RF::SendServerRequest(c.op, 12, 40);
        EXPECT_EQ(QXUserInfo::GameServerId(), c.serverAfter);
        // Comparing with a one-element list also proves that each call passes the monitor exactly
        // once.
        EXPECT_EQ(monitor->seen, std::vector<int32_t>{c.serverAfter});
        EXPECT_EQ(WireFields("ServerRequest"),
                  (std::map<std::string, std::string>{
                      {"ReqType", std::to_string(c.op)}, {"Server_id", "12"}, {"User_id", "40"}}));
    }
    // NetMgr is a singleton that outlives this test, so the monitor is taken off again.
    NetMgr::Instance().Unregist(monitor);
}

TEST_F(LoginRequestTest, TheAppReachesTheLoginThroughItsService) {
    RegisterRequestServices();
    auto service = QXServices::Instance().GetService<IAppRequests>();
    ASSERT_TRUE(service);
    NetMgr::Instance().SetSessionId(3);
    // Goes through the interface alone, yet must show the builder's own effects: the session drops
    // from 3 to 0 and the record carries kind 3. The "0" texts are ordinary values and arrive
    // unchanged.
    service->GetLoginRequest(IAppRequests::LoginKind_Guest, "0", "0", "0");
    EXPECT_EQ(NetMgr::Instance().SessionId(), 0);
    auto login = TakeLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->get_ReqType(), 3);
    EXPECT_EQ(login->get_UserName(), "0");
}

}  // namespace
}  // namespace qx::requests::testing
