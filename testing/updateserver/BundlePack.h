#pragma once
// The asset-bundle pack, the update layout of the archive container: the 5 coder-property bytes,
// a header text, two int32 numbers, the entry count, then per entry its name, whether it is a
// patch, its length and its bytes. The numbers are the count of whole entries and of patches;
// the client does not read them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

struct BundleEntry {
    std::string name;  // path in the bundle folder, '/' separated
    bool isDiff = false;
    std::vector<uint8_t> data;  // the whole file, or a bsdiff patch of the client's copy
};

class BundlePack {
  public:
    static constexpr const char* kHeader = "QX_LZMA_START";

    // Names are written as given, so a hostile pack is written the same way.
    static std::vector<uint8_t> Encode(const std::vector<BundleEntry>& entries);
    static void Write(const std::filesystem::path& pack, const std::vector<BundleEntry>& entries);

    // What takes a bundle folder from `from` to `to`: a whole entry for each new file, a patch for
    // each changed one (a whole entry instead when the patch would not be smaller), nothing for an
    // unchanged one. Files missing from `to` are left to the client's folder.
    static std::vector<BundleEntry> Between(const std::vector<PackFile>& from,
                                            const std::vector<PackFile>& to);
};

}  // namespace qx::updateserver
