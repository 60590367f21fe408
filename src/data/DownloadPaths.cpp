#include "data/DownloadPaths.h"

#include <filesystem>

namespace qx::data {

std::optional<std::string> JoinInsideRoot(std::string_view root, std::string_view relative) {
    namespace fs = std::filesystem;
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return std::nullopt;
    const auto first = *normal.begin();
    if (first == "..") return std::nullopt;
    std::string joined(root);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    return joined + normal.generic_string();
}

}  // namespace qx::data
