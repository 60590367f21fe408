#pragma once
// Writes bundle files and manifest bundles (the content builder packs content/bundles with it).
#include <filesystem>
#include <string>
#include <vector>

#include "bundles/BundleFormat.h"

namespace bundles {

// Gathers assets in the order they are added (the first is the bundle's main asset) and writes
// them as one bundle file. Names and limits are checked as they are added; a fault throws
// BundleFormatError and leaves the writer as it was.
class BundleWriter {
  public:
    BundleWriter& Add(AssetKind kind, std::string name, std::string data);
    BundleWriter& AddTemplate(std::string name, std::string json) {
        return Add(AssetKind::Template, std::move(name), std::move(json));
    }
    BundleWriter& AddText(std::string name, std::string text) {
        return Add(AssetKind::Text, std::move(name), std::move(text));
    }
    BundleWriter& AddBlob(std::string name, std::string bytes) {
        return Add(AssetKind::Blob, std::move(name), std::move(bytes));
    }
    BundleWriter& AddTexture(std::string name, std::string imageBytes) {
        return Add(AssetKind::Texture, std::move(name), std::move(imageBytes));
    }
    // The manifest asset, under the name readers look for.
    BundleWriter& AddManifest(const std::vector<ManifestBundle>& bundles) {
        return Add(AssetKind::Manifest, kManifestAssetName, EncodeManifest(bundles));
    }

    const std::vector<BundleAsset>& Assets() const { return assets_; }
    std::string Encode() const { return EncodeBundle(assets_); }
    // Writes beside the target and moves it in, so a reader never sees half a file; the folder
    // is made when missing. Throws BundleFormatError or std::filesystem::filesystem_error.
    void WriteFile(const std::filesystem::path& path) const;

    // The manifest bundle of a bundle set: one manifest asset.
    static void WriteManifestBundle(const std::filesystem::path& path,
                                    const std::vector<ManifestBundle>& bundles);

  private:
    std::vector<BundleAsset> assets_;
    std::size_t bytes_ = kBundleHeaderSize;
};

}  // namespace bundles
