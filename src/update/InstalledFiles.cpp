#include "update/InstalledFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "app/AppVersion.h"
#include "app/QXLConst.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "base/Exception.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "data/DownloadPaths.h"
#include "data/Thriftxtension.h"
#include "device/NativeStartup.h"
#include "engine/Application.h"
#include "framework/EngineConsole.h"
#include "framework/XEngineLogger.h"
#include "framework/XLogger.h"
#include "update/Bootstrap.h"
#include "update/InstallJournal.h"
#include "update/VersionManager.h"
#include "utility/QXDigests.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t Max_Record_Bytes = 16u << 20;
const char* const Kinds[] = {"conf", "abs", "src"};

std::optional<struct stat> Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

int64_t Nanos(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

void WriteRecord(const std::string& root, const std::string& kind,
                 const InstalledFiles::Record& record) {
    const std::string path = InstalledFiles::PathOf(root, kind);
    const std::string text = InstalledFiles::Encode(record);
    FileSteps::WriteFile(path + ".tmp", text.data(), text.size());
    if (!FileSteps::Rename(path + ".tmp", path))
        throw IOException("Could not write the record '" + path + "'.");
}

bool IsBak(const std::string& path) { return path.rfind("Bak/", 0) == 0; }

// The downloaded files the downloaded table index lists (none when it does not read).
std::vector<std::string> IndexedFiles(const std::string& root) {
    std::vector<std::string> files;
    const auto index = fs::path(root) / VersionManager::Local_Index_Path;
    std::error_code ec;
    if (!fs::is_regular_file(index, ec) || fs::file_size(index, ec) > Max_Record_Bytes)
        return files;
    try {
        std::ifstream in(index, std::ios::binary);
        const auto list = Thriftxtension::ToThrift<VersionManager::VersionItemList>(in);
        if (!list || !list->get_Items()) return files;
        for (const auto& item : *list->get_Items())
            if (item && item->get_LocalPath())
                if (auto p = data::JoinInsideRoot(root, *item->get_LocalPath()))
                    files.push_back(*p);
    } catch (const std::exception&) {
    }
    return files;
}

// The installed set of one kind dropped: the next update sequence brings it again.
void DropSet(const std::string& root, const std::string& kind,
             const InstalledFiles::Record& record) {
    if (kind == "abs") {
        // The whole folder: a damaged bundle may be a folder in its place.
        try {
            FileSteps::RemoveAll(QXLConst::GetABSDownloadFolder());
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    } else if (kind == "src") {
        if (auto folder = data::JoinInsideRoot(root, record.folder);
            folder && !record.folder.empty())
            FileSteps::RemoveAll(*folder);
        // Without a record the folder is the one the start-up library was told of.
        if (const std::string recorded = device::NativeStartup::RecordedFolder();
            record.folder.empty() && !recorded.empty() && data::IsInsideRoot(root, recorded))
            FileSteps::RemoveAll(recorded);
        // The start-up library goes back to the built-in scripts.
        Bootstrap::use_data_dir("", "");
    } else {
        for (const auto& f : record.files)
            if (!IsBak(f.path))
                if (auto p = data::JoinInsideRoot(root, f.path)) FileSteps::RemoveAll(*p);
        // Without a record the files are those the downloaded index lists: the tables are read
        // from the download root whichever index is in use.
        if (record.files.empty())
            for (const auto& p : IndexedFiles(root)) FileSteps::RemoveAll(p);
        // Without its index the held configuration is the built-in one, so it is fetched again.
        FileSteps::RemoveAll((fs::path(root) / VersionManager::Local_Index_Path).string());
    }
    FileSteps::RemoveAll(InstalledFiles::PathOf(root, kind));
}

// Whether downloaded files of the kind are in use: the table index, anything in the bundle
// folder, a script folder of the download root recorded with the start-up library.
bool HeldWithoutRecord(const std::string& root, const std::string& kind) {
    std::error_code ec;
    if (kind == "conf")
        return fs::exists(
            fs::symlink_status(fs::path(root) / VersionManager::Local_Index_Path, ec));
    if (kind == "abs") {
        try {
            const fs::path folder = QXLConst::GetABSDownloadFolder();
            return fs::exists(fs::symlink_status(folder, ec)) &&
                   (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec));
        } catch (const std::exception&) {
            return false;
        }
    }
    const std::string recorded = device::NativeStartup::RecordedFolder();
    return !recorded.empty() && data::IsInsideRoot(root, recorded);
}

}  // namespace

const InstalledFiles::File* InstalledFiles::Record::Find(const std::string& path) const {
    for (const auto& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

std::string InstalledFiles::PathOf(const std::string& root, const std::string& kind) {
    return (fs::path(root) / (".installed_" + kind + ".json")).string();
}

std::string InstalledFiles::Encode(const Record& record) {
    nlohmann::json files = nlohmann::json::array();
    for (const auto& f : record.files) {
        nlohmann::json file{{"path", f.path}, {"size", f.size}, {"mtime", f.mtime}};
        if (!f.md5.empty()) file["md5"] = f.md5;
        if (!f.content.empty()) file["content"] = f.content;
        if (f.damaged) file["damaged"] = true;
        files.push_back(std::move(file));
    }
    return nlohmann::json{{"version", record.version}, {"folder", record.folder}, {"files", files}}
        .dump();
}

std::optional<InstalledFiles::Record> InstalledFiles::Read(const std::string& root,
                                                           const std::string& kind) {
    const std::string path = PathOf(root, kind);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > Max_Record_Bytes)
        return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        const auto doc = nlohmann::json::parse(in);
        Record record;
        record.version = doc.at("version").get<std::string>();
        record.folder = doc.value("folder", std::string());
        for (const auto& f : doc.at("files")) {
            File file{f.at("path").get<std::string>(),
                      JsonInteger<int64_t>(f.at("size"), "size"),
                      f.value("md5", std::string()),
                      f.value("content", std::string()),
                      JsonInteger<int64_t>(f.at("mtime"), "mtime"),
                      f.value("damaged", false)};
            if (file.path.empty() || !data::JoinInsideRoot(root, file.path) || file.size < 0 ||
                (file.md5.empty() && file.content.empty()))
                return std::nullopt;
            record.files.push_back(std::move(file));
        }
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Size and modification time of `path` as it is now, recorded under `name`, without a digest.
InstalledFiles::File Stated(const std::string& path, const std::string& name) {
    const auto st = Stat(path);
    if (!st) throw IOException("Could not read '" + path + "'.");
    InstalledFiles::File file;
    file.path = name;
    file.size = static_cast<int64_t>(st->st_size);
    file.mtime = Nanos(*st);
    return file;
}

}  // namespace

InstalledFiles::File InstalledFiles::Describe(const std::string& path, const std::string& name) {
    auto file = Stated(path, name);
    file.content = utility::Digests::Content::GetFileHash(path);
    return file;
}

InstalledFiles::File InstalledFiles::Describe(const std::string& path, const std::string& name,
                                              std::span<const uint8_t> written) {
    auto file = Stated(path, name);
    file.content = utility::Digests::Content::Get(written);
    return file;
}

InstalledFiles::File InstalledFiles::DescribeWithMD5(const std::string& path,
                                                     const std::string& name, std::string md5) {
    auto file = Stated(path, name);
    file.md5 = std::move(md5);
    return file;
}

namespace {

// An MD5 in hex, of either case: the update lists write it in capitals, the digest here small.
bool SameHex(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The one rule for both checks: the content digest when the record holds one, else its MD5.
// `content` and `md5` take the digest of what is checked.
template <class Content, class Md5>
bool SameDigest(const InstalledFiles::File& file, Content content, Md5 md5) {
    if (!file.content.empty()) return content() == file.content;
    return !file.md5.empty() && SameHex(md5(), file.md5);
}

}  // namespace

bool InstalledFiles::File::Holds(std::span<const uint8_t> bytes) const {
    return SameDigest(
        *this, [bytes] { return utility::Digests::Content::Get(bytes); },
        [bytes] { return utility::Digests::Security::MD5::Get(bytes); });
}

bool InstalledFiles::Matches(const std::string& root, const File& file) {
    const auto path = data::JoinInsideRoot(root, file.path);
    if (!path) return false;
    const auto st = Stat(*path);
    if (!st || static_cast<int64_t>(st->st_size) != file.size) return false;
    if (Nanos(*st) == file.mtime) return true;
    try {
        return SameDigest(
            file, [&path] { return utility::Digests::Content::GetFileHash(*path); },
            [&path] { return utility::Digests::Security::MD5::GetFileHash(*path); });
    } catch (const std::exception&) {
        return false;
    }
}

bool InstalledFiles::Verify(const std::string& root, const File& file, std::string* upgraded) {
    const auto path = data::JoinInsideRoot(root, file.path);
    if (!path) return false;
    const auto st = Stat(*path);
    if (!st || static_cast<int64_t>(st->st_size) != file.size) return false;
    try {
        if (!file.content.empty())
            return utility::Digests::Content::GetFileHash(*path) == file.content;
        if (file.md5.empty()) return false;
        // Read once for both: the MD5 the record holds and the content digest that checks the
        // file faster at the next start.
        std::vector<uint8_t> bytes(static_cast<size_t>(file.size));
        std::ifstream in(*path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size())) ||
            in.peek() != std::ifstream::traits_type::eof())
            return false;
        if (!SameHex(utility::Digests::Security::MD5::Get(bytes), file.md5)) return false;
        if (upgraded) *upgraded = utility::Digests::Content::Get(bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

InstalledFiles::Check& InstalledFiles::StartCheck() {
    static Check check = Check::Digests;
    return check;
}

std::vector<std::string> InstalledFiles::CheckAtStart(const std::string& root, Check check) {
    std::vector<std::string> notes;
    std::error_code ec;
    std::vector<std::pair<std::string, Record>> held;  // the records that stand after the check
    for (const char* kind : Kinds) {
        const std::string recordPath = PathOf(root, kind);
        if (!fs::exists(fs::symlink_status(recordPath, ec))) {
            // Files that no record vouches for cannot be checked: they are fetched again.
            if (HeldWithoutRecord(root, kind)) {
                notes.push_back(std::string("the ") + kind +
                                " files have no install record; they are dropped");
                DropSet(root, kind, Record{});
            }
            continue;
        }
        auto record = Read(root, kind);
        if (!record) {
            // Without its record nothing says what the set should be: it is fetched again.
            notes.push_back(std::string("the ") + kind +
                            " record does not read; its files are dropped");
            DropSet(root, kind, Record{});
            continue;
        }
        std::vector<std::string> damaged;
        Record kept = *record;
        kept.files.clear();
        bool touched = false;
        for (const auto& f : record->files) {
            std::string upgraded;
            const bool good =
                check == Check::Digests ? Verify(root, f, &upgraded) : Matches(root, f);
            if (f.damaged || !good) {
                // A file found damaged when it was read was logged then.
                if (!f.damaged)
                    notes.push_back("damaged download " + f.path + " (" + kind + " " +
                                    record->version + ")");
                if (IsBak(f.path)) {
                    // Only a patch base: the next update takes the whole pack.
                    if (auto p = data::JoinInsideRoot(root, f.path)) FileSteps::RemoveAll(*p);
                    touched = true;
                } else {
                    damaged.push_back(f.path);
                }
                continue;
            }
            File now = f;
            if (!upgraded.empty()) {
                now.content = std::move(upgraded);
                touched = true;
            }
            if (const auto st = Stat(*data::JoinInsideRoot(root, f.path));
                st && Nanos(*st) != f.mtime) {
                now.mtime = Nanos(*st);
                touched = true;
            }
            kept.files.push_back(std::move(now));
        }
        if (!damaged.empty()) {
            DropSet(root, kind, *record);
            notes.push_back(std::string("dropped the ") + kind + " set " + record->version +
                            "; the update brings it again");
            continue;
        }
        if (touched) {
            try {
                WriteRecord(root, kind, kept);
            } catch (const std::exception& e) {
                XLogger::LogException(e);
            }
        }
        held.emplace_back(kind, std::move(kept));
    }
    // Packs in Bak/ of versions already passed (left by an install that stopped before it removed
    // them, in a build that did not remove them with its journal): no record names them and no
    // download resumes them, as a download is always of a version ahead of the one held.
    {
        std::vector<fs::path> stale;
        const auto passed = [](const std::string& version, const Record& record) {
            if (record.version.empty()) return false;
            try {
                return AppVersion::Compare(version, record.version) <= 0;
            } catch (const std::exception&) {
                return false;
            }
        };
        for (const auto& e : fs::directory_iterator(fs::path(root) / "Bak", ec)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() != ".zip") continue;
            const std::string stem = e.path().stem().string();
            for (const auto& [kind, record] : held) {
                const std::string prefix = kind + "_";
                if (stem.rfind(prefix, 0) != 0) continue;
                std::string version = stem.substr(prefix.size());
                // A patch names the version it leads to last.
                if (const auto at = version.rfind('@'); at != std::string::npos)
                    version = version.substr(at + 1);
                if (record.Find("Bak/" + name)) continue;
                if (passed(version, record)) stale.push_back(e.path());
            }
        }
        for (const auto& p : stale) {
            FileSteps::RemoveAll(p.string(), false);
            notes.push_back("removed " + p.lexically_relative(root).generic_string() +
                            ", a pack of a version already held");
        }
    }
    // A bundle version file that does not read says nothing about the bundles beside it.
    try {
        const std::string version = QXLConst::GetAssetBundleDownloadVersion();
        const std::string file = QXLConst::GetABSDownloadPath4(QXLConst::ABS_Version_File);
        if (fs::exists(fs::symlink_status(file, ec))) {
            bool good = !version.empty();
            try {
                if (good) AppVersion::Parse(version);
            } catch (const std::exception&) {
                good = false;
            }
            if (!good) {
                notes.push_back(
                    "the bundle version file does not read; the downloaded bundles "
                    "are dropped");
                DropSet(root, "abs", Record{});
            }
        }
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    for (const auto& n : notes) NoteDownloads(n);
    return notes;
}

namespace {

struct Reported {
    struct Line {
        std::string text;
        bool onConsole = false;  // written to the engine's console already
    };
    std::mutex mutex;
    std::set<std::string> paths;  // reported by this process
    std::vector<Line> pending;    // lines that found no logger
};

Reported& reported() {
    static Reported r;
    static StaticResetRegistration reset([] {
        std::lock_guard lock(r.mutex);
        r.paths.clear();
        r.pending.clear();
    });
    return r;
}

}  // namespace

// The user sees the repair on the engine's console, once: written there at once unless the
// console subscriber stands (which forwards the logged line); the logger's subscribers get it
// when one stands.
void NoteDownloads(const std::string& line) {
    const std::string text = "Downloads: " + line;
    const bool onConsole = !XEngineLogger::IsRegistered();
    if (onConsole) console::Write(LogLevel::Warning, XLogger::FormatWithTime(text));
    console::Show(LogLevel::Warning, text);
    {
        auto& r = reported();
        std::lock_guard lock(r.mutex);
        r.pending.push_back({line, onConsole});
    }
    FlushDownloadNotes();
}

void FlushDownloadNotes() {
    std::vector<Reported::Line> lines;
    {
        auto& r = reported();
        std::lock_guard lock(r.mutex);
        if (XLogger::IsDisable()) return;
        lines.swap(r.pending);
    }
    for (const auto& line : lines) {
        // The console subscriber, come since, would write it there a second time.
        if (line.onConsole && XEngineLogger::IsRegistered()) continue;
        XLogger::LogWarning("Downloads: " + line.text);
    }
}

bool InstalledFiles::ReportUnreadable(const std::string& root, const std::string& path) {
    try {
        const std::string name = fs::path(path).lexically_relative(root).generic_string();
        if (name.empty() || !data::JoinInsideRoot(root, name)) return false;
        {
            auto& r = reported();
            std::lock_guard lock(r.mutex);
            if (!r.paths.insert(name).second) return false;
        }
        for (const char* kind : Kinds) {
            auto record = Read(root, kind);
            if (!record) continue;
            auto it = std::find_if(record->files.begin(), record->files.end(),
                                   [&name](const File& f) { return f.path == name; });
            if (it == record->files.end()) continue;
            // The read's failure is the reason to take the digest, whatever the file's time says.
            File unstamped = *it;
            unstamped.mtime = -1;
            if (Matches(root, unstamped)) {
                NoteDownloads(name + " does not read, but it is the file the " + kind + " " +
                              record->version + " install wrote");
                return false;
            }
            NoteDownloads("damaged download " + name + " (" + kind + " " + record->version + ")");
            it->damaged = true;
            WriteRecord(root, kind, *record);
            return true;
        }
        NoteDownloads(name + " does not read, and no install record vouches for it");
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    return false;
}

bool ReportUnreadableDownload(const std::string& path) {
    std::string root;
    try {
        root = QXLConst::DownloadRootPath();
    } catch (const std::exception&) {
        return false;  // no downloads at all
    }
    return InstalledFiles::ReportUnreadable(root, path);
}

void RepairDownloadsAtStart(InstalledFiles::Check check) {
    std::string root;
    try {
        root = QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return;
    }
    // The readers below the update (the language database) tell of damage through the data
    // layer.
    data::SetUnreadableDownloadHandler(
        [](const std::string& path) { ReportUnreadableDownload(path); });
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (const auto& line : InstallJournal::Recover(root)) NoteDownloads(line);
    // The start-up library's folder: a file in its place is set aside so the record can be
    // written again; a half-written record is dropped.
    const fs::path bootstrap = fs::path(engine::Application::persistentDataPath()) / "bootstrap";
    if (fs::exists(fs::symlink_status(bootstrap, ec)) && !fs::is_directory(bootstrap, ec)) {
        fs::rename(bootstrap, bootstrap.string() + ".bad", ec);
        NoteDownloads("set aside " + bootstrap.string() + " (not a folder)");
    }
    fs::remove_all(bootstrap / "data_dir.tmp", ec);
    if (const auto record = bootstrap / "data_dir";
        fs::exists(fs::symlink_status(record, ec)) && !fs::is_regular_file(record, ec)) {
        fs::remove_all(record, ec);
        NoteDownloads("dropped " + record.string() + " (not a file)");
    }
    InstalledFiles::CheckAtStart(root, check);
}

}  // namespace qx
