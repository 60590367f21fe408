#include "update/BundlePackInstaller.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/QXLConst.h"
#include "base/Exception.h"
#include "data/DownloadPaths.h"
#include "framework/XLogger.h"
#include "utility/ArchiveCodec.h"
#include "utility/QXPatcher.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<uint8_t> Patched(const std::vector<uint8_t>& old, const std::vector<uint8_t>& patch) {
    std::istringstream input(std::string(old.begin(), old.end()));
    const std::string patchText(patch.begin(), patch.end());
    std::ostringstream output;
    utility::Patcher::Apply(
        input, [&patchText] { return std::make_unique<std::istringstream>(patchText); }, output);
    const auto s = output.str();
    return {s.begin(), s.end()};
}

}  // namespace

BundlePackInstaller::Result BundlePackInstaller::Install(
    const std::string& packPath, const std::function<void(float)>& onProgress) {
    const std::string root = QXLConst::DownloadRootPath();
    if (root.empty() || fs::path(root) == fs::path("/"))
        throw ArgumentException("The download root is not set.");
    const std::string manifest = QXLConst::GetAssetBundleManifestDownloadPath();
    const fs::path staging = fs::path(root) / Staging_Folder;
    std::error_code ec;
    fs::remove_all(staging, ec);

    struct Placed {
        std::string staged, target;
        bool versionFile;
    };
    std::vector<Placed> placed;
    Result result;
    try {
        std::ifstream in(packPath, std::ios::binary);
        if (!in) throw IOException("Could not open '" + packPath + "'.");
        utility::ArchiveReader reader(in);
        const int32_t count = utility::ReadUpdateArchiveHead(reader);
        for (int32_t i = 0; i < count; ++i) {
            auto entry = utility::ReadUpdateArchiveEntry(reader);
            // Raises for a name that leaves the bundle folder.
            const std::string target = QXLConst::GetABSDownloadPath4(entry.name);
            auto staged = data::JoinInsideRoot(staging.string(), entry.name);
            if (!staged || entry.name.empty())
                throw ArgumentException("The bundle pack names a path outside its folder: " +
                                        entry.name);
            if (SameIgnoringCase(target, manifest)) result.manifestReplaced = true;
            std::vector<uint8_t> bytes;
            if (entry.isDiff) {
                auto old = QXLConst::GetAssetBundleBytes(entry.name);
                if (!old || old->empty())
                    throw InvalidOperationException("Patch Bundle Error [" + entry.name + "]");
                try {
                    bytes = Patched(*old, entry.data);
                } catch (const std::exception& e) {
                    throw InvalidOperationException("Patch Bundle Error [" + entry.name +
                                                    "]: " + e.what());
                }
            } else {
                bytes = std::move(entry.data);
            }
            fs::create_directories(fs::path(*staged).parent_path());
            std::ofstream out(*staged, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) throw IOException("Could not write '" + *staged + "'.");
            placed.push_back({*staged, target, entry.name == QXLConst::ABS_Version_File});
            if (onProgress) onProgress(static_cast<float>(i + 1) / static_cast<float>(count));
        }
        if (reader.Remaining() != 0)
            throw FormatException("The bundle pack has bytes after its end.");
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
    // The version file says every bundle of its version is in place, so it moves in last.
    std::stable_partition(placed.begin(), placed.end(),
                          [](const Placed& p) { return !p.versionFile; });
    for (const auto& p : placed) {
        fs::create_directories(fs::path(p.target).parent_path(), ec);
        fs::rename(p.staged, p.target, ec);
        if (ec) {
            fs::remove_all(staging, ec);
            throw IOException("Could not move '" + p.target + "' into place.");
        }
    }
    fs::remove_all(staging, ec);
    result.entries = static_cast<int32_t>(placed.size());
    return result;
}

}  // namespace qx
