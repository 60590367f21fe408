#pragma once
// bsdiff 4.0 patches, made by the system's `bsdiff` tool (by our own writer when a side is empty,
// which the tool cannot take).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qx::updateserver {

class BinaryDiff {
  public:
    // Writes the patch that turns oldFile into newFile. Raises std::runtime_error when the tool
    // cannot be run or fails.
    static void MakeFile(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                         const std::filesystem::path& patchFile);
    // The same in memory; either side may be empty.
    static std::vector<uint8_t> Make(const std::vector<uint8_t>& oldData,
                                     const std::vector<uint8_t>& newData);
};

}  // namespace qx::updateserver
