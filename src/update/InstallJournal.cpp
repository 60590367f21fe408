#include "update/InstallJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/Exception.h"
#include "data/DownloadPaths.h"
#include "device/NativeStartup.h"
#include "framework/XLogger.h"
#include "update/Bootstrap.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

std::atomic<int64_t>& Steps() {
    static std::atomic<int64_t> steps{0};
    return steps;
}

int64_t KillAt() {
    static const int64_t at = [] {
        const char* text = std::getenv(FileSteps::Kill_Variable);
        if (!text || !*text) return int64_t{-1};
        char* end = nullptr;
        const long long n = std::strtoll(text, &end, 10);
        return (end && *end == '\0' && n > 0) ? static_cast<int64_t>(n) : int64_t{-1};
    }();
    return at;
}

// With the count file given, the steps of earlier processes (the one a restart replaced) count
// too, so the fault point reaches the installs of a restarted start.
const char* CountFile() {
    static const char* path = [] {
        const char* text = std::getenv(FileSteps::Count_Variable);
        return (text && *text) ? text : nullptr;
    }();
    return path;
}

int64_t ReadCount(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return n > 0 ? std::strtoll(text, nullptr, 10) : 0;
}

void WriteCount(const char* path, int64_t n) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = std::to_string(n);
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// The journal is ours, but it is read back as outside input: bounded, and every path inside
// the root.
constexpr std::uintmax_t Max_Journal_Bytes = 4u << 20;

const char* const Kinds[] = {"conf", "abs", "src"};

std::string Inside(const std::string& root, const std::string& relative) {
    auto joined = data::JoinInsideRoot(root, relative);
    if (!joined || relative.empty())
        throw FormatException("The install journal names a path outside the root: " + relative);
    return *joined;
}

}  // namespace

void FileSteps::Step(const std::string& what) {
    int64_t n = ++Steps();
    if (const char* file = CountFile()) {
        // Read at the first step: what the earlier processes took.
        static const int64_t before = ReadCount(file);
        n += before;
        WriteCount(file, n);
    }
    if (n == KillAt()) {
        XLogger::LogWarning("Stopping at file step " + std::to_string(n) + ": " + what);
        std::raise(SIGKILL);
    }
}

int64_t FileSteps::Count() { return Steps().load(); }

namespace {

// Writes the bytes; answers the open descriptor (the caller flushes and closes it).
int WriteBytes(const std::string& path, const void* data, size_t size) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw IOException("Could not write '" + path + "': " + std::strerror(errno));
    const auto* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            throw IOException("Could not write '" + path + "': " + std::strerror(err));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return fd;
}

}  // namespace

void FileSteps::WriteFileUnsynced(const std::string& path, const void* data, size_t size) {
    Step("write " + path);
    const int fd = WriteBytes(path, data, size);
    // The disk starts on it while the caller prepares the next file; SyncFiles waits for it.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0)
        throw IOException("Could not write '" + path + "': " + std::strerror(errno));
}

namespace {

// Files open at once while a batch is flushed.
constexpr size_t Flush_Batch = 256;

// `lenient`: a file that cannot be opened or flushed is passed over (a tree another writer left).
void SyncBatch(const std::string* paths, size_t n, bool lenient) {
    std::vector<int> fds;
    fds.reserve(n);
    const auto closeAll = [&fds] {
        for (int fd : fds) ::close(fd);
    };
    for (size_t i = 0; i < n; ++i) {
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && lenient) continue;
        if (fd < 0) {
            const int err = errno;
            closeAll();
            throw IOException("Could not flush '" + paths[i] + "': " + std::strerror(err));
        }
        fds.push_back(fd);
        // Starts the writing out; the blocks of every file are then in the commit the first
        // fsync below makes, and the later ones find their data committed already.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        if (::fsync(fds[i]) != 0 && !lenient) {
            const int err = errno;
            closeAll();
            throw IOException("Could not flush '" + paths[i] + "': " + std::strerror(err));
        }
    }
    closeAll();
}

}  // namespace

void FileSteps::SyncFiles(const std::vector<std::string>& paths) {
    for (size_t at = 0; at < paths.size(); at += Flush_Batch)
        SyncBatch(paths.data() + at, std::min(Flush_Batch, paths.size() - at), false);
}

void FileSteps::WriteFile(const std::string& path, const void* data, size_t size) {
    Step("write " + path);
    const int fd = WriteBytes(path, data, size);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 || !synced)
        throw IOException("Could not write '" + path + "': " + std::strerror(err));
}

void FileSteps::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void FileSteps::SyncTree(const std::string& folder) {
    std::vector<std::string> files, folders;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec))
            folders.push_back(it->path().string());
        else if (it->is_regular_file(ec))
            files.push_back(it->path().string());
    }
    for (size_t at = 0; at < files.size(); at += Flush_Batch)
        SyncBatch(files.data() + at, std::min(Flush_Batch, files.size() - at), true);
    for (const auto& f : folders) SyncFolder(f);
    SyncFolder(folder);
}

bool FileSteps::Rename(const std::string& from, const std::string& to, std::string* error,
                       bool syncFolder) {
    Step("rename " + from + " -> " + to);
    // The target's folder is made only when it is missing: most moves go to folders that stand.
    int rc = ::rename(from.c_str(), to.c_str());
    if (rc != 0 && errno == ENOENT) {
        std::error_code ec;
        if (fs::create_directories(fs::path(to).parent_path(), ec))
            rc = ::rename(from.c_str(), to.c_str());
        else
            errno = ENOENT;
    }
    if (rc != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (syncFolder) SyncFolder(fs::path(to).parent_path().string());
    return true;
}

void FileSteps::RemoveAll(const std::string& path, bool syncFolder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    Step("remove " + path);
    fs::remove_all(path, ec);
    if (syncFolder) SyncFolder(fs::path(path).parent_path().string());
}

std::string InstallJournal::PathOf(const std::string& root, const std::string& kind) {
    return (fs::path(root) / (".journal_" + kind + ".json")).string();
}

std::string InstallJournal::AsidePath(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".part")).string();
}

bool InstallJournal::Apply(const std::string& root) const {
    bool all = true;
    // The folders of the moves before the marker are flushed together, before the marker moves.
    std::vector<std::string> folders;
    const auto rename = [&folders, this](const Move& m, const std::string& from,
                                         const std::string& to, std::string* why) {
        const bool marker = &m == &moves.back();
        if (marker) {
            for (const auto& f : folders) FileSteps::SyncFolder(f);
            folders.clear();
        }
        if (!FileSteps::Rename(from, to, why, marker)) return false;
        const auto folder = fs::path(to).parent_path().string();
        if (!marker && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
        return true;
    };
    for (const auto& m : moves) {
        const std::string staged = Inside(root, m.staged), target = Inside(root, m.target);
        std::error_code ec;
        const auto stagedStatus = fs::symlink_status(staged, ec);
        if (!fs::exists(stagedStatus)) continue;  // moved already
        // A folder replaces a folder, and a folder where a file belongs is in the way: the old
        // one goes first (again, after a stop in between).
        const bool folder = fs::is_symlink(stagedStatus) ? fs::is_directory(staged, ec)
                                                         : fs::is_directory(stagedStatus);
        const auto targetStatus = fs::symlink_status(target, ec);
        if (folder ? fs::exists(targetStatus) : fs::is_directory(targetStatus))
            FileSteps::RemoveAll(target);
        std::string why;
        if (rename(m, staged, target, &why)) continue;
        XLogger::LogError("Could not replace '" + target + "': " + why);
        if (m.fallback && rename(m, staged, target + ".1", &why)) continue;
        all = false;
    }
    for (const auto& f : folders) FileSteps::SyncFolder(f);  // the marker had moved already
    return all;
}

bool InstallJournal::Commit(const std::string& root,
                            const std::vector<std::string>& unflushed) const {
    nlohmann::json moved = nlohmann::json::array();
    for (const auto& m : moves)
        moved.push_back({{"staged", m.staged}, {"target", m.target}, {"fallback", m.fallback}});
    const nlohmann::json doc = {{"kind", kind},   {"version", version}, {"staging", staging},
                                {"moves", moved}, {"dataDir", dataDir}, {"removals", removals}};
    const std::string text = doc.dump();
    const std::string path = PathOf(root, kind);
    const std::string stagingPath = Inside(root, staging);
    // One flush for everything the journal names and the journal itself; its rename then makes
    // it count, so a stop before that leaves only staging (removed at the next start).
    try {
        FileSteps::WriteFileUnsynced(path + ".tmp", text.data(), text.size());
        std::vector<std::string> files = unflushed;
        files.push_back(path + ".tmp");
        FileSteps::SyncFiles(files);
        std::vector<std::string> folders;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(stagingPath, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) folders.push_back(it->path().string());
        folders.push_back(stagingPath);
        // The root itself is flushed with the journal's rename below.
        const auto parent = fs::path(stagingPath).parent_path();
        if (!fs::equivalent(parent, root, ec)) folders.push_back(parent.string());
        for (const auto& f : folders) FileSteps::SyncFolder(f);
        std::string why;
        if (!FileSteps::Rename(path + ".tmp", path, &why))
            throw IOException("Could not write the install journal '" + path + "': " + why);
    } catch (...) {
        // Nothing live was touched: the install is as if it never began.
        FileSteps::RemoveAll(path + ".tmp");
        FileSteps::RemoveAll(stagingPath);
        throw;
    }
    return Finish(root);
}

bool InstallJournal::Finish(const std::string& root) const {
    if (!Apply(root)) {
        // Left for the next start, which tries the moves again.
        XLogger::LogError("The " + kind + " install of " + version + " is not finished.");
        return false;
    }
    bool recordedDir = true;
    if (!dataDir.empty()) {
        recordedDir = Bootstrap::use_data_dir(Inside(root, dataDir), "").has_value();
        if (!recordedDir)
            XLogger::LogError("The native start-up library did not record " + dataDir);
    }
    for (const auto& r : removals) FileSteps::RemoveAll(Inside(root, r), false);
    // The marker is durable already; a journal or staging that comes back after a stop is
    // finished again (every move done) and removed at the next start.
    FileSteps::RemoveAll(PathOf(root, kind), false);
    FileSteps::RemoveAll(Inside(root, staging), false);
    return recordedDir;
}

std::vector<std::string> InstallJournal::Recover(const std::string& root) {
    std::vector<std::string> done;
    std::error_code ec;
    for (const char* kind : Kinds) {
        const std::string path = PathOf(root, kind);
        FileSteps::RemoveAll(path + ".tmp");
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        InstallJournal journal;
        try {
            if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > Max_Journal_Bytes)
                throw FormatException("not a journal file");
            std::ifstream in(path, std::ios::binary);
            const auto doc = nlohmann::json::parse(in);
            journal.kind = doc.at("kind").get<std::string>();
            journal.version = doc.at("version").get<std::string>();
            journal.staging = doc.at("staging").get<std::string>();
            journal.dataDir = doc.value("dataDir", std::string());
            if (const auto r = doc.find("removals"); r != doc.end())
                for (const auto& path : *r) journal.removals.push_back(path.get<std::string>());
            for (const auto& m : doc.at("moves"))
                journal.moves.push_back({m.at("staged").get<std::string>(),
                                         m.at("target").get<std::string>(),
                                         m.value("fallback", false)});
            if (journal.kind != kind) throw FormatException("journal of another kind");
            // Every path it names, before any is touched: one outside the root makes the whole
            // journal damaged, set aside once, not refused again at every start.
            Inside(root, journal.staging);
            if (!journal.dataDir.empty()) Inside(root, journal.dataDir);
            for (const auto& r : journal.removals) Inside(root, r);
            for (const auto& m : journal.moves) {
                Inside(root, m.staged);
                Inside(root, m.target);
            }
        } catch (const std::exception& e) {
            // Written by one rename, so a journal that does not read was damaged afterwards; the
            // files it named are checked against their records like any other.
            FileSteps::RemoveAll(path);
            done.push_back(std::string("set aside a damaged ") + kind + " install journal (" +
                           e.what() + ")");
            continue;
        }
        try {
            // The journal's rename may not have reached the disk before the stop.
            FileSteps::SyncFolder(root);
            journal.Finish(root);
            done.push_back(std::string("finished the ") + kind + " install of " + journal.version);
        } catch (const std::exception& e) {
            done.push_back(std::string("could not finish the ") + kind + " install: " + e.what());
        }
    }
    // Staging without a journal: the install stopped before anything live was touched.
    const fs::path base(root);
    std::vector<fs::path> leftovers = {base / ".conf_unpack", base / ".abs_unpack"};
    for (const char* kind : Kinds) {
        leftovers.push_back(base / (std::string(".installed_") + kind + ".json.staged"));
        leftovers.push_back(base / (std::string(".installed_") + kind + ".json.tmp"));
    }
    for (const auto& e : fs::directory_iterator(base / "src", ec)) {
        if (e.path().extension() == ".unpack") leftovers.push_back(e.path());
    }
    for (const auto& leftover : leftovers) {
        if (!fs::exists(fs::symlink_status(leftover, ec))) continue;
        FileSteps::RemoveAll(leftover.string());
        done.push_back("removed the unfinished staging " +
                       leftover.lexically_relative(base).string());
    }
    // A pack written beside its place and stopped before its rename (a patched pack): no record
    // names it and no download resumes it.
    for (const char* folder : {"Bak", "app"}) {
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(base / folder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 6 && name[0] == '.' && e.path().extension() == ".part")
                aside.push_back(e.path());
        }
        for (const auto& leftover : aside) {
            FileSteps::RemoveAll(leftover.string(), false);
            done.push_back("removed the unfinished file " +
                           leftover.lexically_relative(base).generic_string());
        }
    }
    return done;
}

}  // namespace qx
