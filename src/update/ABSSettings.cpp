#include "update/ABSSettings.h"

#include <filesystem>

#include "base/StaticReset.h"
#include "data/DownloadPaths.h"

namespace qx {
namespace {
std::string Join(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return {};
    return data::JoinInsideRoot(folder, fileName).value_or(std::string());
}
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

ABSSettings& ABSPaths::Settings() {
    struct Holder {
        ABSSettings settings;
        Holder() {
            RegisterStaticReset([this] { settings = ABSSettings{}; });
        }
    };
    static Holder h;
    return h.settings;
}

std::string ABSPaths::GetABSDownloadPath4(const std::string& fileName) {
    return Join(Settings().downloadFolder, fileName);
}

std::string ABSPaths::GetABSStreamingAssetPath4(const std::string& fileName) {
    return Join(Settings().streamingFolder, fileName);
}

std::string ABSPaths::GetABSPath4(const std::string& fileName) {
    std::string downloaded = GetABSDownloadPath4(fileName);
    if (IsFile(downloaded)) return downloaded;
    return GetABSStreamingAssetPath4(fileName);
}

std::string ABSPaths::GetAssetBundleManifestPath() { return GetABSPath4(Settings().platformName); }

std::string ABSPaths::CurrentLanguage() {
    const auto& language = Settings().currentLanguage;
    return language ? language() : std::string();
}

}  // namespace qx
