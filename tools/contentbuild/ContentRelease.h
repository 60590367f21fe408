#pragma once
// The whole content tree: the built-in version under content/ and each newer version under
// content/releases/<version>/, each release applied over the one before it. From a version it
// makes the files the client reads: the configuration (tables, their index, the language
// databases), the bundle folder (bundles and their manifest) and the script folder.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/updateserver/Files.h"
#include "tools/contentbuild/ContentTables.h"

namespace qx::contentbuild {

using updateserver::PackFile;

// The platform whose bundle manifest is built (the desktop client's).
inline constexpr const char* kManifestName = "Windows";
inline constexpr const char* kBundleVersionFile = "abVer.txt";
inline constexpr const char* kBaseConfigureFile = "BaseConfigure.txt";

// One version of the content, in its readable source form.
struct ContentVersion {
    std::string version;                 // of the configuration and of the bundle set
    int32_t scriptRevision;              // of the scripts (the base configuration's revision code)
    std::filesystem::path scriptFolder;  // the scripts of that revision; empty: built-in only
    std::map<std::string, nlohmann::ordered_json> tables;  // table name -> table file
    // language -> key -> text
    std::map<std::string, std::map<std::string, std::string>> texts;
    std::map<std::string, std::string> templates;           // "101.json" -> template text
    std::map<std::string, std::string> textures;            // "logo.png" -> PNG or JPEG bytes
    std::map<std::string, nlohmann::ordered_json> bundles;  // source name -> description
};

// Reads content/ and every release; checks each strictly (ContentError naming file and place).
// The built-in version comes first, then the releases in version order. `generated` is a second
// root of built templates (engine form) and textures beside the built-in ones, a name in both
// refused; none given, a root with art/ takes the art the build drew (qx_artbuild's folder).
std::vector<ContentVersion> ReadContent(const std::filesystem::path& root,
                                        const RecordClasses& classes,
                                        std::filesystem::path generated = {});

// Dotted versions compared piece by piece, missing pieces as 0; throws ContentError when either
// is not a dotted version of numbers.
int CompareVersions(const std::string& a, const std::string& b);

// The configuration as download-root paths: Configure/thrift/<Name>.bytes for each table, the
// index Configure/thrift/VersionItemList.bytes and Configure/db/SD_<language>.bytes.
std::vector<PackFile> ConfigurationFiles(const ContentVersion& version,
                                         const RecordClasses& classes);
// The bundle folder: one file per bundle, named after its resource, and the manifest bundle.
std::vector<PackFile> BundleFiles(const ContentVersion& version);
// The script folder's files, named relative to it.
std::vector<PackFile> ScriptFiles(const ContentVersion& version);
// The SQLite language database of one language: table "language_<language>" (keyStr, valueStr).
std::vector<uint8_t> LanguageDatabase(const std::string& language,
                                      const std::map<std::string, std::string>& texts);
// The bundle file name of a resource: its id (type x 10^17 + id) in decimal, ".bytes".
std::string BundleFileName(const std::string& type, int64_t id);

// The built-in content under out: Configure/thrift (tables and index), BaseConfigure.txt, and the
// package's streaming folder StreamingAssets/abs (bundles, manifest, abVer.txt) and
// StreamingAssets/db/SD_<language>.db, and templates/<n>.json, each template in the engine's form.
// Answers the number of tables.
std::size_t WriteBuiltIn(const ContentVersion& builtIn, const std::filesystem::path& out,
                         const RecordClasses& classes);
// The update server's folder of versions[index] under out/releases/<version>: every earlier
// version is a base of its patches.
nlohmann::json WriteRelease(const std::vector<ContentVersion>& versions, std::size_t index,
                            const std::filesystem::path& out, const RecordClasses& classes);

}  // namespace qx::contentbuild
