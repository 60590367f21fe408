/*
 * Finds a configuration table by name and decodes it into a Thrift record, trying a file under the
 * download root before the built-in text asset. Load reads the index into _Data, and
 * GetResVersionData takes an entry's paths from it, going through readLocal and then, if that
 * gives nothing that decodes, getAssetData. The outcome of a read is passed to NoteSource, which
 * keeps the map that DownloadedFrom answers from; that map is what sourcesSync_ guards. Install
 * hands the one instance to the service registry, the data layer and the transport, so their
 * requests end in the same GetResVersionData.
 */
#include "update/VersionManager.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/PlaySetting.h"
#include "app/QXLConst.h"
#include "data/DownloadPaths.h"
#include "data/QXLocalizationMgr.h"
#include "data/Thriftxtension.h"
#include "engine/Resources.h"
#include "framework/MissingContent.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "network/TypeTables.h"
#include "update/InstalledFiles.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// The download root, or none (logged) when the platform gives none.
std::optional<std::string> DownloadRoot() {
    try {
        return QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return std::nullopt;
    }
}

// root/relative for a relative path that stays inside the root, also through links.
std::optional<fs::path> InsideRoot(const std::string& root, const std::string& relative) {
    auto joined = data::JoinInsideRoot(root, relative);
    if (!joined || !data::IsInsideRoot(root, *joined)) return std::nullopt;
    return fs::path(*joined);
}

// With the error_code overload a missing or unreadable path counts as no file instead of throwing,
// so callers can probe paths freely.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

// Get is called for its effect alone and its result dropped; the shared pointer is then read from
// the state behind it.
std::shared_ptr<VersionManager> VersionManager::InstancePtr() {
    data::DefaultInstance<VersionManager>::Get();
    return data::DefaultInstance<VersionManager>::state().instance;
}

void VersionManager::Install() {
    auto self = InstancePtr();
    // Listed here too: a caller may have made the instance before the helper could list it.
    QXSingletonHelper::Regist(self);
    QXServices::Instance().Regist<IThriftDataLoad>(self);
    // The lambda asks for the instance at each call instead of capturing self, so this provider
    // does not hold the instance alive.
    IVersionManager::SetProvider(
        [] { return std::static_pointer_cast<IVersionManager>(InstancePtr()); });
    // The transport wants bytes, so the table is decoded and then encoded again. The class is
    // looked up under the full name but the table under the bare one: "Foo" needs the class
    // "com.tolvo.messages.Foo" and the table "Foo". An unknown class or a missing table gives
    // none.
    NetTables::SetLoader([](const std::string& name) -> std::optional<std::string> {
        const auto* type = RecordClasses::Find("com.tolvo.messages." + name);
        if (!type) return std::nullopt;
        auto root = InstancePtr()->GetResVersionData(name, false, *type);
        if (!root) return std::nullopt;
        return Thriftxtension::Write(*root);
    });
}

// Asked anew at each read, so a change of mode takes effect with the next table. In other modes
// the download root is not even looked up.
bool VersionManager::ReadsDownloads() {
    return PlaySetting::IsRuntimeMode() || PlaySetting::IsPublisherTestMode();
}

void VersionManager::Load() {
    std::shared_ptr<VersionItemList> index;
    std::optional<std::string> from;
    if (ReadsDownloads())
        if (auto root = DownloadRoot())
            if (auto path = InsideRoot(*root, Local_Index_Path); path && IsFile(*path)) {
                try {
                    std::ifstream in(*path, std::ios::binary);
                    index = Thriftxtension::ToThrift<VersionItemList>(in);
                    if (index) from = path->string();
                } catch (const std::exception& e) {
                    // A damaged download is reported but does not end the load: with index null,
                    // control goes on to the built-in index.
                    XLogger::LogException(e);
                    index.reset();
                    ReportUnreadableDownload(path->string());
                }
            }
    // Noted before the built-in read, so an earlier download path is forgotten even if that read
    // throws.
    NoteSource(data::SimpleTypeName<VersionItemList>(), from);
    // The built-in index is the application's own: a failure to read it goes to the caller.
    if (!index)
        if (auto bytes = loadAssetData(Inner_Index_Path))
            index = Thriftxtension::ToThrift<VersionItemList>(*bytes);
    // Assigned after both attempts: if the built-in read throws, the index from an earlier Load
    // stays in place.
    _Data = index;
    if (_Data) LoadList();
    if (!list_) {
        XLogger::LogError("No table index: every table is looked for under its own name");
        list_ = std::make_shared<List>();
    }
}

// An entry without a name matches no key, not even an empty one.
bool VersionManager::IsMatch(const std::shared_ptr<VersionItem>& item, const std::string& key) {
    return item && item->get_VersionName() && *item->get_VersionName() == key;
}

// Loads the index on first use. While no index can be read _Data stays null, so a later call tries
// again.
std::optional<std::string> VersionManager::Version() {
    if (!_Data) Load();
    if (!_Data) return std::nullopt;
    return _Data->get_Version();
}

// Gives the record, or null once the missing table has been recorded. A download that fails to
// decode falls back to the built-in asset, whereas a built-in one that fails throws to the caller.
// passLang matters just for the built-in asset of a listed table.
std::shared_ptr<thrift::Record> VersionManager::GetResVersionData(const std::string& versionName,
                                                                  bool passLang,
                                                                  const thrift::RecordInfo& type) {
    auto item = GetItem(versionName);
    if (item) {
        std::string opened;
        if (ReadsDownloads())
            if (auto stream = readLocal(*item, opened)) {
                try {
                    auto record = type.create();
                    Thriftxtension::Read(*record, *stream);
                    NoteSource(versionName, opened);
                    return record;
                } catch (const std::exception& e) {
                    XLogger::LogException(e);
                    // A downloaded table that does not decode is damaged: fetched again.
                    ReportUnreadableDownload(opened);
                }
            }
        NoteSource(versionName, std::nullopt);
        auto bytes = getAssetData(*item, passLang);
        if (!bytes) {
            RecordMissingContent(MissingKind::Table, versionName, "the index lists it, no file");
            return nullptr;
        }
        // A fresh record, so nothing that a failed download read had already filled in can reach
        // the result.
        auto record = type.create();
        Thriftxtension::Read(*record, bytes->data(), bytes->size());
        return record;
    }
    // A table the index does not list is built in or nowhere: downloads are never consulted.
    NoteSource(versionName, std::nullopt);
    // With a localization of "French", the table "Foo" is looked for as
    // "French/Configure/thrift/Foo" and then as "Configure/thrift/Foo".
    auto bytes = getAssetData(Inner_Table_Path + versionName, false);
    if (!bytes) {
        RecordMissingContent(MissingKind::Table, versionName);
        return nullptr;
    }
    auto record = type.create();
    Thriftxtension::Read(*record, bytes->data(), bytes->size());
    return record;
}

std::shared_ptr<thrift::Record> VersionManager::OnLoadThrfitData(const std::string& name,
                                                                 const thrift::RecordInfo& type) {
    return GetResVersionData(name, false, type);
}

// The completion runs inside this call, with null for a missing table. If the read throws, the
// exception reaches the caller and the completion does not run.
void VersionManager::OnLoadThrfitDataAsync(const std::string& name, const thrift::RecordInfo& type,
                                           Completion completion) {
    auto root = GetResVersionData(name, false, type);
    if (completion) completion(std::move(root));
}

std::optional<std::string> VersionManager::DownloadedFrom(const std::string& versionName) const {
    std::lock_guard lock(sourcesSync_);
    auto it = downloadedFrom_.find(versionName);
    if (it == downloadedFrom_.end()) return std::nullopt;
    // Returned as a copy made under the lock, so a later NoteSource cannot change it in the
    // caller's hands.
    return it->second;
}

// None erases the entry, so the map holds just the tables whose last read came from a download.
void VersionManager::NoteSource(const std::string& versionName,
                                std::optional<std::string> downloaded) {
    std::lock_guard lock(sourcesSync_);
    if (downloaded)
        downloadedFrom_[versionName] = std::move(*downloaded);
    else
        downloadedFrom_.erase(versionName);
}

std::unique_ptr<std::istream> VersionManager::readLocal(const VersionItem& item,
                                                        std::string& opened) {
    const std::string local = item.get_LocalPath().value_or(std::string());
    if (local.empty()) return nullptr;
    auto root = DownloadRoot();
    if (!root) return nullptr;
    const std::string name = item.get_VersionName().value_or(std::string());
    auto direct = InsideRoot(*root, local);
    if (!direct) {
        XLogger::LogError("The table index names a path outside the download root for " + name +
                          ": " + local);
        return nullptr;
    }
    // The language's own copy is preferred when it is a file: for "a.bytes" in French,
    // "French/a.bytes". Otherwise the plain path is used without a log line.
    auto localized = InsideRoot(*root, QXLocalizationMgr::Localization() + "/" + local);
    fs::path path = localized && IsFile(*localized) ? *localized : *direct;

    // A replacement that could not take the place of a locked file waits beside it.
    const fs::path pending = path.string() + Pending_Suffix;
    std::error_code ec;
    // For "a.bytes" the waiting file is "a.bytes.1". symlink_status looks at the entry itself
    // while IsFile follows links, hence the further check that the target lies inside the root.
    if (fs::exists(fs::symlink_status(pending, ec)) && IsFile(pending) &&
        data::IsInsideRoot(*root, pending)) {
        // Errors of the removal and the rename stay in ec; what stands at path afterwards decides
        // below. A dangling link counts as existing here and is removed too.
        if (fs::exists(fs::symlink_status(path, ec))) fs::remove(path, ec);
        fs::rename(pending, path, ec);
    }
    if (!data::IsInsideRoot(*root, path) || !IsFile(path)) return nullptr;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) return nullptr;
    // Set on success alone, so the caller can name the exact file if it then fails to decode.
    opened = path.string();
    return in;
}

std::optional<std::string> VersionManager::getAssetData(const VersionItem& item, bool passLang) {
    const std::string path = item.get_AssetPath().value_or(std::string());
    if (path.empty()) return std::nullopt;
    return getAssetData(path, passLang);
}

// passLang true skips the language's copy and goes straight to the plain path.
std::optional<std::string> VersionManager::getAssetData(const std::string& path, bool passLang) {
    if (!passLang)
        if (auto bytes = loadAssetData(QXLocalizationMgr::Localization() + "/" + path))
            return bytes;
    return loadAssetData(path);
}

std::optional<std::string> VersionManager::loadAssetData(const std::string& path) {
    // Built-in assets live inside the package; a name that climbs out finds nothing.
    if (!data::JoinInsideRoot("package", path)) return std::nullopt;
    // The path goes on unchanged; "package" served just for the check above.
    auto asset = engine::Resources::LoadTextAsset(path);
    if (!asset) return std::nullopt;
    return asset->bytes;
}

}  // namespace qx
