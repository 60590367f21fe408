/*
 * Builds the paths of one module's files under the download root and the package root, and reads
 * the module's bytes from whichever place has them. The public path getters all go through Path,
 * which answers none on an unlisted platform, and that none passes through the later steps
 * untouched. A downloaded file wins over the package's in both the path getters and the byte
 * reader.
 */
#include "update/QXHotfixPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/QXLConst.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "base/Format.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

bool KnownPlatform() {
    switch (QXLConst::Platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            return true;
        default:
            return false;
    }
}

// The error_code overload makes a failed query count as "no file" instead of throwing. None and an
// empty path are ruled out before the dereference.
bool FileExists(const std::optional<std::string>& path) {
    std::error_code ec;
    return path && !path->empty() && fs::is_regular_file(*path, ec);
}

// Only the downloaded path is checked on disk. The package path comes back unchecked, so a caller
// may get a path where no file can be opened directly.
std::optional<std::string> DownloadedElse(const std::optional<std::string>& downloaded,
                                          const std::optional<std::string>& package) {
    return FileExists(downloaded) ? downloaded : package;
}

}  // namespace

std::string QXHotfixPath::GetScriptFileName() {
    return Format(S_T_2, Script_File_Name, Script_Extension);
}

// The folder constant carries its own slashes and the extension its own dot: root "/data" with
// ".pdb" gives "/data/src/QX8Hotfix.pdb".
std::optional<std::string> QXHotfixPath::Path(const std::string& root, const char* extension) {
    if (!KnownPlatform()) return std::nullopt;
    return Format(S_T_1, root, Script_Folder, Script_File_Name, extension);
}

std::optional<std::string> QXHotfixPath::GetHotfixScriptDownloadPath() {
    return Path(QXLConst::DownloadRootPath(), Script_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptStreamingAssetPath() {
    return Path(QXLConst::StreamingAssetsPath(), Script_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptDownloadTempPath() {
    return Path(QXLConst::DownloadRootPath(), ScriptTemp_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptDownloadPDBPath() {
    return Path(QXLConst::DownloadRootPath(), Script_PDB_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptStreamingAssetPDBPath() {
    return Path(QXLConst::StreamingAssetsPath(), Script_PDB_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptDownloadMDBPath() {
    return Path(QXLConst::DownloadRootPath(), Script_MDB_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptStreamingAssetMDBPath() {
    return Path(QXLConst::StreamingAssetsPath(), Script_MDB_Extension);
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptPath() {
    return DownloadedElse(GetHotfixScriptDownloadPath(), GetHotfixScriptStreamingAssetPath());
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptPDBPath() {
    return DownloadedElse(GetHotfixScriptDownloadPDBPath(), GetHotfixScriptStreamingAssetPDBPath());
}
std::optional<std::string> QXHotfixPath::GetHotfixScriptMDBPath() {
    return DownloadedElse(GetHotfixScriptDownloadMDBPath(), GetHotfixScriptStreamingAssetMDBPath());
}

std::optional<std::vector<uint8_t>> QXHotfixPath::GetHotfixScriptBytes() {
    // An empty file gives an empty vector, which is not the same as none; a file that does not
    // open gives none.
    auto read = [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    };
    const auto downloaded = GetHotfixScriptDownloadPath();
    // Once the downloaded file exists the choice is made: if reading it fails the answer is none,
    // and the package is not tried.
    if (FileExists(downloaded)) {
        XLogger::Log("Hotfix Path = " + *downloaded);
        return read(*downloaded);
    }
    const auto package = GetHotfixScriptStreamingAssetPath();
    if (!package || package->empty()) return std::nullopt;
    // On a phone the package's files are inside the package and read through the SDK bridge.
    if (QXLConst::Platform() == RuntimePlatform::Android) return getAssetBytes(*package);
    // This test has to stay after the Android branch, because a file inside the package is not
    // visible to the filesystem check.
    if (!FileExists(package)) return std::nullopt;
    return read(*package);
}

std::optional<std::vector<uint8_t>> QXHotfixPath::getAssetBytes(const std::string& path) {
    return QXGameSdkPlugin::getAssetBytes(path);
}

}  // namespace qx
