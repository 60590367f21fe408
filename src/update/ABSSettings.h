#pragma once
// Where the bundle files are and what chooses their language variants. The start-up fills the
// settings once (from its folders, its platform name and the display language); the bundle
// manager and its loaders only read them.
#include <functional>
#include <string>

namespace qx {

struct ABSSettings {
    // The download root's bundle folder ("<root>/abs"); empty when there is no download root.
    std::string downloadFolder;
    // The package's read-only bundle folder ("<streaming>/abs").
    std::string streamingFolder;
    // Names the manifest bundle: "Android", "iOS", "WSA" or "Windows".
    std::string platformName = "Windows";
    // The current display language's name ("English"); none or empty: no language variants.
    std::function<std::string()> currentLanguage;
};

// Bundle file paths. A file name that is not a plain name inside the folder (a manifest entry
// such as "../x") gives no path, and so a load that fails.
class ABSPaths {
  public:
    // The settings in use; a statics reset restores the defaults.
    static ABSSettings& Settings();

    // downloadFolder + "/" + fileName; "" when it cannot be formed.
    static std::string GetABSDownloadPath4(const std::string& fileName);
    static std::string GetABSStreamingAssetPath4(const std::string& fileName);
    // The downloaded file when it exists, else the package's.
    static std::string GetABSPath4(const std::string& fileName);
    // The manifest bundle, named after the platform, chosen the same way.
    static std::string GetAssetBundleManifestPath();
    // The display language's name, "" when none is set.
    static std::string CurrentLanguage();
};

}  // namespace qx
