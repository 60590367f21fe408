#pragma once
// The names and folders of the old hot-fix scheme's module "QX8Hotfix": in the download root's
// "/src/" folder, else in the package's. The bytes are data only: the client never loads or runs
// them as code (HotfixAssemblyHelper serves built-in types).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx {

class QXHotfixPath {
  public:
    static constexpr const char* Script_Folder = "/src/";
    static constexpr const char* Script_File_Name = "QX8Hotfix";
    static constexpr const char* Script_Extension = ".bytes";
    static constexpr const char* ScriptTemp_Extension = ".stmp";
    static constexpr const char* Script_PDB_Extension = ".pdb";
    static constexpr const char* Script_MDB_Extension = ".mdb";
    static constexpr const char* METHOD_GetAssetBytes = "getAssetBytes";
    static constexpr const char* S_T_1 = "{0}{1}{2}{3}";
    static constexpr const char* S_T_2 = "{0}{1}";

    // "QX8Hotfix.bytes".
    static std::string GetScriptFileName();
    // Every path answers none on a platform other than Android, iOS and Windows.
    static std::optional<std::string> GetHotfixScriptDownloadPath();
    static std::optional<std::string> GetHotfixScriptStreamingAssetPath();
    static std::optional<std::string> GetHotfixScriptDownloadTempPath();
    static std::optional<std::string> GetHotfixScriptDownloadPDBPath();
    static std::optional<std::string> GetHotfixScriptStreamingAssetPDBPath();
    static std::optional<std::string> GetHotfixScriptDownloadMDBPath();
    static std::optional<std::string> GetHotfixScriptStreamingAssetMDBPath();
    // The downloaded file when it exists, else the package's.
    static std::optional<std::string> GetHotfixScriptPath();
    static std::optional<std::string> GetHotfixScriptPDBPath();
    static std::optional<std::string> GetHotfixScriptMDBPath();
    // The module's bytes: the downloaded file, else the package's (read through the SDK bridge
    // on a phone); none when neither exists.
    static std::optional<std::vector<uint8_t>> GetHotfixScriptBytes();
    // A file of the application package, through the SDK bridge.
    static std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path);

  private:
    static std::optional<std::string> Path(const std::string& root, const char* extension);
};

}  // namespace qx
