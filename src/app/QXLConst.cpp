/*
 * Builds the paths of bundles, version files, packages and patches from two cached roots, and
 * reads the files behind them. Bundle names are joined through a check that throws when they leave
 * their folder. Bundle lookups try the download folder first and fall back to the copy built into
 * the package. The path builders let exceptions through, while the byte readers catch them, log
 * them and answer none. Roots and platform sit in one static state with no lock, so setting them
 * must not overlap with calls that read them.
 */
#include "app/QXLConst.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/Exception.h"
#include "base/FileRead.h"
#include "base/StaticReset.h"
#include "data/DownloadPaths.h"
#include "device/SdkRoot.h"
#include "engine/Application.h"
#include "framework/XLogger.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// An empty path means "not asked yet": the getters fill it on demand, so clearing it in the reset
// makes the next call ask the platform again.
struct State {
    std::string downloadRootPath;
    std::string streamingAssetsPath;
    RuntimePlatform platform = RuntimePlatform::Android;
    State() {
        // The callback holds a pointer to this object, which therefore must not move; as a
        // function-local static it stays in place.
        RegisterStaticReset([this] {
            downloadRootPath.clear();
            streamingAssetsPath.clear();
            platform = RuntimePlatform::Android;
        });
    }
};

// Built on first use, which is also when the reset callback gets registered.
State& state() {
    static State s;
    return s;
}

// The root without trailing slashes; empty for a root that would name the file-system root.
std::string NormalRoot(std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

// folder + "/" + name for a name that stays below the folder.
std::string Below(const std::string& folder, std::string_view name, const char* param) {
    // The join answers nothing when the name would step out of the folder; that becomes an
    // exception here, so callers never receive a path elsewhere.
    auto joined = data::JoinInsideRoot(folder, name);
    if (!joined)
        throw ArgumentException(
            "The name '" + std::string(name) + "' leaves its folder " + folder + ".", param);
    return *joined;
}

// A version names one file: no folder steps at all.
void CheckVersionName(std::string_view version, const char* param) {
    // Versions are glued straight into a file name without the join check, so separators, dot
    // names and embedded zeros are refused here: "1.2" passes, "../1.2" throws.
    if (version.empty() || version.find('/') != std::string_view::npos ||
        version.find('\\') != std::string_view::npos || version == "." || version == ".." ||
        version.find('\0') != std::string_view::npos)
        throw ArgumentException("The version '" + std::string(version) + "' cannot name a file.",
                                param);
}

// With the error code, a missing or unreadable path answers false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Plain reads: the version files are read for every client log report.
std::optional<std::string> ReadWhole(const std::string& path) {
    // None means the file could not be opened; an existing empty file gives an empty text.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    ReadToEnd(fd, text);  // like a stream, a read that fails ends the text there
    ::close(fd);
    return text;
}

// Files inside an Android package are not plain files on disk, so they cannot be opened by path as
// on the other platforms.
bool ThroughBridge() { return QXLConst::Platform() == RuntimePlatform::Android; }

// A built-in file of the package: through the SDK bridge on Android, from the folder elsewhere.
std::optional<std::string> ReadBuiltInText(const std::string& path) {
    if (!ThroughBridge()) return ReadWhole(path);
    try {
        return device::SdkRoot::getAssetString(path);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> ReadBuiltInBytes(const std::string& path) {
    if (!ThroughBridge()) {
        auto text = ReadWhole(path);
        if (!text) return std::nullopt;
        return std::vector<uint8_t>(text->begin(), text->end());
    }
    try {
        return device::SdkRoot::getAssetBytes(path);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

// The folder constants begin with "/", so the trailing slash is dropped first: "/pkg/" and "/abs/"
// give "/pkg/abs/".
std::string Streaming() { return NormalRoot(QXLConst::StreamingAssetsPath()); }

}  // namespace

const std::string& QXLConst::DownloadRootPath() {
    auto& s = state();
    if (s.downloadRootPath.empty()) {
        std::string root = NormalRoot(engine::Application::persistentDataPath());
        // Thrown before anything is cached, so a later call asks the platform again.
        if (root.empty())
            throw InvalidOperationException(
                "The platform gives no persistent data folder; the download root stays unset.");
        s.downloadRootPath = std::move(root);
        // Written only when the root is first taken from the platform; SetDownloadRootPath changes
        // the cache and leaves the preference alone.
        utility::Prefs::SetString(PP_DownloadRootPath, s.downloadRootPath);
    }
    return s.downloadRootPath;
}

void QXLConst::SetDownloadRootPath(std::string root) {
    root = NormalRoot(std::move(root));
    if (root.empty())
        throw ArgumentException("The download root cannot be empty or \"/\".", "root");
    state().downloadRootPath = std::move(root);
}

const std::string& QXLConst::StreamingAssetsPath() {
    auto& s = state();
    if (s.streamingAssetsPath.empty())
        s.streamingAssetsPath = engine::Application::streamingAssetsPath();
    return s.streamingAssetsPath;
}

void QXLConst::SetStreamingAssetsPath(std::string path) {
    state().streamingAssetsPath = std::move(path);
}

RuntimePlatform QXLConst::Platform() { return state().platform; }
void QXLConst::SetPlatform(RuntimePlatform platform) { state().platform = platform; }

std::string QXLConst::GetPlatformName() {
    switch (Platform()) {
        case RuntimePlatform::Android:
            return S_P_Android;
        case RuntimePlatform::IPhonePlayer:
            return S_P_IOS;
        case RuntimePlatform::WSAPlayerX86:
        case RuntimePlatform::WSAPlayerX64:
        case RuntimePlatform::WSAPlayerARM:
            return S_P_WSA;
        // Editor, Linux and macOS share the Windows name, and with it the Windows manifest.
        default:
            return S_P_Win;
    }
}

bool QXLConst::IsSimpleAsset(QXLResType type) {
    return type == QXLResType::TextureRoleHalfImage || type == QXLResType::Audio ||
           type == QXLResType::TextureUIImage;
}

std::string QXLConst::GetABSDownloadPath(std::string_view name) {
    // Must come before the extension is added: an empty name would turn into ".bytes", which no
    // longer looks empty to the join. A name "ui/login" ends as "abs/ui/login.bytes" below the
    // root.
    if (name.empty()) throw ArgumentException("A bundle needs a name.", "name");
    return Below(DownloadRootPath() + "/abs", std::string(name) + ABS_Extension, "name");
}

std::string QXLConst::GetABSStreamingAssetPath(std::string_view name) {
    if (name.empty()) throw ArgumentException("A bundle needs a name.", "name");
    return Below(Streaming() + "/abs", std::string(name) + ABS_Extension, "name");
}

std::string QXLConst::GetABSPath(std::string_view name) {
    auto downloaded = GetABSDownloadPath(name);
    // Only the downloaded copy is tested; the built-in path is returned whether or not a file is
    // there.
    return IsFile(downloaded) ? downloaded : GetABSStreamingAssetPath(name);
}

// Takes the file name complete with its extension, unlike GetABSDownloadPath, which adds ".bytes".
std::string QXLConst::GetABSDownloadPath4(std::string_view fileName) {
    return Below(DownloadRootPath() + "/abs", fileName, "fileName");
}

std::string QXLConst::GetABSStreamingAssetPath4(std::string_view fileName) {
    return Below(Streaming() + "/abs", fileName, "fileName");
}

std::string QXLConst::GetABSPath4(std::string_view fileName) {
    auto downloaded = GetABSDownloadPath4(fileName);
    return IsFile(downloaded) ? downloaded : GetABSStreamingAssetPath4(fileName);
}

// Ends in "/", unlike the root itself, so a file name can be appended directly.
std::string QXLConst::GetABSDownloadFolder() { return DownloadRootPath() + ABS_Folder; }

std::string QXLConst::GetAssetBundleDownloadVersion() {
    return ReadWhole(GetABSDownloadPath4(ABS_Version_File)).value_or(std::string());
}

std::string QXLConst::GetAssetBundleStreamingVersion() {
    return ReadBuiltInText(GetABSStreamingAssetPath4(ABS_Version_File)).value_or(std::string());
}

std::string QXLConst::GetAssetBundleVersion() {
    auto downloaded = GetAssetBundleDownloadVersion();
    // An empty downloaded version file counts as missing, so the built-in version answers then
    // too.
    return downloaded.empty() ? GetAssetBundleStreamingVersion() : downloaded;
}

std::optional<std::vector<uint8_t>> QXLConst::GetAssetBundleBytes(std::string_view fileName) {
    try {
        const auto downloaded = GetABSDownloadPath4(fileName);
        if (IsFile(downloaded)) {
            auto text = ReadWhole(downloaded);
            // A downloaded file that exists but cannot be opened falls through to the built-in
            // copy; an empty one is returned as zero bytes.
            if (text) return std::vector<uint8_t>(text->begin(), text->end());
        }
        return ReadBuiltInBytes(GetABSStreamingAssetPath4(fileName));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> QXLConst::GetBuiltInBundleBytes(std::string_view fileName) {
    try {
        return ReadBuiltInBytes(GetABSStreamingAssetPath4(fileName));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

std::string QXLConst::GetAssetBundleManifestDownloadPath() {
    // The manifest is named after the platform and has no extension, for example "/abs/Android"
    // below the root.
    return DownloadRootPath() + ABS_Folder + GetPlatformName();
}

std::string QXLConst::GetAssetBundleManifestStreamingAssetsPath() {
    return Streaming() + ABS_Folder + GetPlatformName();
}

std::string QXLConst::GetAssetBundleManifestPath() {
    auto downloaded = GetAssetBundleManifestDownloadPath();
    return IsFile(downloaded) ? downloaded : GetAssetBundleManifestStreamingAssetsPath();
}

std::string QXLConst::GetApplicationDownloadFolder() { return DownloadRootPath() + App_Folder; }

std::string QXLConst::GetApplicationDownloadFilePath(std::string_view newVer) {
    CheckVersionName(newVer, "newVer");
    return GetApplicationDownloadFolder() + std::string(newVer) + App_Extension;
}

std::string QXLConst::GetApplicationDownloadPatchFilePath(std::string_view oldVer,
                                                          std::string_view newVer) {
    CheckVersionName(oldVer, "oldVer");
    CheckVersionName(newVer, "newVer");
    // Old version first: "1.2" and "1.3" give "1.2_1.3.patch", so swapping the arguments names a
    // different patch.
    return GetApplicationDownloadFolder() + std::string(oldVer) + "_" + std::string(newVer) +
           Patch_Extension;
}

std::optional<std::string> QXLConst::GetApplicationInstallPath() {
    if (Platform() != RuntimePlatform::Android) return std::nullopt;
    try {
        return device::SdkRoot::GetInstallPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

bool QXLConst::CheckExistsDirectoryAccess(const std::string& path) {
    try {
        if (!fs::is_directory(path)) {
            // A failed creation throws and ends as false below; a folder just created is accepted
            // without the write test.
            fs::create_directories(path);
            return true;
        }
        const fs::path probe = fs::path(path) / "test.txt";
        {
            std::ofstream out(probe, std::ios::binary | std::ios::trunc);
            out.put(static_cast<char>(0x10));
            // The stream buffers the byte, so a full or read-only disk may only show at the flush.
            // The enclosing block then closes the file before it is looked up and removed.
            if (!out.flush()) return false;
        }
        if (!fs::exists(probe)) return false;
        fs::remove(probe);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qx
