#pragma once
// The paths of downloaded and built-in files: bundles, the bundle manifest and version file,
// downloaded application packages and their patches; the platform names; resource ids.
//
// Layout of the download root (every file the client downloads, writes or caches lies under it):
//   abs/                 bundle files "<name>.bytes", the manifest bundle named after the platform,
//                        the bundle version file "abVer.txt"
//   app/                 downloaded packages "<version>.apk", patches "<old>_<new>.patch"
//   Bak/                 downloaded archives conf_<v>.zip, src_<v>.zip, abs_<v>.zip
//   src/<version>/       the unpacked script pack handed to the native start-up library
//   Configure/thrift/    table files and their index "VersionItemList.bytes" (a replaced table
//                        whose target was locked waits beside it with ".1")
//   Configure/db/        language databases "SD_<language>.bytes"
//   capture/             screenshots; "debug.ini" the test-mode switch; "log" the file logger;
//   img                  the web-image cache; ChatRecord, ChatLogs the private-chat history
// The streaming folder inside the package mirrors abs/.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/QXLoader.h"

namespace qx {

enum class RuntimePlatform : int32_t {
    Android,
    IPhonePlayer,
    WSAPlayerX86,
    WSAPlayerX64,
    WSAPlayerARM,
    WindowsPlayer,
    WindowsEditor,
    LinuxPlayer,
    OSXPlayer,
};

class QXLConst {
  public:
    static constexpr const char* ABS_Folder = "/abs/";
    static constexpr const char* App_Folder = "/app/";
    static constexpr const char* Patch_Extension = ".patch";
    static constexpr const char* App_Extension = ".apk";
    static constexpr const char* ABS_Extension = ".bytes";
    static constexpr const char* ABS_Version_File = "abVer.txt";
    static constexpr const char* Data_Path_Inner_Templete = "Configure/thrift/{0}";
    static constexpr const char* PP_DownloadRootPath = "SP_DownloadRootPath";
    static constexpr const char* S_T_1 = "{0}{1}{2}{3}";
    static constexpr const char* S_T_2 = "{0}{1}{2}";
    static constexpr const char* S_T_3 = "{0}{1}";
    static constexpr const char* S_T_4 = "{0}{1}_{2}{3}";
    static constexpr const char* S_P_Win = "Windows";
    static constexpr const char* S_P_Android = "Android";
    static constexpr const char* S_P_IOS = "iOS";
    static constexpr const char* S_P_WSA = "WSA";

    // The download root, never ending in "/": once empty, the platform's persistent data folder,
    // which is then written to the preference "SP_DownloadRootPath". A root that is empty or the
    // file-system root is refused (InvalidOperationException): clearing the downloads would
    // delete under "/".
    static const std::string& DownloadRootPath();
    // Replaces the cached root; an empty root or "/" raises ArgumentException.
    static void SetDownloadRootPath(std::string root);
    // The cached streaming folder, taken from the platform when empty.
    static const std::string& StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    // The platform the client runs as (Android unless set): it names the manifest bundle and
    // decides whether built-in files are read through the SDK bridge.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static std::string GetPlatformName();

    static int64_t GetResId(int32_t id, QXLResType resType) { return QXLOp::GetResId(id, resType); }
    static QXLResType GetResType(int64_t rid) { return QXLOp::GetResType(rid); }
    static int32_t GetBaseId(int64_t rid) { return QXLOp::GetBaseId(rid); }
    static bool IsSimpleAsset(QXLResType type);

    // Names of bundles and versions come from downloaded data, so each must be a path below its
    // folder (no "..", not absolute, not empty): any other raises ArgumentException.
    static std::string GetABSDownloadPath(std::string_view name);
    static std::string GetABSStreamingAssetPath(std::string_view name);
    static std::string GetABSPath(std::string_view name);
    static std::string GetABSDownloadPath4(std::string_view fileName);
    static std::string GetABSStreamingAssetPath4(std::string_view fileName);
    static std::string GetABSPath4(std::string_view fileName);
    static std::string GetABSDownloadFolder();
    // "" when the file is missing or empty.
    static std::string GetAssetBundleDownloadVersion();
    static std::string GetAssetBundleStreamingVersion();
    static std::string GetAssetBundleVersion();
    // The downloaded copy when it exists, else the built-in one; none when neither can be had
    // (or the name is refused).
    static std::optional<std::vector<uint8_t>> GetAssetBundleBytes(std::string_view fileName);
    // The package's own copy of a bundle, whatever the download folder holds.
    static std::optional<std::vector<uint8_t>> GetBuiltInBundleBytes(std::string_view fileName);
    static std::string GetAssetBundleManifestDownloadPath();
    static std::string GetAssetBundleManifestStreamingAssetsPath();
    static std::string GetAssetBundleManifestPath();
    static std::string GetApplicationDownloadFolder();
    static std::string GetApplicationDownloadFilePath(std::string_view newVer);
    static std::string GetApplicationDownloadPatchFilePath(std::string_view oldVer,
                                                           std::string_view newVer);
    // The installed package's path on Android (from the SDK bridge); none elsewhere.
    static std::optional<std::string> GetApplicationInstallPath();
    // Creates a missing folder; an existing one must take a test file.
    static bool CheckExistsDirectoryAccess(const std::string& path);
};

// Built-in asset paths by resource id; empty hooks that answer nothing.
class QXLInnerAssetPath {
  public:
    static std::optional<std::string> GetAssetPath(int64_t) { return std::nullopt; }
    static std::optional<std::string> GetAssetPath(int32_t, QXLResType) { return std::nullopt; }
    static std::optional<std::string> GetValidAssetPath(int32_t, const std::string&,
                                                        const std::vector<std::string>&) {
        return std::nullopt;
    }
    static bool IsValidAssetPath(const std::string&) { return false; }
};

}  // namespace qx
