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
    const int64_t n = ++Steps();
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
    if (::close(fd) != 0)
        throw IOException("Could not write '" + path + "': " + std::strerror(errno));
}

void FileSteps::SyncFiles(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw IOException("Could not flush '" + path + "': " + std::strerror(errno));
        const bool synced = ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!synced) throw IOException("Could not flush '" + path + "': " + std::strerror(err));
    }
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
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) {
            SyncFolder(it->path().string());
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    SyncFolder(folder);
}

bool FileSteps::Rename(const std::string& from, const std::string& to, std::string* error,
                       bool syncFolder) {
    Step("rename " + from + " -> " + to);
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (syncFolder) SyncFolder(fs::path(to).parent_path().string());
    return true;
}

void FileSteps::RemoveAll(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    Step("remove " + path);
    fs::remove_all(path, ec);
    SyncFolder(fs::path(path).parent_path().string());
}

std::string InstallJournal::PathOf(const std::string& root, const std::string& kind) {
    return (fs::path(root) / (".journal_" + kind + ".json")).string();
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
        if (!fs::exists(fs::symlink_status(staged, ec))) continue;  // moved already
        // A folder replaces a folder, and a folder where a file belongs is in the way: the old
        // one goes first (again, after a stop in between).
        if ((fs::is_directory(staged, ec) && fs::exists(fs::symlink_status(target, ec))) ||
            (!fs::is_directory(staged, ec) && fs::is_directory(fs::symlink_status(target, ec))))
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

bool InstallJournal::Commit(const std::string& root) const {
    nlohmann::json moved = nlohmann::json::array();
    for (const auto& m : moves)
        moved.push_back({{"staged", m.staged}, {"target", m.target}, {"fallback", m.fallback}});
    const nlohmann::json doc = {{"kind", kind},
                                {"version", version},
                                {"staging", staging},
                                {"moves", moved},
                                {"dataDir", dataDir}};
    const std::string text = doc.dump();
    const std::string path = PathOf(root, kind);
    FileSteps::SyncTree(Inside(root, staging));
    FileSteps::WriteFile(path + ".tmp", text.data(), text.size());
    std::string why;
    if (!FileSteps::Rename(path + ".tmp", path, &why))
        throw IOException("Could not write the install journal '" + path + "': " + why);
    if (!Apply(root)) {
        // Left for the next start, which tries the moves again.
        XLogger::LogError("The " + kind + " install of " + version + " is not finished.");
        return false;
    }
    bool recordedDir = true;
    if (!dataDir.empty()) {
        const auto* library = device::NativeLibrary::Load("bootstrap");
        auto useDataDir = library ? reinterpret_cast<device::NativeStartup::UseDataDirFn>(
                                        library->Symbol("use_data_dir"))
                                  : nullptr;
        char* recorded = useDataDir ? useDataDir(Inside(root, dataDir).c_str(), "") : nullptr;
        if (!recorded) XLogger::LogError("The native start-up library did not record " + dataDir);
        recordedDir = recorded != nullptr;
        std::free(recorded);
    }
    FileSteps::RemoveAll(path);
    FileSteps::RemoveAll(Inside(root, staging));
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
            for (const auto& m : doc.at("moves"))
                journal.moves.push_back({m.at("staged").get<std::string>(),
                                         m.at("target").get<std::string>(),
                                         m.value("fallback", false)});
            if (journal.kind != kind) throw FormatException("journal of another kind");
            Inside(root, journal.staging);
        } catch (const std::exception& e) {
            // Written by one rename, so a journal that does not read was damaged afterwards; the
            // files it named are checked against their records like any other.
            FileSteps::RemoveAll(path);
            done.push_back(std::string("set aside a damaged ") + kind + " install journal (" +
                           e.what() + ")");
            continue;
        }
        try {
            journal.Commit(root);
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
    return done;
}

}  // namespace qx
