/*
 * Keeps named text values in one JSON file in the user data folder and holds no copy in memory
 * between calls. A lookup loads the whole file into a map; a change loads it, alters the map and
 * writes the whole map back, while Clear just removes the file. The mutex has to cover load and
 * save together, or two threads could each write back a map that lacks the other's change. A file
 * that opens but fails a check is moved aside and counts as an empty store.
 */
#include "device/CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/Exception.h"
#include "base/OwnedPaths.h"
#include "base/ReplaceFile.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::string, std::less<>>;

std::mutex& sync() {
    static std::mutex m;
    return m;
}

fs::path filePath() {
    return fs::path(engine::Application::persistentDataPath()) / "credentials.json";
}

// Closes the descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string errorText() { return std::strerror(errno); }

// The most the file may hold: a few account values need far less.
constexpr size_t kFileLimit = 1 << 20;

// What cannot be read as the store is set aside as credentials.json.bad; the store starts empty.
Entries setAside(const fs::path& path, const std::string& why) {
    // The result is an empty map whether or not the move worked, so load can end with this call
    // and the caller goes on as with a new store.
    std::string failed;
    if (qx::SetAside(path.string(), &failed))
        engine::Debug::LogWarning("Credential store: " + path.string() + " " + why +
                                  "; set aside, starting empty");
    else
        engine::Debug::LogWarning("Credential store: " + path.string() + " " + why +
                                  "; it could not be set aside (" + failed + "), starting empty");
    return {};
}

// The caller holds the mutex. A file that does not exist yet is the normal first start and gives
// an empty map without a warning.
Entries load() {
    const fs::path path = filePath();
    // Not blocking: a FIFO in the file's place is not waited on.
    Fd f{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        // A link is not followed; the next write replaces it.
        if (errno != ENOENT)
            engine::Debug::LogWarning("Credential store: cannot open " + path.string() + ": " +
                                      errorText());
        return {};
    }
    // Asking the open descriptor, not the path, makes these checks hold for the very file that is
    // read below, even if the name is given to another file meanwhile.
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return setAside(path, std::string("cannot be looked at (") + errorText() + ")");
    if (!S_ISREG(st.st_mode))
        return setAside(path, S_ISDIR(st.st_mode) ? "is a folder" : "is not a plain file");
    if (static_cast<unsigned long long>(st.st_size) > kFileLimit)
        return setAside(path, "is larger than " + std::to_string(kFileLimit) + " bytes");
    // The mask 077 covers the group and other bits: mode 0644 leaves 044 and is narrowed, 0600
    // leaves 0 and passes.
    if ((st.st_mode & 077) != 0) {
        engine::Debug::LogWarning("Credential store: " + path.string() +
                                  " was open to other users; narrowed to the owner");
        ::fchmod(f.fd, S_IRUSR | S_IWUSR);
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    // The size is watched again because the file can grow after fstat. The loop ends at most one
    // buffer past the limit, which the check below it then catches.
    while (text.size() <= kFileLimit && (n = ::read(f.fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return setAside(path, std::string("cannot be read (") + errorText() + ")");
        text.append(buffer, static_cast<size_t>(n));
    }
    if (text.size() > kFileLimit)
        return setAside(path, "is larger than " + std::to_string(kFileLimit) + " bytes");
    Entries entries;
    try {
        // A value that is not a string throws in get, so {"a":"x","b":5} sets the whole file aside
        // and does not yield "a" alone.
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items()) entries[k] = v.get<std::string>();
    } catch (const std::exception&) {
        return setAside(path, "could not be read");
    }
    return entries;
}

void save(const Entries& entries) {
    const fs::path path = filePath();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : entries) j[k] = v;
    // Private from its first byte, then moved over the old file in one step; a write that fails
    // (a full disk) leaves the old file as it was.
    std::vector<std::string> notes;
    try {
        qx::ReplaceFile(path.string(), j.dump(), {.ownerOnly = true}, &notes);
    } catch (const std::exception& e) {
        for (const auto& note : notes) engine::Debug::LogWarning("Credential store: " + note);
        throw qx::IOException(std::string("Credential store: ") + e.what() +
                              "; the stored entries are kept as they were");
    }
    for (const auto& note : notes) engine::Debug::LogWarning("Credential store: " + note);
}

}  // namespace

std::optional<std::string> CredentialStore::Get(std::string_view key) {
    std::lock_guard lock(sync());
    auto entries = load();
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
}

void CredentialStore::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(sync());
    auto entries = load();
    entries[std::string(key)] = std::string(value);
    save(entries);
}

void CredentialStore::Remove(std::string_view key) {
    std::lock_guard lock(sync());
    auto entries = load();
    auto it = entries.find(key);
    // An unknown key ends here without rewriting the file. For a known one, save can throw just as
    // it does in Set.
    if (it == entries.end()) return;
    entries.erase(it);
    save(entries);
}

// Takes no lock of its own: Get locks, and one thread must not lock a std::mutex twice. A key
// stored with an empty value counts as present.
bool CredentialStore::Has(std::string_view key) { return Get(key).has_value(); }

void CredentialStore::Clear() {
    std::lock_guard lock(sync());
    std::error_code ec;
    fs::remove(filePath(), ec);
}

std::string CredentialStore::FilePath() { return filePath().string(); }

}  // namespace device
