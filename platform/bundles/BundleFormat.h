#pragma once
// The bundle container and the manifest that the manifest bundle carries (layouts in
// docs/bundles.md). Reading is bounded: every count, length and name is checked against the bytes
// that are left before anything is allocated, and every fault is a BundleFormatError naming it.
// No engine objects here: this is the pure codec, shared by the reader, the writer and the tools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

namespace bundles {

// What an asset's bytes are. The numbers are the kind bytes of the file.
enum class AssetKind : uint8_t {
    Template = 1,  // a scene-object template in the engine's JSON template format
    Text = 2,      // UTF-8 text
    Blob = 3,      // opaque bytes
    Texture = 4,   // PNG or JPEG bytes, loaded as a texture
    Manifest = 5,  // the manifest layout below
};
// "Template", "Text", ... or the number of a kind that names none.
std::string AssetKindName(AssetKind kind);
bool IsKnownKind(uint8_t kind);

inline constexpr char kBundleMagic[4] = {'Q', 'X', 'A', 'B'};
inline constexpr uint16_t kBundleVersion = 1;
inline constexpr std::size_t kBundleHeaderSize = 16;
inline constexpr char kManifestMagic[4] = {'Q', 'X', 'M', 'F'};
inline constexpr uint16_t kManifestVersion = 1;
// The asset under which a manifest bundle keeps its manifest.
inline constexpr const char* kManifestAssetName = "BundleManifest";

// Limits a reader enforces (and the writer refuses to pass).
inline constexpr std::size_t kMaxBundleBytes = std::size_t{256} << 20;
inline constexpr uint32_t kMaxAssets = 65535;
inline constexpr std::size_t kMaxNameBytes = 255;

class BundleFormatError : public qx::Exception {
  public:
    explicit BundleFormatError(std::string message) : qx::Exception(std::move(message)) {}
    const char* TypeName() const override { return "BundleFormatError"; }
};

// An asset name: 1 to 255 bytes of UTF-8 without control characters.
bool IsValidAssetName(std::string_view name);
// A bundle file name (also what the manifest lists): an asset name that is a plain file name,
// without '/' or '\\', and neither "." nor "..".
bool IsValidBundleFileName(std::string_view name);

// One asset as the writer takes it.
struct BundleAsset {
    AssetKind kind = AssetKind::Blob;
    std::string name;
    std::string data;
};

// One asset as the reader finds it: where its bytes are in the file.
struct BundleEntry {
    AssetKind kind = AssetKind::Blob;
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The asset table of a whole bundle file, in file order, after the layout, the limits, the names
// (valid, unique) and the checksum were checked. Throws BundleFormatError.
std::vector<BundleEntry> ReadBundleIndex(std::string_view file);
// The bytes of a bundle file; throws BundleFormatError for an invalid or repeated name, an
// unknown kind or a result over the limits.
std::string EncodeBundle(const std::vector<BundleAsset>& assets);

// One bundle of the manifest and the bundles it needs directly.
struct ManifestBundle {
    std::string name;
    std::vector<std::string> dependencies;
};

// The manifest layout, checked whole: valid and unique bundle names, dependencies that name
// other bundles of the manifest at most once each, and no dependency cycle. Throws
// BundleFormatError.
std::vector<ManifestBundle> ReadManifest(std::string_view bytes);
// Throws BundleFormatError for what ReadManifest would refuse.
std::string EncodeManifest(const std::vector<ManifestBundle>& bundles);

}  // namespace bundles
