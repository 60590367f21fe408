/*
 * Collects assets in memory, checking each as it is added, and puts the finished bundle on disk
 * through a temporary file and a rename. Writing leaves the writer unchanged, so it can be
 * extended and written again.
 */
#include "bundles/BundleWriter.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace bundles {

// Every check comes before the first change to the members, so a refused asset leaves no trace.
BundleWriter& BundleWriter::Add(AssetKind kind, std::string name, std::string data) {
    if (!IsKnownKind(static_cast<uint8_t>(kind)))
        throw BundleFormatError("bundle: unknown asset kind " + AssetKindName(kind));
    if (!IsValidAssetName(name))
        throw BundleFormatError("bundle: invalid asset name \"" + name + "\"");
    for (const auto& a : assets_)
        if (a.name == name) throw BundleFormatError("bundle: repeated asset name \"" + name + "\"");
    if (assets_.size() >= kMaxAssets) throw BundleFormatError("bundle: too many assets");
    // The same sum as in EncodeBundle: asset "a" with 5 bytes takes an empty writer from 16 to 29.
    const std::size_t grown = bytes_ + 1 + 2 + name.size() + 4 + data.size();
    if (grown > kMaxBundleBytes) throw BundleFormatError("bundle: over the size limit");
    bytes_ = grown;
    assets_.push_back({kind, std::move(name), std::move(data)});
    return *this;
}

void BundleWriter::WriteFile(const std::filesystem::path& path) const {
    // Encoding comes first, so a format error touches neither folder nor file.
    const std::string bytes = Encode();
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    auto temp = path;
    // The process id keeps processes writing the same target apart.
    temp += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors into the stream state before it is tested.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw std::filesystem::filesystem_error("cannot write the bundle", temp,
                                                    std::make_error_code(std::errc::io_error));
        }
    }
    // Runs after the block has closed the stream.
    std::filesystem::rename(temp, path);
}

void BundleWriter::WriteManifestBundle(const std::filesystem::path& path,
                                       const std::vector<ManifestBundle>& bundles) {
    BundleWriter w;
    w.AddManifest(bundles);
    w.WriteFile(path);
}

}  // namespace bundles
