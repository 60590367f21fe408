#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/AppURLContext.h"
#include "app/QXGameInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/QXConfigure.h"
#include "netrecords/QXAddress.h"
#include "network/URLMgr.h"
#include "testing/Waits.h"
#include "testing/updateserver/UpdateServer.h"
#include "update/VersionManager.h"
#include "utility/HttpClient.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using namespace apptest;
using json = nlohmann::json;
namespace msg = com::tolvo::messages;

json Endpoint(const std::string& url, const std::string& ip, int port) {
    return {{"url", url}, {"address", json::array({{{"ip", ip}, {"port", port}}})}};
}

// A well-formed endpoint set of the publisher.
json PublisherSet(int id, const std::string& loginIp, int loginPort) {
    return {{"id", id},
            {"login", Endpoint("{0}", loginIp, loginPort)},
            {"appInfo", Endpoint("http://{0}/appInfo", "127.0.0.1", 41702)}};
}

class QXGameInfoTest : public ::testing::Test {
  protected:
    void SetUp() override { QXConfigure::ProjectNickName() = "QX-9"; }

    // The application information whose extraInfo carries the publisher text, enciphered as the
    // update service does it.
    static std::shared_ptr<msg::QXAPPInfo> WithPublisher(const std::string& text) {
        auto info = std::make_shared<msg::QXAPPInfo>();
        info->set_Lastest("1.0.1");
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(text, QXGameInfo::EncryKey()));
        return info;
    }

    // The version the publisher information names as the one under review: a client of that
    // version is a store-review build.
    static constexpr const char* ReviewVersion = "9.9.9";

    AppFixture app;
};

TEST_F(QXGameInfoTest, WithoutPublisherInformationEverySwitchTakesItsDefault) {
    auto dict = sdktest::InstallDict();
    for (bool verifying : {false, true}) {
        // Without publisher information the dictionary names the version under review.
        if (verifying)
            dict->Text(SDKInfo::ReviewVersionMapId, SDKInfo::Instance().Publisher(),
                       engine::Application::version());
        ASSERT_EQ(SDKInfo::IsVerifingSoftware(), verifying);
        EXPECT_EQ(QXGameInfo::AnnouncementTemplateId(), 60221);
        EXPECT_EQ(QXGameInfo::DefaultLang(), "zh-CN");
        EXPECT_EQ(QXGameInfo::ForceLang(), "");
        EXPECT_EQ(QXGameInfo::LoginComponentId(), 0);
        EXPECT_EQ(QXGameInfo::AgreementVersion(), 0);
        EXPECT_EQ(QXGameInfo::LoginSceneVersion(), 0);
        EXPECT_FALSE(QXGameInfo::ExtPermissions());
        EXPECT_FALSE(QXGameInfo::URL());
        for (bool on : {QXGameInfo::EnableLog(), QXGameInfo::EnableMultiLang(),
                        QXGameInfo::EnableQuickLogin(), QXGameInfo::EnableCloudLoading(),
                        QXGameInfo::EnableLockInPurchasing(), QXGameInfo::EnablePlayStoreReview(),
                        QXGameInfo::EnableSocialPlatform(), QXGameInfo::EnableShareSdk(),
                        QXGameInfo::DisableGuid(), QXGameInfo::IsTestVersion(),
                        QXGameInfo::EnableWarningAppInBackground(),
                        QXGameInfo::EnableAliyunLogSerice(), QXGameInfo::EnablePoco()})
            EXPECT_FALSE(on);
        // Review builds always offer the account deletion.
        EXPECT_EQ(QXGameInfo::EnableDeleteAccount(), verifying);
    }
    EXPECT_EQ(QXGameInfo::ConfigurationMainVersion(), "p5");
}

TEST_F(QXGameInfoTest, ThePublisherInformationIsDecipheredAndItsSwitchesRead) {
    const json publisher = {
        {"EnableLog", true},  // any letter case fills the field
        {"enableQuickLogin", true},
        {"loginComponentId", 1029},
        {"verifingLoginComponentId", 0},
        {"announcementTemplateId", 0},
        {"defaultLang", "en"},
        {"testVersion", "1.2"},
        {"enablePoco", true},
        {"sdkInfo", "{\"Publisher\":2005}"},
        {"verifingVersion", ReviewVersion},
        {"disableChannelSDK", false},
        {"extPermissions", {"android.permission.CAMERA"}},
        {"unknownMember", 3},
    };
    auto info = WithPublisher(publisher.dump());
    info->set_LoginSceneVersion(1);
    QXGameInfo::SetAppInfo(info);
    ASSERT_TRUE(QXGameInfo::PublisherExtraInfo());
    EXPECT_EQ(QXGameInfo::AppInfo(), info);
    EXPECT_TRUE(QXGameInfo::EnableLog());
    EXPECT_TRUE(QXGameInfo::EnableQuickLogin());
    EXPECT_TRUE(QXGameInfo::EnablePoco());
    EXPECT_EQ(QXGameInfo::LoginComponentId(), 1029);
    EXPECT_EQ(QXGameInfo::AnnouncementTemplateId(), 60221);
    EXPECT_EQ(QXGameInfo::DefaultLang(), "en");
    EXPECT_EQ(QXGameInfo::LoginSceneVersion(), 1);
    ASSERT_TRUE(QXGameInfo::ExtPermissions());
    EXPECT_EQ(QXGameInfo::ExtPermissions()->size(), 1u);
    // The SDK settings are taken over and the bridge is told the channel switch.
    EXPECT_EQ(SDKInfo::Instance().Publisher(), 2005);
    EXPECT_EQ(sdktest::Sent("enterUI"),
              (std::vector<std::string>{R"({"uiType":"2000","DisableSdk":"False"})"}));
    // The engine console now receives the log lines.
    XLogger::Log("after the publisher information");
    bool echoed = false;
    for (const auto& line : engine::Debug::Messages(engine::LogType::Log))
        echoed |= line.find("after the publisher information") != std::string::npos;
    EXPECT_TRUE(echoed);

    // The client version against the test version, piece by piece.
    const std::pair<const char*, bool> versions[] = {
        {"1.1.9", true}, {"1.2", false}, {"1.2.0", false}, {"1.1", true}, {"1.10", false}};
    for (const auto& [client, below] : versions) {
        UseClientVersion(client);
        EXPECT_EQ(QXGameInfo::IsTestVersion(), below) << client;
    }

    // In a review build: no quick login, the deletion offered, the login component kept since
    // the review one is 0.
    UseClientVersion(ReviewVersion);
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    EXPECT_FALSE(QXGameInfo::EnableQuickLogin());
    EXPECT_TRUE(QXGameInfo::EnableDeleteAccount());
    EXPECT_EQ(QXGameInfo::LoginComponentId(), 1029);
}

TEST_F(QXGameInfoTest, AFaultyPublisherTextIsLoggedWithoutItsContent) {
    auto log = CaptureLog();
    const char* secret = "access-key-7c1f";
    // Not JSON at all, JSON whose endpoint set is not a record, a switch given as a text, and a
    // broken text with a comment line (read again without it, and still refused).
    for (const std::string& text :
         {std::string("{\"aliyunLogServiceInfo\": \"") + secret + "\" nonsense",
          std::string("{\"URL\": \"") + secret + "\"}",
          std::string("{\"enableLog\": \"") + secret + "\"}",
          std::string("{\"//\": \"") + secret + "\",\n\"enableLog\": " + secret + "}"}) {
        ResetAllStatics();
        QXConfigure::ProjectNickName() = "QX-9";
        log = CaptureLog();
        QXGameInfo::SetAppInfo(WithPublisher(text));
        EXPECT_TRUE(QXGameInfo::AppInfo());
        EXPECT_FALSE(QXGameInfo::PublisherExtraInfo());
        EXPECT_TRUE(log->Contains("Parse Json Error")) << log->All();
        EXPECT_FALSE(log->Contains(secret)) << log->All();
    }
    // A text enciphered with another key does not decipher.
    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    log = CaptureLog();
    auto info = std::make_shared<msg::QXAPPInfo>();
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt("{\"enableLog\":true}", "Other-key-text"));
    QXGameInfo::SetAppInfo(info);
    EXPECT_FALSE(QXGameInfo::PublisherExtraInfo());
    EXPECT_FALSE(QXGameInfo::EnableLog());
    EXPECT_TRUE(log->Contains("could not be deciphered")) << log->All();
}

TEST_F(QXGameInfoTest, APublisherEndpointSetReplacesTheTablesOnlyWhenItCanServe) {
    VersionManager::Install();
    URLMgr::SetContext(std::make_shared<AppURLContext>());
    json badLoginPort = PublisherSet(7, "10.0.0.5", 0);
    json noLogin = PublisherSet(7, "10.0.0.5", 5000);
    noLogin.erase("login");
    json noAppInfo = PublisherSet(7, "10.0.0.5", 5000);
    noAppInfo.erase("appInfo");
    json ftpAppInfo = PublisherSet(7, "10.0.0.5", 5000);
    ftpAppInfo["appInfo"]["url"] = "ftp://{0}/appInfo";
    json scriptAnnouncement = PublisherSet(7, "10.0.0.5", 5000);
    scriptAnnouncement["announcement"] = {{"url", "javascript:alert(1)"}};
    json noAddress = PublisherSet(7, "10.0.0.5", 5000);
    noAddress["login"]["address"] = json::array();
    const std::pair<json, const char*> refused[] = {
        {badLoginPort, "has no port"},         {noLogin, "no login endpoint"},
        {noAppInfo, "no appInfo endpoint"},    {ftpAppInfo, "is no web URL"},
        {scriptAnnouncement, "is no web URL"}, {noAddress, "has no address"},
    };
    for (const auto& [set, why] : refused) {
        auto log = CaptureLog();
        QXGameInfo::SetAppInfo(WithPublisher(json{{"URL", set}}.dump()));
        EXPECT_TRUE(QXGameInfo::PublisherExtraInfo());
        EXPECT_FALSE(QXGameInfo::URL()) << why;
        EXPECT_TRUE(log->Contains("endpoint set is refused")) << log->All();
        EXPECT_TRUE(log->Contains(why)) << log->All();
        // The client's own table stays in use.
        auto login = URLMgr::Instance().LoginURL();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->get_Address()->at(0)->get_Port(), 41700);
    }

    auto log = CaptureLog();
    json normal = PublisherSet(7, "10.0.0.5", 5000);
    normal["payOrder"] = {{"url", "https://pay.example/order"}};
    QXGameInfo::SetAppInfo(WithPublisher(json{
        {"URL", normal},
        {"verifingURL", PublisherSet(8, "10.0.0.6", 5001)},
        {"verifingVersion", ReviewVersion}}.dump()));
    ASSERT_TRUE(QXGameInfo::URL());
    EXPECT_TRUE(
        log->Contains("normal endpoint set 7 replaces the URL table's: login {0} "
                      "[10.0.0.5:5000]; appInfo http://{0}/appInfo [127.0.0.1:41702]; "
                      "payOrder https://pay.example/order"))
        << log->All();
    EXPECT_TRUE(log->Contains("review endpoint set 8 replaces")) << log->All();
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 7);
    UseClientVersion(ReviewVersion);
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 8);
}

TEST_F(QXGameInfoTest, TestModeFollowsDebugIniReadOnce) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"true", true},   {" TRUE\r\n", true},   {"True", true},
        {"false", false}, {"yes", false},        {"", false},
        {"1", false},     {std::nullopt, false}, {"truee", false},
    };
    for (const auto& [text, on] : cases) {
        ResetAllStatics();
        QXLConst::SetDownloadRootPath(app.Root().str());
        fs::remove(app.Root() / "debug.ini");
        if (text) WriteFile(app.Root() / "debug.ini", *text);
        EXPECT_EQ(QXGameInfo::IsTest(), on) << (text ? *text : "(no file)");
        // Read once per process.
        WriteFile(app.Root() / "debug.ini", on ? "false" : "true");
        EXPECT_EQ(QXGameInfo::IsTest(), on);
    }
    ResetAllStatics();
    QXGameInfo::IsDebugBuild() = true;
    EXPECT_TRUE(QXGameInfo::IsTest());
}

class AnnouncementTest : public QXGameInfoTest {
  protected:
    void SetUp() override {
        QXGameInfoTest::SetUp();
        VersionManager::Install();
        URLMgr::SetContext(std::make_shared<AppURLContext>());
        port = server.Start();
    }
    void Publish(const std::string& page, std::size_t bytes) {
        WriteFile(release.path() / page, std::string(bytes, 'a'));
        json set = PublisherSet(7, "10.0.0.5", 5000);
        set["announcement"] = Endpoint("http://{0}/" + page, "127.0.0.1", port);
        QXGameInfo::SetAppInfo(WithPublisher(json{{"URL", set}}.dump()));
        ASSERT_TRUE(QXGameInfo::URL());
    }
    // The state once the HEAD has been answered.
    int32_t Settled() {
        EXPECT_EQ(QXGameInfo::AnnouncementState(), 0);
        Answered(server.Requests().size());
        return QXGameInfo::AnnouncementState();
    }
    // Pumps the HTTP client until the server has had more than `asked` requests and the client
    // has delivered every answer.
    void Answered(std::size_t asked) {
        ASSERT_TRUE(qx::testing::WaitUntil([&] {
            auto& http = utility::HttpClient::Instance();
            http.Pump();
            return server.Requests().size() > asked && !http.HasPending();
        })) << "request "
            << asked + 1 << " at the announcement's page, and its answer delivered";
    }

    testing::TempDir release{"qx-app-release"};
    updateserver::UpdateServer server{updateserver::UpdateServerOptions{release.path()}};
    uint16_t port = 0;
};

TEST_F(AnnouncementTest, APageOfAHundredBytesOrMoreIsPresent) {
    Publish("long.html", 150);
    EXPECT_EQ(Settled(), 1);
}

TEST_F(AnnouncementTest, AShortPageIsAbsent) {
    Publish("short.html", 50);
    EXPECT_EQ(Settled(), -1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    // The address is expanded as every endpoint is: with its random query pair.
    const std::string target = server.Requests()[0].target;
    EXPECT_EQ(target.rfind("/short.html?", 0), 0u) << target;
    EXPECT_EQ(target.find('&'), std::string::npos) << target;
}

TEST_F(AnnouncementTest, AFailedQueryDecidesNothingAndTheNextQueryAsksAgain) {
    Publish("page.html", 150);
    server.SetFault("/page.html", updateserver::Fault::StatusCode(500).Times(1));
    // While one question is open, queries do not ask again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QXGameInfo::AnnouncementState(), 0);
    Answered(0);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(QXGameInfo::mAnnouncement(), 0) << "a failure is no answer";
    // The next query asks again, and this time the page is there.
    EXPECT_EQ(QXGameInfo::AnnouncementState(), 0);
    Answered(1);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(QXGameInfo::AnnouncementState(), 1);
    EXPECT_FALSE(utility::HttpClient::Instance().HasPending()) << "a decided state asks no more";
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace qx
