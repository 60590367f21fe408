#pragma once
// The configuration pack: 5 LZMA coder-property bytes, the file count (int32), then per file the
// path length (int32), the UTF-8 path, the unpacked size (int64) and the file as a raw LZMA stream
// without end marker, all integers little-endian. Every file is one encoder run with the same
// properties, so a reader finds the next entry where the decoder stopped consuming.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

class ConfigPack {
  public:
    // lc 3, lp 0, pb 2 and a 4 MiB dictionary: the property bytes 5D 00 00 40 00.
    static constexpr uint32_t kDictionarySize = 1u << 22;

    // Paths are written as given, so a hostile pack is written the same way.
    static std::vector<uint8_t> Encode(const std::vector<PackFile>& files);
    static void Write(const std::filesystem::path& pack, const std::vector<PackFile>& files);

    // Reads a pack back; raises std::runtime_error on a malformed or truncated one.
    static std::vector<PackFile> Decode(const std::vector<uint8_t>& bytes);
    static std::vector<PackFile> Read(const std::filesystem::path& pack);
};

}  // namespace qx::updateserver
