/*
 * Collects versions of configuration, scripts, bundles and the application package, then writes
 * them all as one folder in a single pass. The Add and Set calls only check the version text and
 * store their input; Write does the file work. It produces the packs first, then the patches and
 * digests derived from them, and the JSON document last. The static path helpers give both the
 * file names on disk and the URLs in the document, which keeps the two in step.
 */
#include "testing/updateserver/ReleaseBuilder.h"

#include <stdexcept>

#include "testing/updateserver/BinaryDiff.h"
#include "testing/updateserver/BundlePack.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/ZipPack.h"

namespace qx::updateserver {

namespace {

// The host placeholder goes into the URL as plain text; UpdateServer replaces it when it serves
// the document.
std::string Url(const std::string& path) {
    return std::string("http://") + ReleaseBuilder::kHostPlaceholder + "/" + path;
}

// '@' is refused because PatchName joins two versions with it, and braces because "{0}" and the
// host placeholder use them. "1.2.0" passes, "1@2" throws.
void CheckVersion(const std::string& version) {
    // The version becomes part of file names and URLs.
    if (version.empty() || version.find_first_of("/\\@{}?#% ") != std::string::npos ||
        version == "." || version == "..")
        throw std::invalid_argument("unusable version text: " + version);
}

}  // namespace

// The check comes before the list is touched, so a refused version leaves the builder unchanged.
void ReleaseBuilder::AddConfig(const std::string& version, std::vector<PackFile> files) {
    CheckVersion(version);
    config_.emplace_back(version, std::move(files));
}

void ReleaseBuilder::AddScripts(const std::string& version, std::vector<PackFile> files) {
    CheckVersion(version);
    scripts_.emplace_back(version, std::move(files));
}

void ReleaseBuilder::AddBundles(const std::string& version, std::vector<PackFile> files) {
    CheckVersion(version);
    // The client takes the whole text of the file as the version: no line end.
    files.push_back({kBundleVersionFile, std::vector<uint8_t>(version.begin(), version.end())});
    bundles_.emplace_back(version, std::move(files));
}

// A second call replaces the package. The flag, not the byte count, tells Write that a package was
// set, so an empty one counts too.
void ReleaseBuilder::SetPackage(const std::string& version, std::vector<uint8_t> bytes) {
    CheckVersion(version);
    packageVersion_ = version;
    package_ = std::move(bytes);
    hasPackage_ = true;
}

// The bytes are only kept here, so this may be called before SetPackage; without a package Write
// makes no patch from them.
void ReleaseBuilder::AddPackagePatch(const std::string& fromVersion,
                                     std::vector<uint8_t> installed) {
    CheckVersion(fromVersion);
    installed_.emplace_back(fromVersion, std::move(installed));
}

void ReleaseBuilder::SetMD5List(std::string text) { md5List_ = std::move(text); }

void ReleaseBuilder::SetMember(const std::string& key, nlohmann::json value) {
    members_[key] = std::move(value);
}

std::string ReleaseBuilder::PatchName(const std::string& from, const std::string& to) {
    return from + "@" + to;
}
std::string ReleaseBuilder::ConfigPackPath(const std::string& name) {
    return "conf/conf_" + name + ".zip";
}
std::string ReleaseBuilder::ScriptPackPath(const std::string& version) {
    return "src/src_" + version + ".zip";
}
std::string ReleaseBuilder::BundlePackPath(const std::string& name) {
    return "abs/abs_" + name + ".zip";
}
std::string ReleaseBuilder::PackagePath(const std::string& version) {
    return "app/" + version + ".apk";
}
std::string ReleaseBuilder::PackagePatchPath(const std::string& from, const std::string& to) {
    return "app/" + from + "_" + to + ".patch";
}

// A kind with no versions is skipped along with its document members. Nothing stored is changed.
nlohmann::json ReleaseBuilder::Write() const {
    nlohmann::json doc = nlohmann::json::object();

    if (!config_.empty()) {
        // All packs are written before the loop below, because the patch maker is handed their
        // paths instead of their bytes.
        for (const auto& [version, files] : config_)
            ConfigPack::Write(root_ / ConfigPackPath(version), files);
        const std::string& current = config_.back().first;
        // Writing i + 1 < size() leaves out the current version: three versions give two patches,
        // one gives none.
        for (size_t i = 0; i + 1 < config_.size(); ++i) {
            const std::string& base = config_[i].first;
            BinaryDiff::MakeFile(root_ / ConfigPackPath(base), root_ / ConfigPackPath(current),
                                 root_ / ConfigPackPath(PatchName(base, current)));
        }
        doc["confVer"] = current;
        doc["confUrl"] = Url(ConfigPackPath("{0}"));
        doc["confHash"] = Md5OfFile(root_ / ConfigPackPath(current));
    }

    if (!scripts_.empty()) {
        for (const auto& [version, files] : scripts_)
            ZipPack::Write(root_ / ScriptPackPath(version), files);
        const std::string& current = scripts_.back().first;
        doc["scriptVer"] = current;
        doc["scriptUrl"] = Url(ScriptPackPath("{0}"));
        doc["scriptHash"] = Md5OfFile(root_ / ScriptPackPath(current));
    }

    if (!bundles_.empty()) {
        const auto& [current, currentFiles] = bundles_.back();
        nlohmann::json hashes = nlohmann::json::object();
        // With a single version this loop does not run, so no bundle pack is written and the hash
        // text is "{}".
        for (size_t i = 0; i + 1 < bundles_.size(); ++i) {
            const std::string name = PatchName(bundles_[i].first, current);
            const auto pack = root_ / BundlePackPath(name);
            BundlePack::Write(pack, BundlePack::Between(bundles_[i].second, currentFiles));
            hashes[name] = Md5OfFile(pack);
        }
        WriteFileText(root_ / kBundleVersionPath, current);
        doc["resVer"] = current;
        doc["resUrl"] = Url(BundlePackPath("{0}"));
        // The client reads this text as a JSON object from pack name to MD5.
        doc["resHash"] = hashes.dump();
    }

    if (hasPackage_) {
        WriteFileBytes(root_ / PackagePath(packageVersion_), package_);
        doc["lastest"] = packageVersion_;
        doc["url"] = Url(PackagePath(packageVersion_));
        // Hashed from memory; these are the same bytes that were just written.
        doc["appHash"] = Md5Hex(package_);
        doc["appFileSize"] = std::to_string(package_.size());
        for (const auto& [from, installed] : installed_) {
            const auto patch = PackagePatchPath(from, packageVersion_);
            // Patches are made here because only now is the package settled.
            WriteFileBytes(root_ / patch, BinaryDiff::Make(installed, package_));
            doc["patchAppUrl"] = Url(patch);
            doc["patchAppHash"] = Md5OfFile(root_ / patch);
        }
    }
    if (md5List_) WriteFileText(root_ / kMD5ListFile, *md5List_);

    // Whole top-level values are replaced, with no merging of nested objects, and a null is stored
    // as null.
    doc.update(members_);
    WriteFileText(root_ / kDocumentFile, doc.dump(2) + "\n");
    return doc;
}

}  // namespace qx::updateserver
