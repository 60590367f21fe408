#pragma once
// Binary patches in the bsdiff 4.0 format: a 32-byte header and three bzip2 blocks (control
// triples, difference bytes, inserted bytes).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace qx::utility {

class Patcher {
  public:
    using ProgressCallback = std::function<void(float)>;
    using PatchOpener = std::function<std::unique_ptr<std::istream>()>;

    static constexpr int64_t Patcher_FileSignature = 0x3034464649445342LL;  // "BSDIFF40"
    static constexpr int Patcher_HeaderSize = 32;

    // Reads both files whole and writes the patch file. The patch is written beside its place and
    // moved there when complete: a failure leaves an existing patch file as it was.
    static void Diff(const std::string& oldFile, const std::string& newFile,
                     const std::string& patchFile, ProgressCallback onProgress = nullptr);
    // Writes newFile from oldFile and the patch file, beside newFile first, moving it into place
    // only on success: after a failure an existing newFile is untouched and nothing new is left.
    // newFile may be oldFile.
    static void Patch(const std::string& oldFile, const std::string& patchFile,
                      const std::string& newFile, ProgressCallback onProgress = nullptr);
    // Writes the new data to output; the opener gives a fresh stream over the patch on every call.
    // Corrupt patches fail with FormatException("Corrupt patch."), short streams with
    // EndOfStreamException.
    static void Apply(std::istream& input, const PatchOpener& openPatchStream, std::ostream& output,
                      ProgressCallback onProgress = nullptr);
    // Writes the patch at output's current position.
    static void Patcher_Create(const std::vector<uint8_t>& oldData,
                               const std::vector<uint8_t>& newData, std::ostream& output,
                               ProgressCallback onProgress = nullptr);

    static int64_t Patcher_ReadInt64(const uint8_t* b);
    static void Patcher_WriteInt64(int64_t value, uint8_t* b);
};

}  // namespace qx::utility
