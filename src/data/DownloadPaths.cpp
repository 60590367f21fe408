/*
 * Turns relative names into paths under a root and checks where a path really leads.
 * JoinInsideRoot works on the text alone, while IsInsideRoot asks the file system and follows
 * links. Separately, one process-wide handler, guarded by a mutex, receives reports of unreadable
 * files.
 */
#include "data/DownloadPaths.h"

#include <filesystem>
#include <mutex>

namespace qx::data {

std::optional<std::string> JoinInsideRoot(std::string_view root, std::string_view relative) {
    namespace fs = std::filesystem;
    // A NUL would end the name early for system calls that take C strings, so the path opened
    // would differ from the one checked.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return std::nullopt;
    // Normalizing moves any remaining ".." to the front, so the first part decides: "a/../b"
    // becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    const auto first = *normal.begin();
    if (first == "..") return std::nullopt;
    std::string joined(root);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    return joined + normal.generic_string();
}

bool IsInsideRoot(const std::string& root, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist yet.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto p = real.begin();
    // Compares whole components, so "/data/rootX" is not inside "/data/root", as a plain prefix
    // test would claim. The root itself counts as inside.
    for (auto r = realRoot.begin(); r != realRoot.end(); ++r, ++p)
        if (p == real.end() || *p != *r) return false;
    return true;
}

namespace {

struct Unreadable {
    std::mutex mutex;
    std::function<void(const std::string&)> handler;
};

Unreadable& unreadable() {
    static Unreadable u;
    return u;
}

}  // namespace

void SetUnreadableDownloadHandler(std::function<void(const std::string& path)> handler) {
    auto& u = unreadable();
    std::lock_guard lock(u.mutex);
    u.handler = std::move(handler);
}

void ReportUnreadableDownload(const std::string& path) {
    std::function<void(const std::string&)> handler;
    {
        auto& u = unreadable();
        std::lock_guard lock(u.mutex);
        // Copied under the lock but called after it is released, so a handler may install another
        // one without deadlocking on the mutex.
        handler = u.handler;
    }
    if (handler) handler(path);
}

}  // namespace qx::data
