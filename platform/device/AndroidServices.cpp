/*
 * Stands in for the phone's activity, package manager and system services with one process-wide
 * State, which the otherwise stateless service objects read and write. Tests set answers through
 * the static setters, and StartActivity only logs and records an intent, which StartedActivities
 * and InstallRequests later report. UriFromFile and InstallRequests are a pair: one
 * percent-encodes a path, the other decodes it. A static reset puts the whole State back to its
 * defaults.
 */
#include "device/AndroidServices.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/StaticReset.h"
#include "device/SdkPeer.h"
#include "engine/Debug.h"

namespace device {
namespace {

struct State {
    std::optional<MemoryInfo> memory;
    int32_t wifi = WifiManager::WIFI_STATE_ENABLED;
    // The transparent std::less<> lets both sets be searched with a string_view without building a
    // string.
    std::set<std::string, std::less<>> packages;
    std::set<std::string, std::less<>> unavailable;
    std::vector<Intent> started;
    State() {
        // Registered once, on the first use of state(). A new field needs a line here too, or its
        // value carries over a reset.
        qx::RegisterStaticReset([this] {
            memory.reset();
            wifi = WifiManager::WIFI_STATE_ENABLED;
            packages.clear();
            unavailable.clear();
            started.clear();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// MemAvailable and MemTotal of this machine, in bytes.
MemoryInfo machineMemory() {
    MemoryInfo info;
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb = 0;
    std::string unit;
    // Each turn takes a name and a number, and getline drops the rest of the line, so lines with
    // and without a unit both work. If the file cannot be opened the loop never runs and the
    // figures stay 0.
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemTotal:") info.totalMem = kb * 1024;
        if (key == "MemAvailable:") info.availMem = kb * 1024;
    }
    // Below this the phone would call memory low; a tenth of the total is close to what phones
    // report.
    info.threshold = info.totalMem / 10;
    // With a total of 0 nothing is known, so memory is not reported as low.
    info.lowMemory = info.totalMem > 0 && info.availMem < info.threshold;
    return info;
}

}  // namespace

std::string UriFromFile(std::string_view path) {
    std::string abs = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal();
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The unsigned type matters: a negative char would be invalid for isalnum and would index
    // outside hex. A space (0x20) becomes "%20", and '%' itself becomes "%25", so decoding is
    // unambiguous.
    for (unsigned char c : abs) {
        bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ActivityManager::GetMemoryInfo(MemoryInfo& out) const {
    const auto& s = state();
    // Without fixed figures the machine is read afresh on each call, so two calls may differ.
    out = s.memory ? *s.memory : machineMemory();
}

void ActivityManager::SetMemoryInfo(MemoryInfo info) { state().memory = info; }
void ActivityManager::UseMachineMemory() { state().memory.reset(); }

int32_t WifiManager::GetWifiState() const { return state().wifi; }
void WifiManager::SetWifiState(int32_t wifiState) { state().wifi = wifiState; }

std::optional<Intent> PackageManager::GetLaunchIntentForPackage(
    std::string_view packageName) const {
    const auto& s = state();
    if (packageName != SdkPeer::Defaults().packageName && !s.packages.count(packageName))
        return std::nullopt;
    Intent intent;
    intent.action = Intent::ACTION_MAIN;
    intent.package = std::string(packageName);
    return intent;
}

void PackageManager::AddInstalledPackage(std::string packageName) {
    state().packages.insert(std::move(packageName));
}

void Activity::StartActivity(const Intent& intent) {
    engine::Debug::Log("[Activity] start " + intent.action + " " + intent.data + " " + intent.type +
                       " " + intent.package);
    state().started.push_back(intent);
}

PackageManager Activity::GetPackageManager() { return PackageManager(); }

std::shared_ptr<SystemService> Activity::GetSystemService(std::string_view name) {
    // Checked first, so that a known service can be made to look absent. A new object per call is
    // fine because the answers live in state().
    if (state().unavailable.count(name)) return nullptr;
    if (name == SERVICE_ACTIVITY) return std::make_shared<ActivityManager>();
    if (name == SERVICE_WIFI) return std::make_shared<WifiManager>();
    return nullptr;
}

void Activity::SetServiceAvailable(std::string_view name, bool available) {
    auto& s = state();
    // Repeating either setting does no harm. Removal goes through find because erasing by
    // string_view directly is not available before C++23.
    if (!available)
        s.unavailable.emplace(name);
    else if (auto it = s.unavailable.find(name); it != s.unavailable.end())
        s.unavailable.erase(it);
}

std::vector<Intent> Activity::StartedActivities() { return state().started; }

std::vector<std::string> Activity::InstallRequests() {
    std::vector<std::string> out;
    for (const auto& i : state().started) {
        // Both action and type must match; other started activities are skipped.
        if (i.action != Intent::ACTION_VIEW || i.type != Intent::TYPE_PACKAGE_ARCHIVE) continue;
        // The file path back from its URI.
        std::string path;
        std::string_view uri = i.data;
        if (uri.rfind("file://", 0) == 0) uri.remove_prefix(7);
        for (size_t k = 0; k < uri.size(); ++k) {
            // Needs two characters after the '%'; a cut-off escape at the end is copied as it
            // stands.
            if (uri[k] == '%' && k + 2 < uri.size()) {
                path +=
                    static_cast<char>(std::stoi(std::string(uri.substr(k + 1, 2)), nullptr, 16));
                k += 2;
            } else {
                path += uri[k];
            }
        }
        out.push_back(path);
    }
    return out;
}

}  // namespace device
