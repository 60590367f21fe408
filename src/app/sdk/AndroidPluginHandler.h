#pragma once
// What the client asks of the phone directly, past the SDK: installing a downloaded package,
// launching another application, the free memory and the Wi-Fi state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "device/AndroidServices.h"
#include "framework/QXSingleton.h"

namespace qx {

class AndroidPluginHandler : public QXSingleton<AndroidPluginHandler> {
  public:
    static constexpr const char* S_CurrentActivity = "currentActivity";
    static constexpr const char* S_GetSystemService = "getSystemService";
    static constexpr const char* S_String = "java.lang.String";
    static constexpr const char* S_Activity = "activity";
    static constexpr const char* S_MemoryInfo = "android.app.ActivityManager$MemoryInfo";
    static constexpr const char* S_GetMemoryInfo = "getMemoryInfo";
    static constexpr const char* S_AvaiMenm = "availMem";
    static constexpr const char* S_Wifi = "wifi";
    static constexpr const char* S_WifiState = "getWifiState";
    static constexpr int32_t WIFI_STATE_DISABLING = 0;
    static constexpr int32_t WIFI_STATE_DISABLED = 1;
    static constexpr int32_t WIFI_STATE_ENABLING = 2;
    static constexpr int32_t WIFI_STATE_ENABLED = 3;
    static constexpr int32_t WIFI_STATE_UNKOWN = -1;

    void OnSingletonInit() override;

    // Opens the package archive at `path` in the installer.
    void InstallAPP(const std::string& path);
    // Starts the launcher activity of an installed package; logs and does nothing for another.
    void CallApplication(const std::string& packageName);
    // Free memory in bytes; -1 while the activity manager cannot be had.
    int64_t GetAvailMemory();
    // WIFI_STATE_*; -1 while the Wi-Fi manager cannot be had (asked again next time).
    int32_t GetWIFIState();

  private:
    std::shared_ptr<device::WifiManager> wifiManager_;
    std::shared_ptr<device::ActivityManager> am_;
    std::optional<device::MemoryInfo> mi_;
};

}  // namespace qx
