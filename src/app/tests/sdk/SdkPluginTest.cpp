#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXGameSdkCallback.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "device/AndroidServices.h"
#include "device/SdkRoot.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace qx {
namespace {

using namespace apptest;
using namespace sdktest;
using Plugin = QXGameSdkPlugin;
using Values = std::vector<std::optional<std::string>>;
using Names = std::vector<std::string>;

class SdkPluginTest : public ::testing::Test {
  protected:
    void SetUp() override { QXDeviceInfo::SetDeviceUniqueIdentifier("device-7"); }
    AppFixture app;
};

TEST_F(SdkPluginTest, EnterUIArgumentsPairOnlyListsOfOneNonZeroLength) {
    struct Case {
        const char* what;
        std::optional<Names> names;
        std::optional<Values> values;
        const char* json;
    };
    const Case cases[] = {
        {"no lists", std::nullopt, std::nullopt, R"({"uiType":"2001"})"},
        {"lengths 2 and 3", Names{"a", "b"}, Values{"1", "2", "3"}, R"({"uiType":"2001"})"},
        {"names alone", Names{"a"}, std::nullopt, R"({"uiType":"2001"})"},
        {"empty lists", Names{}, Values{}, R"({"uiType":"2001"})"},
        {"pairs in order, null as empty", Names{"b", "a"}, Values{"x", std::nullopt},
         R"({"uiType":"2001","b":"x","a":""})"},
        {"a repeated name keeps its place, takes the last value", Names{"a", "b", "a"},
         Values{"1", "2", "3"}, R"({"uiType":"2001","a":"3","b":"2"})"},
        {"the type itself can be overwritten", Names{"uiType"}, Values{"9"}, R"({"uiType":"9"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plugin::getEnterUiParam(2001, c.names, c.values), c.json) << c.what;
}

TEST_F(SdkPluginTest, TheEnterUIOperationsSendTheirTypesAndPairs) {
    Plugin::SetPushEnable(true);
    Plugin::SetPushEnable(false);
    Plugin::SetDisableChannelSDK(true);
    Plugin::GoPlayStoreReview();
    Plugin::ShareSocialPlatform("T", std::nullopt, "", std::nullopt, "https://u");
    Plugin::enterUI("{\"raw\":1}");
    const std::string share =
        R"({"uiType":"2002","shareTitle":"T","shareText":"","shareImagePath":"",)"
        R"("shareImageUrl":"","shareUrl":"https://u"})";
    EXPECT_EQ(Sent("enterUI"),
              (Names{R"({"uiType":"2000","Push":"True"})", R"({"uiType":"2000","Push":"False"})",
                     R"({"uiType":"2000","DisableSdk":"True"})", R"({"uiType":"2001"})", share,
                     R"({"raw":1})"}));
}

TEST_F(SdkPluginTest, MonitorAndLoginArgumentsKeepTheirKeyOrder) {
    Plugin::Args args;
    args.insert_or_assign("P2", "b");
    args.insert_or_assign("P1", std::nullopt);
    EXPECT_EQ(Plugin::getMonitorParam(213, args), R"({"eventId":"213","P2":"b","P1":null})");
    EXPECT_EQ(Plugin::getMonitorParam(100, std::nullopt), R"({"eventId":"100"})");
    EXPECT_EQ(Plugin::getLoginParam(3), R"({"loginType":"3"})");
    // The bug-log argument carries the message only as its SHA-1.
    EXPECT_EQ(Plugin::getBugLogParam(2, "t", "abc"),
              R"({"logType":"2","tag":"t","smsg":"a9993e364706816aba3e25717850c26c9cd0d89d"})");
}

TEST_F(SdkPluginTest, TheStartUpArgumentFollowsTheDictionary) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> entries;  // none: no map 310
        std::string json;
        bool warned = false;
    };
    const Case cases[] = {
        {"no map", {}, R"({"deviceId":"device-7"})"},
        {"entry 0 alone", {{0, "q"}}, R"({"deviceId":"device-7","queryVerifiedInfo":"q"})"},
        {"every entry",
         {{3, "b"}, {2, " False "}, {1, "s"}, {0, "q"}},
         R"({"deviceId":"device-7","queryVerifiedInfo":"q","sendUserInfoUrl":"s",)"
         R"("EnableUncaughtException":"false","EnableBugly":"b"})"},
        {"a switch that is no boolean counts as on",
         {{2, "maybe"}},
         R"({"deviceId":"device-7","EnableUncaughtException":"true"})",
         true},
    };
    for (const auto& c : cases) {
        auto dict = InstallDict();
        for (const auto& [key, value] : c.entries) dict->Text(310, key, value);
        engine::Debug::ClearEntries();
        EXPECT_EQ(Plugin::getInitParam(), c.json) << c.what;
        bool warned = false;
        for (const auto& line : engine::Debug::Messages(engine::LogType::Warning))
            warned |= line.find("no boolean: maybe") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.what;
    }
}

// Writes every logged line to the standard error, where a death test can read it.
struct StderrLog : IXLogger {
    bool HandleMessage(XLogger::Message m) override {
        fprintf(stderr, "%s\n", m.text.c_str());
        for (auto e = m.exception; e;) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                fprintf(stderr, "exception: %s\n", x.what());
            } catch (...) {
            }
            break;
        }
        return false;
    }
};

TEST_F(SdkPluginTest, TheUncaughtErrorHandlerLogsWhatEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            XLogger::Regist(std::make_shared<StderrLog>());
            auto dict = InstallDict();
            dict->Text(310, 2, "true");
            Plugin::getInitParam();
            std::thread([] { throw std::runtime_error("left uncaught 41"); }).join();
        },
        "left uncaught 41");
    EXPECT_DEATH(
        {
            XLogger::Regist(std::make_shared<StderrLog>());
            auto dict = InstallDict();
            dict->Text(310, 2, "true");
            Plugin::getInitParam();
            std::thread([] { throw 41; }).join();
        },
        "no exception");
}

TEST_F(SdkPluginTest, ExtraValuesKnownHereAreAnsweredWithoutTheSdk) {
    device::SdkPeer::SetExtraValue(1002, "77");
    device::SdkPeer::SetExtraValue(101, "user-9");
    // Publisher 0 is not known yet: the SDK is asked.
    EXPECT_EQ(Plugin::getExtraValue(1002), "77");
    EXPECT_EQ(device::SdkPeer::CallsTo("getExtraValue").size(), 1u);
    SDKInfo::Instance().SetPublisher(15);
    EXPECT_EQ(Plugin::getExtraValue(1002), "15");
    EXPECT_EQ(Plugin::getExtraValue(1001), "1.0.0");  // the application's version
    EXPECT_EQ(device::SdkPeer::CallsTo("getExtraValue").size(), 1u);
    EXPECT_EQ(Plugin::getExtraValue(101), "user-9");
    EXPECT_EQ(device::SdkPeer::CallsTo("getExtraValue").size(), 2u);
}

TEST_F(SdkPluginTest, WithoutTheSdkClassCallsDoNothingAndReadsGiveTheirDefaults) {
    WriteFile(app.Package() / "a.txt", "text");
    device::SdkPeer::SetAvailable(false);
    auto log = CaptureLog();
    Plugin::login(3);
    Plugin::payOrder(6, 1, 2, std::nullopt);
    Plugin::monitor(100, std::nullopt);
    Plugin::exitGame();
    Plugin::SetPushEnable(true);
    EXPECT_EQ(Plugin::getExtraValue(101), "");
    EXPECT_EQ(Plugin::getAssetString("a.txt"), "");
    EXPECT_FALSE(Plugin::getAssetBytes("a.txt"));
    EXPECT_EQ(Plugin::GetPlatformOsVersion(), 0);
    EXPECT_FALSE(Plugin::getInstallPath());
    EXPECT_FALSE(Plugin::GetPluginValue("GetInstallPath"));
    EXPECT_TRUE(device::SdkPeer::Calls().empty());
    EXPECT_EQ(log->CountLevel(LogLevel::Exception), 0) << log->All();
    // Answered here whatever the class.
    SDKInfo::Instance().SetPublisher(15);
    EXPECT_EQ(Plugin::getExtraValue(1002), "15");
}

TEST_F(SdkPluginTest, PlainValuesComeFromTheSdk) {
    EXPECT_EQ(Plugin::GetPlatformOsVersion(), 33);
    device::SdkDefaults defaults;
    defaults.osVersion = "thirty";
    defaults.installPath = "/opt/qx/client.apk";
    device::SdkPeer::SetDefaults(defaults);
    EXPECT_EQ(Plugin::GetPlatformOsVersion(), 0);
    EXPECT_EQ(Plugin::getInstallPath(), "/opt/qx/client.apk");
    // A method the class does not have is logged, and the read gives its default.
    auto log = CaptureLog();
    EXPECT_FALSE(Plugin::GetPluginValue("noSuchMethod"));
    EXPECT_TRUE(log->Contains("noSuchMethod")) << log->All();
}

TEST_F(SdkPluginTest, PackageFilesAreReadOnlyFromInsideThePackage) {
    WriteFile(app.Package() / "Configure/lang.bytes", "bytes\x01");
    WriteFile(app.Package() / "../outside.txt", "secret");
    const std::string inside = (app.Package() / "Configure/lang.bytes").string();
    struct Case {
        std::string path;
        bool found;
    };
    const Case cases[] = {
        {"Configure/lang.bytes", true},
        {inside, true},  // the package folder's own path in front
        {"Configure/../Configure/lang.bytes", true},
        {"../outside.txt", false},
        {(app.Package() / "../outside.txt").string(), false},
        {"/etc/hostname", false},
        {"", false},
        {"Configure/missing.bytes", false},
    };
    for (const auto& c : cases) {
        auto bytes = Plugin::getAssetBytes(c.path);
        EXPECT_EQ(bytes.has_value(), c.found) << c.path;
        EXPECT_EQ(Plugin::getAssetString(c.path), c.found ? "bytes\x01" : "") << c.path;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "bytes\x01");
        }
    }
    // What would leave the package never reaches the SDK.
    for (const auto& call : device::SdkPeer::Calls())
        EXPECT_EQ(call.Text().find(".."), std::string::npos) << call.Text();
}

TEST_F(SdkPluginTest, InitMakesTheCallbackObjectAndTheStartUpCallbackStaysSet) {
    std::vector<std::string> infos;
    auto log = CaptureLog();
    Plugin::Init([&](const std::string& info) { infos.push_back(info); });
    auto go = engine::GameObject::Find("SDKCallback");
    ASSERT_TRUE(go);
    // Kept across scene loads.
    engine::Scene::Unload();
    EXPECT_TRUE(engine::GameObject::Find("SDKCallback"));
    // The SDK's messages reach the receiver on it.
    EXPECT_TRUE(go->GetComponent<QXGameSdkCallback>());
    EXPECT_FALSE(log->Contains("is not known")) << log->All();
    const auto calls = device::SdkPeer::CallsTo("init");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Text(), R"({"deviceId":"device-7"})");
    Plugin::OnInited("a");
    Plugin::OnInited("b");
    EXPECT_EQ(infos, (Names{"a", "b"}));
}

TEST_F(SdkPluginTest, QuickLoginUsesItsTypeAndTheLastFailureCallback) {
    int first = 0, second = 0;
    Plugin::quickLoginFailure();  // nothing set yet
    Plugin::qucikLogin([&] { ++first; });
    Plugin::quickLoginFailure();
    Plugin::qucikLogin([&] { ++second; });
    Plugin::quickLoginFailure();
    Plugin::quickLoginFailure();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Sent("login"), (Names{R"({"loginType":"998"})", R"({"loginType":"998"})"}));
}

TEST_F(SdkPluginTest, ALoginIsReportedBeforeTheSdkIsAskedAndAQuickLoginIsNot) {
    // The report's device text is read as the report is built: at that moment the SDK has not
    // been called yet.
    std::vector<size_t> loginCallsAtReport;
    ClientLogHelper::SetContextProvider([&] {
        loginCallsAtReport.push_back(device::SdkPeer::CallsTo("login").size());
        return ClientLogContext{};
    });
    Plugin::qucikLogin([] {});
    EXPECT_TRUE(loginCallsAtReport.empty());
    Plugin::login(3);
    // The quick login's call is the only one when the report is built.
    ASSERT_FALSE(loginCallsAtReport.empty());
    for (size_t n : loginCallsAtReport) EXPECT_EQ(n, 1u);
    EXPECT_EQ(Sent("login"), (Names{R"({"loginType":"998"})", R"({"loginType":"3"})"}));
}

TEST_F(SdkPluginTest, PayArgumentsCarryTheAccountAndThePlayer) {
    QXUserInfo::GameUserId() = 501;
    QXUserInfo::AccountId() = 77;
    QXUserInfo::SetUserName("acc");
    QXUserInfo::GameRoleName() = "Role";
    QXUserInfo::GameServerId() = 12;
    QXUserInfo::GameServerName() = "S12";
    SDKInfo::Instance().SetPublisher(1015);
    auto player = InstallPlayer();
    player->numbers = {{IAppPlayer::playerLevel, 30},
                       {IAppPlayer::vipLvl, 4},
                       {IAppPlayer::money, 5000000000LL},
                       {IAppPlayer::gold, 9}};
    player->texts = {{IAppPlayer::payToken, "tok"}, {IAppPlayer::roleCreateTime, std::nullopt}};
    Plugin::Args extra;
    extra.insert_or_assign("amount", "7");  // an extra entry of a known key takes its value
    extra.insert_or_assign("payExtra", "x");
    EXPECT_EQ(Plugin::getPayOrderParam(6, 1001, 3, extra),
              R"({"amount":"7","goodsId":"1001","shopId":"3","payExtra":"x","userId":"501",)"
              R"("account":"77","accountName":"acc","roleName":"Role","playerLevel":"30",)"
              R"("payToken":"tok","publisher":"1015","serverId":"12","serverName":"S12",)"
              R"("vipLevel":"4","money":"5000000000","gold":"9","partyName":"","roleCTime":null})");
    EXPECT_EQ(Plugin::getDictParam(std::nullopt),
              R"({"userId":"501","account":"77","roleName":"Role","playerLevel":"30",)"
              R"("payToken":"tok","publisher":"1015","serverId":"12","serverName":"S12",)"
              R"("vipLevel":"4","money":"5000000000","gold":"9","partyName":"","roleCTime":null})");
    // A party name held without a text is still an empty text.
    player->texts[IAppPlayer::legion_name] = std::nullopt;
    EXPECT_NE(Plugin::getDictParam(std::nullopt).find(R"("partyName":"")"), std::string::npos);

    // The order address comes in when there is one.
    auto dict = InstallDict();
    dict->Text(SDKInfo::PayOrderURLMapId, 0, "https://pay.local/order");
    EXPECT_NE(Plugin::getPayOrderParam(6, 1001, 3, std::nullopt)
                  .find(R"("shopId":"3","payOrderUrl":"https://pay.local/order","userId")"),
              std::string::npos);
}

TEST_F(SdkPluginTest, WithoutPlayerStateThePayArgumentsTakeDefaultsAndSayItOnce) {
    auto log = CaptureLog();
    const std::string a = Plugin::getDictParam(std::nullopt);
    Plugin::getDictParam(std::nullopt);
    EXPECT_NE(a.find(R"("playerLevel":"0","payToken":"")"), std::string::npos) << a;
    EXPECT_NE(a.find(R"("money":"0","gold":"0","partyName":"","roleCTime":"")"), std::string::npos)
        << a;
    EXPECT_EQ(log->Count("no IAppPlayer is registered"), 1) << log->All();
}

TEST_F(SdkPluginTest, OpenWebFillsThePlaceholdersAndBreaksCaches) {
    SDKInfo::Instance().SetPublisher(1015);
    SDKInfo::Instance().SetPackageName("local.qx.test");
    Plugin::OpenWeb("https://h/#/^/~/*1*?a=1");
    const auto started = device::Activity::StartedActivities();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].action, device::Intent::ACTION_VIEW);
    const std::string prefix = "https://h/1015/1.0.0/local-qx-test/windows?a=1&";
    ASSERT_EQ(started[0].data.rfind(prefix, 0), 0u) << started[0].data;
    const std::string query = started[0].data.substr(prefix.size());
    const auto eq = query.find('=');
    ASSERT_NE(eq, std::string::npos) << query;
    EXPECT_GE(eq, 3u);
    EXPECT_LE(eq, 5u);
    EXPECT_GE(query.size() - eq - 1, 5u);
    EXPECT_LE(query.size() - eq - 1, 8u);
}

}  // namespace
}  // namespace qx
