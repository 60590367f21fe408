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

#include "base/Exception.h"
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

Entries load() {
    const fs::path path = filePath();
    Fd f{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno != ENOENT)
            engine::Debug::LogWarning("Credential store: cannot open " + path.string() + ": " +
                                      errorText());
        return {};
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        engine::Debug::LogWarning("Credential store: " + path.string() + " is not a plain file");
        return {};
    }
    if ((st.st_mode & 077) != 0) {
        engine::Debug::LogWarning("Credential store: " + path.string() +
                                  " was open to other users; narrowed to the owner");
        ::fchmod(f.fd, S_IRUSR | S_IWUSR);
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(f.fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    Entries entries;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items()) entries[k] = v.get<std::string>();
    } catch (const std::exception&) {
        std::error_code ec;
        fs::rename(path, fs::path(path.string() + ".bad"), ec);
        engine::Debug::LogWarning("Credential store: " + path.string() +
                                  " could not be read; set aside, starting empty");
        return {};
    }
    return entries;
}

void writeAll(int fd, const std::string& text, const fs::path& where) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw qx::IOException("Credential store: cannot write " + where.string() + ": " +
                                  errorText());
        }
        done += static_cast<size_t>(n);
    }
}

void save(const Entries& entries) {
    const fs::path path = filePath();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : entries) j[k] = v;
    const std::string text = j.dump();

    // Made private from its first byte, then moved over the old file in one step.
    const fs::path temp = path.string() + ".tmp";
    ::unlink(temp.c_str());
    Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                S_IRUSR | S_IWUSR)};
    if (f.fd < 0)
        throw qx::IOException("Credential store: cannot create " + temp.string() + ": " +
                              errorText());
    ::fchmod(f.fd, S_IRUSR | S_IWUSR);  // the umask may have taken the owner's bits
    writeAll(f.fd, text, temp);
    if (::fsync(f.fd) != 0) {
        ::unlink(temp.c_str());
        throw qx::IOException("Credential store: cannot flush " + temp.string() + ": " +
                              errorText());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = errorText();
        ::unlink(temp.c_str());
        throw qx::IOException("Credential store: cannot replace " + path.string() + ": " + why);
    }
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
    if (it == entries.end()) return;
    entries.erase(it);
    save(entries);
}

bool CredentialStore::Has(std::string_view key) { return Get(key).has_value(); }

void CredentialStore::Clear() {
    std::lock_guard lock(sync());
    std::error_code ec;
    fs::remove(filePath(), ec);
}

std::string CredentialStore::FilePath() { return filePath().string(); }

}  // namespace device
