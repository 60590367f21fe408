#pragma once
// Builds a release folder for the update server: every version's configuration, script and
// bundle packs, the patches from each earlier version to the current one, the bundle version file,
// the application package and the application information document that names them.
//
// Layout under the root (names relative to it):
//   appinfo.json                the document; "{{host}}" in it is the server's "127.0.0.1:port"
//   conf/conf_<v>.zip           configuration pack of version v
//   conf/conf_<old>@<new>.zip   bsdiff patch of the whole pack old -> new
//   src/src_<v>.zip             script pack (zip)
//   abs/abs_<old>@<new>.zip     bundle pack old -> new (whole bundles and per-bundle patches)
//   abs/abVer.txt               the current bundle version
//   app/<v>.apk                 application package
//   app/<old>_<new>.patch       bsdiff patch of an installed package old -> the package
//   md5info.txt                 the MD5 list of installed files ("name=digest" lines)
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

class ReleaseBuilder {
  public:
    static constexpr const char* kHostPlaceholder = "{{host}}";
    static constexpr const char* kDocumentFile = "appinfo.json";
    static constexpr const char* kBundleVersionFile = "abVer.txt";
    static constexpr const char* kBundleVersionPath = "abs/abVer.txt";

    explicit ReleaseBuilder(std::filesystem::path root) : root_(std::move(root)) {}

    // Each kind's versions are given oldest first: the last one is the current one, the earlier
    // ones are the bases of its patches.
    // Configuration files, named by their path under the client's download root.
    void AddConfig(const std::string& version, std::vector<PackFile> files);
    void AddScripts(const std::string& version, std::vector<PackFile> files);
    // The bundle folder's files; the bundle version file is added with the version's text.
    void AddBundles(const std::string& version, std::vector<PackFile> files);
    void SetPackage(const std::string& version, std::vector<uint8_t> bytes);
    // A patch from the installed package of `fromVersion` (these bytes) to the package; the
    // document names it as "patchAppUrl" and "patchAppHash".
    void AddPackagePatch(const std::string& fromVersion, std::vector<uint8_t> installed);
    // The MD5 list served at the MD5 list endpoint, written as given.
    void SetMD5List(std::string text);
    // A document member as given (min, msg, extraInfo, updateType...); it wins over one that
    // Write computes.
    void SetMember(const std::string& key, nlohmann::json value);

    // Writes everything under the root and answers the document as written.
    nlohmann::json Write() const;

    static std::string PatchName(const std::string& from, const std::string& to);
    static std::string ConfigPackPath(const std::string& name);
    static std::string ScriptPackPath(const std::string& version);
    static std::string BundlePackPath(const std::string& name);
    static std::string PackagePath(const std::string& version);
    static std::string PackagePatchPath(const std::string& from, const std::string& to);
    static constexpr const char* kMD5ListFile = "md5info.txt";

  private:
    using Versions = std::vector<std::pair<std::string, std::vector<PackFile>>>;
    std::filesystem::path root_;
    Versions config_, scripts_, bundles_;
    std::string packageVersion_;
    std::vector<uint8_t> package_;
    bool hasPackage_ = false;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> installed_;
    std::optional<std::string> md5List_;
    nlohmann::json members_ = nlohmann::json::object();
};

}  // namespace qx::updateserver
