#include "app/OrvRuntimeUtils.h"

#include <filesystem>
#include <vector>

#include "base/Exception.h"

namespace qx {

void OrvRuntimeUtils::ClearDirectory(const std::string& folderPath) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(folderPath).lexically_normal();
    if (folderPath.empty() || folder == folder.root_path())
        throw ArgumentException("Refusing to clear an empty path or a file-system root.",
                                "folderPath");
    if (!fs::is_directory(folder)) return;
    // Collected first: removing while iterating would skip entries. Links to folders are not
    // followed, so nothing outside the folder is touched.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code ec;
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) files.push_back(entry.path());
    }
    for (const auto& file : files) fs::remove(file);
}

}  // namespace qx
