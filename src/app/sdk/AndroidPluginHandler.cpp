/*
 * Wraps the device activity for starting other applications and for reading system state. The
 * system services are fetched on first use and kept, so later calls go straight to the cached
 * manager.
 */
#include "app/sdk/AndroidPluginHandler.h"

#include "framework/XLogger.h"

namespace qx {

// The running activity is one static object on this side; nothing to look up beforehand.
void AndroidPluginHandler::OnSingletonInit() {}

void AndroidPluginHandler::InstallAPP(const std::string& path) {
    device::Intent intent;
    intent.action = std::string(device::Intent::ACTION_VIEW);
    intent.data = device::UriFromFile(path);
    intent.type = std::string(device::Intent::TYPE_PACKAGE_ARCHIVE);
    device::Activity::StartActivity(intent);
}

void AndroidPluginHandler::CallApplication(const std::string& packageName) {
    auto intent = device::Activity::GetPackageManager().GetLaunchIntentForPackage(packageName);
    if (!intent) {
        XLogger::LogError("No installed application to launch: " + packageName);
        return;
    }
    device::Activity::StartActivity(*intent);
}

int64_t AndroidPluginHandler::GetAvailMemory() {
    // Only a manager that was found is kept; after a failure the next call asks again.
    if (!am_) am_ = device::Activity::GetSystemService<device::ActivityManager>(S_Activity);
    if (!am_) return -1;
    // The record is created once and refilled by each call, so the figure returned is current and
    // not cached.
    if (!mi_) mi_.emplace();
    am_->GetMemoryInfo(*mi_);
    return mi_->availMem;
}

int32_t AndroidPluginHandler::GetWIFIState() {
    if (!wifiManager_)
        wifiManager_ = device::Activity::GetSystemService<device::WifiManager>(S_Wifi);
    if (!wifiManager_) return WIFI_STATE_UNKOWN;
    return wifiManager_->GetWifiState();
}

}  // namespace qx
