#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The phone services the client reaches through the Java bridge besides the SDK: the running
// activity (starting other activities), the package manager, and the system services by name.
// Answers are configurable; every request is recorded. Main thread only.

struct Intent {
    static constexpr std::string_view ACTION_VIEW = "android.intent.action.VIEW";
    static constexpr std::string_view ACTION_MAIN = "android.intent.action.MAIN";
    static constexpr std::string_view TYPE_PACKAGE_ARCHIVE =
        "application/vnd.android.package-archive";

    std::string action;
    std::string data;  // a URI
    std::string type;
    std::string package;
    int32_t flags = 0;
};

// "file://" and the absolute path, with the characters a URI path cannot hold percent-encoded.
std::string UriFromFile(std::string_view path);

class SystemService {
  public:
    virtual ~SystemService() = default;
};

struct MemoryInfo {
    int64_t availMem = 0;  // bytes
    int64_t totalMem = 0;
    int64_t threshold = 0;
    bool lowMemory = false;
};

// getSystemService("activity"). By default the figures of this machine (/proc/meminfo).
class ActivityManager : public SystemService {
  public:
    void GetMemoryInfo(MemoryInfo& out) const;

    static void SetMemoryInfo(MemoryInfo info);  // fixed figures from now on
    static void UseMachineMemory();              // back to this machine's figures
};

// getSystemService("wifi").
class WifiManager : public SystemService {
  public:
    static constexpr int32_t WIFI_STATE_DISABLING = 0;
    static constexpr int32_t WIFI_STATE_DISABLED = 1;
    static constexpr int32_t WIFI_STATE_ENABLING = 2;
    static constexpr int32_t WIFI_STATE_ENABLED = 3;
    static constexpr int32_t WIFI_STATE_UNKNOWN = 4;

    int32_t GetWifiState() const;

    static void SetWifiState(int32_t state);  // WIFI_STATE_ENABLED at start
};

class PackageManager {
  public:
    // The launcher intent of an installed package; nullopt when no such package is installed.
    // The client's own package (SdkDefaults::packageName) is always installed.
    std::optional<Intent> GetLaunchIntentForPackage(std::string_view packageName) const;

    static void AddInstalledPackage(std::string packageName);
};

// The running activity.
class Activity {
  public:
    static constexpr std::string_view SERVICE_ACTIVITY = "activity";
    static constexpr std::string_view SERVICE_WIFI = "wifi";

    static void StartActivity(const Intent& intent);
    static PackageManager GetPackageManager();
    // nullptr for an unknown name or a service made unavailable.
    static std::shared_ptr<SystemService> GetSystemService(std::string_view name);
    template <class T>
    static std::shared_ptr<T> GetSystemService(std::string_view name) {
        return std::dynamic_pointer_cast<T>(GetSystemService(name));
    }

    // ---- tests and the run
    static void SetServiceAvailable(std::string_view name, bool available);
    static std::vector<Intent> StartedActivities();
    // The package files the installer was asked to open (a VIEW of a package archive), in order.
    static std::vector<std::string> InstallRequests();
};

}  // namespace device
