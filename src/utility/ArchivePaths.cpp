#include "utility/ArchivePaths.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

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
    auto refuse = [&](const std::string& why) {
        throw FormatException("Refused entry '" + entryName + "': " + why + ".");
    };
    if (folder.empty()) refuse("no target folder");
    if (!IsContainedName(entryName)) refuse("it leaves the target folder");
    std::string name = entryName.front() == '/' ? entryName.substr(1) : entryName;
    const std::string joined = Collapse(AsDirectory(folder) + name);
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) refuse("the target folder cannot be resolved");

    // Walk what already exists below the folder: a link on the way must lead to a folder inside
    // it (a dangling one leads nowhere known), and the target itself must not be a link at all,
    // since writing would go through it or replace what someone else put there.
    std::vector<fs::path> steps;
    for (const auto& step : fs::path(name))
        if (!step.empty() && step != ".") steps.push_back(step);
    fs::path at = root;
    for (size_t i = 0; i < steps.size(); ++i) {
        at /= steps[i];
        const auto status = fs::symlink_status(at, ec);
        if (ec || !fs::exists(status)) break;  // the rest is created fresh
        if (!fs::is_symlink(status)) continue;
        if (i + 1 == steps.size()) refuse("a link is at its target");
        const fs::path resolved = fs::canonical(at, ec);
        if (ec || !IsInside(root, resolved))
            refuse("it leads out of the target folder through a link");
        at = resolved;
    }
    const fs::path target = fs::weakly_canonical(fs::path(joined), ec);
    if (ec || !IsInside(root, target) || target == root) refuse("it leaves the target folder");
    return joined;
}

void EnsureParentDirectory(const std::string& filePath) { QXUtility::EnsureDirectory(filePath); }

std::string FindFolderParent(const std::string& folder1, const std::string& folder2) {
    return QXUtility::FindFolderParent(folder1, folder2);
}

std::vector<std::string> GatherFiles(const std::vector<std::string>& files, std::string& parent) {
    std::vector<std::string> kept;
    for (const auto& f : files) {
        if (f.empty()) continue;
        std::error_code ec;
        if (!fs::is_regular_file(f, ec)) continue;
        const std::string full = fs::absolute(f).lexically_normal().string();
        const std::string folder = fs::path(full).parent_path().string();
        parent = kept.empty() ? folder : FindFolderParent(parent, folder);
        kept.push_back(full);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator) collator.reset();
    std::sort(kept.begin(), kept.end(), [&](const std::string& a, const std::string& b) {
        if (collator) {
            UErrorCode s = U_ZERO_ERROR;
            const auto order = collator->compareUTF8(a, b, s);
            if (U_SUCCESS(s) && order != UCOL_EQUAL) return order == UCOL_LESS;
        }
        return a < b;
    });
    return kept;
}

}  // namespace qx::utility::paths
