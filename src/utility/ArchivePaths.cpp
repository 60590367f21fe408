#include "utility/ArchivePaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/Exception.h"
#include "utility/QXUtility.h"

namespace fs = std::filesystem;

namespace qx::utility::paths {

namespace {

std::string Collapse(std::string p) {
    for (int pass = 0; pass < 2; ++pass) {
        std::string out;
        out.reserve(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] == '/' && i + 1 < p.size() && p[i + 1] == '/') {
                out += '/';
                ++i;
            } else {
                out += p[i];
            }
        }
        p = std::move(out);
    }
    return p;
}

std::string AsDirectory(const std::string& p) {
    std::string d = Collapse(p);
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

bool IsInside(const fs::path& root, const fs::path& target) {
    auto r = root.begin(), t = target.begin();
    for (; r != root.end(); ++r, ++t) {
        if (r->empty()) continue;  // trailing separator of the root
        if (t == target.end() || *r != *t) return false;
    }
    return true;
}

}  // namespace

bool IsContainedName(const std::string& entryName) {
    std::string name = entryName;
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return name.find('\0') == std::string::npos;
}

std::string SafeJoin(const std::string& folder, const std::string& entryName) {
    if (folder.empty())
        throw FormatException("Refused entry '" + entryName + "': no target folder.");
    if (!IsContainedName(entryName))
        throw FormatException("Refused entry '" + entryName + "': it leaves the target folder.");
    std::string name = entryName.front() == '/' ? entryName.substr(1) : entryName;
    const std::string joined = Collapse(AsDirectory(folder) + name);
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(folder), ec);
    const fs::path target = fs::weakly_canonical(fs::path(joined), ec);
    if (ec || !IsInside(root, target) || target == root)
        throw FormatException("Refused entry '" + entryName + "': it leaves the target folder.");
    return joined;
}

void EnsureParentDirectory(const std::string& filePath) { QXUtility::EnsureDirectory(filePath); }

std::string FindFolderParent(const std::string& folder1, const std::string& folder2) {
    return QXUtility::FindFolderParent(folder1, folder2);
}

}  // namespace qx::utility::paths
