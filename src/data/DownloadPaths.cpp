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

bool IsInsideRoot(const std::string& root, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto p = real.begin();
    for (auto r = realRoot.begin(); r != realRoot.end(); ++r, ++p)
        if (p == real.end() || *p != *r) return false;
    return true;
}

}  // namespace qx::data
