#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "app/sdk/AndroidPluginHandler.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkTime.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "device/AndroidServices.h"
#include "framework/QXConfigure.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using namespace apptest;
using namespace sdktest;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

class SdkMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        QXDeviceInfo::SetDeviceUniqueIdentifier("dev-1");
    }
    QXGameSdkMonitor& monitor = QXGameSdkMonitor::Instance();
    AppFixture app;
};

TEST_F(SdkMonitorTest, EveryMilestoneIsItsEventWithItsParameters) {
    monitor.OpenApplication();
    monitor.OnSetup();
    monitor.OnUpdateAppInfo();
    monitor.OnAccountRegist();
    monitor.OnAccountLogin();
    monitor.OnEnterGameServ();
    monitor.SetGameServer(12);
    monitor.SetLevel(30);
    monitor.SetVipLevel(4);
    monitor.OnChargeRequest(600, "QXO1", "R", "CNY", "SDK");
    monitor.OnChargeResult(600, 1001, "QXO1", true, std::nullopt, "p-1", "Gems");
    monitor.OnChargeResult(600, 1001, "QXO2", false, "declined", std::nullopt, std::nullopt);
    monitor.OnChargeCancel(600, 1001, "QXO3", "back");
    monitor.OnReward(50, "daily");
    // These report nothing.
    monitor.Init();
    monitor.SetPlayerName("n");
    monitor.OnPurchase("item", 1);
    monitor.OnUse("item", 1);
    monitor.OnLogMsg("e", "m");
    EXPECT_EQ(MonitorEvents(),
              (Names{"100", "101 P1=dev-1", "102", "110", "111", "200", "200 P1=12", "201 P1=30",
                     "214 P1=4", "210 P1=QXO1 P2=600", "213 P1=1001 P2=600 P3=QXO1 P4=p-1 P5=Gems",
                     "212 P1=1001 P2=600 P3=QXO2 P4=null P5=null", "211", "220"}));
}

TEST_F(SdkMonitorTest, TheEventsGoOutWhateverTheStartUpDataSays) {
    SDKInfo::Instance().InitWithNet(R"({"UseSdkMonitor":false})");
    monitor.OnAccountLogin();
    EXPECT_EQ(MonitorEvents(), (Names{"111"}));
}

class ServerReportTest : public SdkMonitorTest {
  protected:
    void SetUp() override {
        SdkMonitorTest::SetUp();
        QXUserInfo::GameServerHost() = "10.0.0.5";
        QXUserInfo::GameServerPort() = 5000;
        QXUserInfo::SetUserName("acc");
    }
    static void LastReport(const std::string& text) {
        utility::Prefs::SetString(QXGameSdkMonitor::TrackTimeKey, text);
    }
    static std::string LastReport() {
        return utility::Prefs::GetString(QXGameSdkMonitor::TrackTimeKey, "");
    }
    static size_t Reports() { return device::SdkPeer::CallsTo("enterUI").size(); }
};

TEST_F(ServerReportTest, TheReportNamesServerDeviceVersionPackageAndAccount) {
    SDKInfo::Instance().InitWithNet(R"({"Publisher":1015,"packageName":"local.pkg"})");
    monitor.OnTrackServer();
    EXPECT_EQ(Sent("enterUI"), (Names{R"({"uiType":"2003","s_u":"10.0.0.5:5000","c_d":"dev-1",)"
                                      R"("c_v":"1.0.0","c_p_n":"local.pkg","u_a":"acc"})"}));
    EXPECT_TRUE(sdk::ParseLocalTime(LastReport())) << LastReport();
}

TEST_F(ServerReportTest, AtMostOnceADayExceptForTheEveryTimePublisher) {
    const auto now = std::chrono::system_clock::now();
    struct Case {
        const char* what;
        int32_t publisher;
        std::optional<std::string> last;  // none: never reported
        bool sent;
    };
    const Case cases[] = {
        {"never reported", 1015, std::nullopt, true},
        {"an hour ago", 1015, sdk::LocalTimeText(now - 1h), false},
        {"two days ago", 1015, sdk::LocalTimeText(now - 48h), true},
        {"an hour ago, every-time publisher", 1, sdk::LocalTimeText(now - 1h), true},
        // A value that cannot be read is replaced, or no report would ever go out again.
        {"unreadable", 1015, std::string("yesterday-ish"), true},
        {"an impossible date", 1015, std::string("02/31/2026 10:00:00"), true},
        // A clock set back would hold the report until the stored time came again.
        {"a year ahead", 1015, sdk::LocalTimeText(now + 24h * 365), true},
    };
    for (const auto& c : cases) {
        ResetAllStatics();
        app.Apply();
        QXConfigure::ProjectNickName() = "QX-9";
        SDKInfo::Instance().SetPublisher(c.publisher);
        if (c.last) LastReport(*c.last);
        QXGameSdkMonitor::Instance().OnTrackServer();
        EXPECT_EQ(Reports(), c.sent ? 1u : 0u) << c.what;
        if (c.sent) {
            EXPECT_TRUE(sdk::ParseLocalTime(LastReport())) << c.what << ": " << LastReport();
            // The next login answer within the day sends nothing more, but for publisher 1.
            QXGameSdkMonitor::Instance().OnTrackServer();
            EXPECT_EQ(Reports(), c.publisher == 1 ? 2u : 1u) << c.what;
        } else {
            EXPECT_EQ(LastReport(), *c.last) << c.what;
        }
    }
}

TEST(SdkTime, TextsRoundTripToTheSecond) {
    const auto now =
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_EQ(sdk::ParseLocalTime(sdk::LocalTimeText(now)), now);
    for (const char* bad : {"", "13/01/2026 00:00:00", "01/01/2026 24:00:00", "01/01/2026",
                            "01/01/2026 10:00:00 extra", "aa/bb/cccc dd:ee:ff"})
        EXPECT_FALSE(sdk::ParseLocalTime(bad)) << bad;
}

TEST(AndroidPluginHandlerTest, InstallAndLaunchStartTheirActivities) {
    auto& handler = AndroidPluginHandler::Instance();
    handler.InstallAPP("/data/app/new client.apk");
    EXPECT_EQ(device::Activity::InstallRequests(), (Names{"/data/app/new client.apk"}));
    handler.CallApplication("other.app");  // not installed: nothing starts
    EXPECT_EQ(device::Activity::StartedActivities().size(), 1u);
    device::PackageManager::AddInstalledPackage("other.app");
    handler.CallApplication("other.app");
    const auto started = device::Activity::StartedActivities();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].action, device::Intent::ACTION_MAIN);
    EXPECT_EQ(started[1].package, "other.app");
}

TEST(AndroidPluginHandlerTest, MissingServicesGiveMinusOneAndAreAskedForAgain) {
    auto& handler = AndroidPluginHandler::Instance();
    device::Activity::SetServiceAvailable("wifi", false);
    device::Activity::SetServiceAvailable("activity", false);
    EXPECT_EQ(handler.GetWIFIState(), -1);
    EXPECT_EQ(handler.GetAvailMemory(), -1);
    device::Activity::SetServiceAvailable("wifi", true);
    device::Activity::SetServiceAvailable("activity", true);
    device::WifiManager::SetWifiState(device::WifiManager::WIFI_STATE_DISABLING);
    device::MemoryInfo figures;
    figures.availMem = 123456789;
    figures.totalMem = 987654321;
    device::ActivityManager::SetMemoryInfo(figures);
    EXPECT_EQ(handler.GetWIFIState(), AndroidPluginHandler::WIFI_STATE_DISABLING);
    EXPECT_EQ(handler.GetAvailMemory(), 123456789);
}

}  // namespace
}  // namespace qx
