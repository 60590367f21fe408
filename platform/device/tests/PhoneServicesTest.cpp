#include <gtest/gtest.h>

#include "Inbox.h"
#include "device/AndroidServices.h"
#include "device/Permissions.h"
#include "device/SdkRoot.h"

namespace {

using device::Activity;
using device::Permissions;
using device::SdkPeer;
using device::SdkRoot;
using devicetest::Frames;
using devicetest::Inbox;

const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
const std::string kCamera = "android.permission.CAMERA";

TEST(Permissions, GrantedByDefaultAndRequestsAnsweredWhenTheUserTaps) {
    EXPECT_TRUE(Permissions::Check(kRead));

    auto d = SdkPeer::Defaults();
    d.permissionsGranted = false;
    SdkPeer::SetDefaults(d);
    Permissions::Refuse(kCamera);
    auto inbox = Inbox::Make();
    SdkRoot::requestPermissions(kRead + "#" + kCamera);
    EXPECT_FALSE(Permissions::Check(kRead)) << "nothing is granted before the user answers";
    Frames(1);
    ASSERT_EQ(inbox->items.size(), 1u);
    const auto& answer = inbox->items[0];
    EXPECT_EQ(answer.type(), Permissions::kCallbackType);
    EXPECT_EQ(answer.code(), 12);
    EXPECT_EQ(answer.dataField(kRead), "granted");
    EXPECT_EQ(answer.dataField(kCamera), "denied");
    EXPECT_TRUE(Permissions::Check(kRead));
    EXPECT_FALSE(Permissions::Check(kCamera));
    EXPECT_FALSE(Permissions::Check(kWrite)) << "not asked, not granted";

    // An empty request is still answered, with nothing in it.
    SdkRoot::requestPermissions("");
    Frames(1);
    ASSERT_EQ(inbox->items.size(), 2u);
    EXPECT_EQ(inbox->items[1].code(), 10);
    EXPECT_EQ(inbox->items[1].data(), "{}");
    EXPECT_EQ(Permissions::Requests(),
              (std::vector<std::vector<std::string>>{{kRead, kCamera}, {}}));

    // A granted permission stays granted, refused or not; a refusal can be lifted.
    Permissions::Refuse(kRead);
    Permissions::Refuse(kCamera, false);
    SdkRoot::requestPermissions(kRead + "#" + kCamera);
    Frames(1);
    EXPECT_EQ(inbox->items[2].code(), 10);
    EXPECT_TRUE(Permissions::Check(kCamera));

    SdkPeer::Refuse("requestPermissions", "no prompt");
    Permissions::SetGranted(kWrite, false);
    SdkRoot::requestPermissions(kWrite);
    Frames(1);
    EXPECT_EQ(inbox->items[3].code(), 12);
    EXPECT_FALSE(Permissions::Check(kWrite));
}

TEST(PhoneServices, InstallRequestsCarryThePackagePath) {
    const std::vector<std::string> paths = {"/data/app/7.2.0.apk", "/tmp/with space/a%b#c.apk"};
    for (const auto& p : paths) SdkRoot::installApp(p);
    EXPECT_EQ(Activity::InstallRequests(), paths);
    auto started = Activity::StartedActivities();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].data, "file:///tmp/with%20space/a%25b%23c.apk");
    EXPECT_EQ(started[1].type, device::Intent::TYPE_PACKAGE_ARCHIVE);

    // Launching another application needs it installed; the client's own always is.
    auto pm = Activity::GetPackageManager();
    EXPECT_FALSE(pm.GetLaunchIntentForPackage("local.other"));
    device::PackageManager::AddInstalledPackage("local.other");
    auto launch = pm.GetLaunchIntentForPackage("local.other");
    ASSERT_TRUE(launch);
    Activity::StartActivity(*launch);
    EXPECT_EQ(Activity::StartedActivities().back().package, "local.other");
    EXPECT_TRUE(pm.GetLaunchIntentForPackage(SdkPeer::Defaults().packageName));
    EXPECT_EQ(Activity::InstallRequests().size(), 2u) << "a launch is no install";
}

TEST(PhoneServices, SystemServicesAnswerAsConfigured) {
    auto am = Activity::GetSystemService<device::ActivityManager>(Activity::SERVICE_ACTIVITY);
    ASSERT_TRUE(am);
    device::MemoryInfo info;
    am->GetMemoryInfo(info);
    EXPECT_GT(info.totalMem, 0) << "this machine's figures";
    EXPECT_GT(info.availMem, 0);
    EXPECT_LE(info.availMem, info.totalMem);
    device::ActivityManager::SetMemoryInfo({123456, 999999, 1000, false});
    am->GetMemoryInfo(info);
    EXPECT_EQ(info.availMem, 123456);

    auto wifi = Activity::GetSystemService<device::WifiManager>(Activity::SERVICE_WIFI);
    ASSERT_TRUE(wifi);
    EXPECT_EQ(wifi->GetWifiState(), device::WifiManager::WIFI_STATE_ENABLED);
    device::WifiManager::SetWifiState(device::WifiManager::WIFI_STATE_DISABLED);
    EXPECT_EQ(wifi->GetWifiState(), device::WifiManager::WIFI_STATE_DISABLED);

    Activity::SetServiceAvailable(Activity::SERVICE_WIFI, false);
    EXPECT_FALSE(Activity::GetSystemService(Activity::SERVICE_WIFI));
    Activity::SetServiceAvailable(Activity::SERVICE_WIFI, true);
    EXPECT_TRUE(Activity::GetSystemService(Activity::SERVICE_WIFI));
    EXPECT_FALSE(Activity::GetSystemService("alarm"));
    EXPECT_FALSE(Activity::GetSystemService<device::WifiManager>(Activity::SERVICE_ACTIVITY));
}

}  // namespace
