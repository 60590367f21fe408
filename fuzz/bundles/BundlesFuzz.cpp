// Reads arbitrary bytes as a bundle file and as a manifest. Every failure must be a clean
// BundleFormatError; whatever reads must write back to the very same bytes (both layouts are
// canonical), and every manifest asset inside a bundle is read the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bundles/BundleFormat.h"

namespace {

void CheckManifest(std::string_view bytes) {
    std::vector<bundles::ManifestBundle> set;
    try {
        set = bundles::ReadManifest(bytes);
    } catch (const bundles::BundleFormatError&) {
        return;
    }
    if (bundles::EncodeManifest(set) != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckManifest(bytes);
    std::vector<bundles::BundleEntry> index;
    try {
        index = bundles::ReadBundleIndex(bytes);
    } catch (const bundles::BundleFormatError&) {
        return 0;
    }
    std::vector<bundles::BundleAsset> assets;
    for (const auto& e : index) {
        if (e.offset > size || e.size > size - e.offset) __builtin_trap();
        const auto payload = bytes.substr(e.offset, e.size);
        if (e.kind == bundles::AssetKind::Manifest) CheckManifest(payload);
        assets.push_back({e.kind, e.name, std::string(payload)});
    }
    if (bundles::EncodeBundle(assets) != bytes) __builtin_trap();
    return 0;
}
