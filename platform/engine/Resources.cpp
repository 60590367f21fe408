/*
 * Turns a relative asset path into a file under the assets folder and reads it whole, as raw
 * bytes. Loading and the existence check share Locate, whose empty path means nothing was found.
 * Nothing is cached, so each call searches the disk again.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Application.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    fs::path p(path);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compared by whole component, so a name such as "a..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

fs::path Locate(std::string_view path) {
    if (!SafeRelative(path)) return {};
    fs::path root(Application::assetsPath());
    fs::path exact = root / fs::path(path);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    fs::path dir = exact.parent_path();
    // The whole last component serves as the stem: "Foo.v1" finds "Foo.v1.bytes", since stem()
    // strips only the last extension.
    std::string stem = exact.filename().string();
    if (!fs::is_directory(dir, ec)) return {};
    std::vector<fs::path> matches;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().stem() == stem)
            matches.push_back(entry.path());
    if (matches.empty()) return {};
    // Directory order is unspecified; sorting makes the choice repeatable, so Foo.bytes wins over
    // Foo.txt.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}
}  // namespace

std::shared_ptr<const TextAsset> Resources::LoadTextAsset(std::string_view path) {
    fs::path file = Locate(path);
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    auto asset = std::make_shared<TextAsset>();
    asset->name = file.stem().string();
    asset->bytes = text.str();
    return asset;
}

bool Resources::Exists(std::string_view path) { return !Locate(path).empty(); }

}  // namespace engine
