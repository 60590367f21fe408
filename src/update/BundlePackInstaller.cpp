#include "update/BundlePackInstaller.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/QXLConst.h"
#include "base/Exception.h"
#include "data/DownloadPaths.h"
#include "framework/XLogger.h"
#include "update/InstallJournal.h"
#include "update/InstalledFiles.h"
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

std::vector<uint8_t> Patched(const std::vector<uint8_t>& old, std::span<const uint8_t> patch) {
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
    const std::string& packPath, const std::function<void(float)>& onProgress,
    const std::shared_ptr<const std::vector<uint8_t>>& packBytes) {
    const std::string root = QXLConst::DownloadRootPath();
    if (root.empty() || fs::path(root) == fs::path("/"))
        throw ArgumentException("The download root is not set.");
    const std::string manifest = QXLConst::GetAssetBundleManifestDownloadPath();
    const fs::path staging = fs::path(root) / Staging_Folder;
    FileSteps::RemoveAll(staging.string());
    const auto relative = [&root](const std::string& path) {
        return fs::path(path).lexically_relative(root).generic_string();
    };
    // What the held bundles are: a patch applies only to the bundle it was made from.
    const auto held = InstalledFiles::Read(root, "abs");
    // A folder installed before records were kept: its version file vouches for its bundles.
    std::error_code vec;
    const bool legacyDownloads =
        fs::is_regular_file(QXLConst::GetABSDownloadPath4(QXLConst::ABS_Version_File), vec);

    struct Placed {
        InstallJournal::Move move;
        bool versionFile;
    };
    std::vector<Placed> placed;
    std::vector<std::string> written;  // not flushed yet
    std::map<std::string, InstalledFiles::File> brought;
    std::string version;
    Result result;
    try {
        // The bytes the download kept are read in place; else the file is read.
        std::ifstream in;
        std::optional<utility::ArchiveReader> source;
        if (packBytes) {
            source.emplace(std::span<const uint8_t>(*packBytes));
        } else {
            in.open(packPath, std::ios::binary);
            if (!in) throw IOException("Could not open '" + packPath + "'.");
            source.emplace(in);
        }
        auto& reader = *source;
        const int32_t count = utility::ReadUpdateArchiveHead(reader);
        for (int32_t i = 0; i < count; ++i) {
            utility::ArchiveEntryView entry;
            std::vector<uint8_t> owned;  // the entry's bytes when read from the file
            if (packBytes) {
                entry = utility::ReadUpdateArchiveEntryView(reader);
            } else {
                auto read = utility::ReadUpdateArchiveEntry(reader);
                owned = std::move(read.data);
                entry = {std::move(read.name), read.isDiff, owned};
            }
            // Raises for a name that leaves the bundle folder.
            const std::string target = QXLConst::GetABSDownloadPath4(entry.name);
            auto staged = data::JoinInsideRoot(staging.string(), entry.name);
            if (!staged || entry.name.empty())
                throw ArgumentException("The bundle pack names a path outside its folder: " +
                                        entry.name);
            if (SameIgnoringCase(target, manifest)) result.manifestReplaced = true;
            std::span<const uint8_t> bytes = entry.data;
            if (entry.isDiff) {
                // The base is the downloaded bundle when the record holds it (and it is still
                // what the record says), else the package's: a downloaded file the record does
                // not know may be a later version left by an install that stopped.
                const auto* was = held ? held->Find(relative(target)) : nullptr;
                const bool downloadedHeld = was || (!held && legacyDownloads);
                auto old = downloadedHeld ? QXLConst::GetAssetBundleBytes(entry.name)
                                          : QXLConst::GetBuiltInBundleBytes(entry.name);
                if (!old || old->empty())
                    throw InvalidOperationException("Patch Bundle Error [" + entry.name + "]");
                std::error_code ec;
                if (was && fs::is_regular_file(target, ec) && !was->Holds(*old))
                    throw InvalidOperationException("Patch Bundle Error [" + entry.name +
                                                    "]: the held bundle is not the patch's base");
                try {
                    owned = Patched(*old, entry.data);
                    bytes = owned;
                } catch (const std::exception& e) {
                    throw InvalidOperationException("Patch Bundle Error [" + entry.name +
                                                    "]: " + e.what());
                }
            }
            FileSteps::WriteFileUnsynced(*staged, bytes.data(), bytes.size());
            written.push_back(*staged);
            const bool versionFile = entry.name == QXLConst::ABS_Version_File;
            if (versionFile) version.assign(bytes.begin(), bytes.end());
            brought[relative(target)] = InstalledFiles::Describe(*staged, relative(target), bytes);
            placed.push_back({{relative(*staged), relative(target), false}, versionFile});
            if (onProgress) onProgress(static_cast<float>(i + 1) / static_cast<float>(count));
        }
        if (reader.Remaining() != 0)
            throw FormatException("The bundle pack has bytes after its end.");
    } catch (...) {
        FileSteps::RemoveAll(staging.string());
        throw;
    }
    // The record: what was held and is not replaced, then what the pack brings.
    InstalledFiles::Record record;
    record.version = version;
    if (held)
        for (const auto& f : held->files)
            if (!brought.count(f.path)) record.files.push_back(f);
    for (auto& [name, file] : brought) record.files.push_back(std::move(file));
    const std::string recordName = ".installed_abs.json";
    const std::string recordText = InstalledFiles::Encode(record);
    try {
        FileSteps::WriteFileUnsynced((staging / recordName).string(), recordText.data(),
                                     recordText.size());
        written.push_back((staging / recordName).string());
    } catch (...) {
        FileSteps::RemoveAll(staging.string());
        throw;
    }

    InstallJournal journal;
    journal.kind = "abs";
    journal.version = version;
    journal.staging = Staging_Folder;
    // The version file says every bundle of its version is in place, so it moves in last.
    std::stable_partition(placed.begin(), placed.end(),
                          [](const Placed& p) { return !p.versionFile; });
    for (const auto& p : placed)
        if (!p.versionFile) journal.moves.push_back(p.move);
    journal.moves.push_back({std::string(Staging_Folder) + "/" + recordName, recordName, false});
    for (const auto& p : placed)
        if (p.versionFile) journal.moves.push_back(p.move);
    // The pack goes with the journal: once the moves are made it is of no more use.
    if (const auto pack = relative(packPath); !pack.empty() && data::JoinInsideRoot(root, pack))
        journal.removals.push_back(pack);
    journal.Commit(root, written);
    result.entries = static_cast<int32_t>(placed.size());
    return result;
}

}  // namespace qx
