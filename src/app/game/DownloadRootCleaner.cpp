/*
 * Empties and removes one folder tree: paths are checked, files collected, then deleted, and
 * errors are passed over.
 */
#include "app/game/DownloadRootCleaner.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace qx {

namespace fs = std::filesystem;

bool DeleteDownloadRoot(const std::string& root) {
    // Normalised before the check, so "/data/.." becomes "/" and is refused.
    const fs::path folder = fs::path(root).lexically_normal();
    if (root.empty() || !folder.is_absolute() || folder.relative_path().empty()) return false;
    std::error_code ec;
    std::vector<fs::path> files;
    // Collected first: removing while iterating would skip entries.
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        // is_directory follows links, so a link to a folder needs the second test to be listed.
        if (!it->is_directory(kind) || it->is_symlink(kind)) files.push_back(it->path());
    }
    for (const auto& file : files) {
        std::error_code skip;
        fs::remove(file, skip);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return true;
}

}  // namespace qx
