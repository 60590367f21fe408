#pragma once
// Packer and unpacker of the archive container: a 5-byte coder-properties header followed by
// entries stored as they are. Layout A is a packed folder, layout B the update archive of whole
// files and binary patches.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx::utility {

class LZMA {
  public:
    static constexpr const char* Header = "QX_LZMA_START";
    static constexpr const char* Version = "1.0.1";
    static constexpr const char* Tail = "QX_LZMA_End";

    using PathCallback = std::function<std::string(const std::string& name)>;
    using PatchCallback = std::function<bool(const std::string& path, const std::string& fileName,
                                             const std::vector<uint8_t>& data)>;
    using FinishCallback = std::function<void(int unzipCount, int totalSize)>;
    using ProgressCallback = std::function<void(float fraction)>;
    using CheckCallback = std::function<void(const std::string& path)>;

    // Layout A of the listed files under their common parent folder. Failures propagate.
    static void SimpleZip(const std::string& zipFilePath, const std::vector<std::string>& files);
    // Extracts layout A into folder on the calling thread. Failures propagate; an entry whose
    // name leads out of the folder is refused with a FormatException before anything of it is
    // written.
    static void SimpleUnzip(const std::string& zipFilePath, const std::string& folder);
    // Extracts layout A with one pool task per entry; returns at once.
    static void FastUnzip(const std::string& zipFilePath, const std::string& folder,
                          std::function<void()> onFinish, ProgressCallback onProgress,
                          int maxThreads);
    // The update's extractor of layout B: reads on the calling thread, writes on the pool, reports
    // progress and exactly one completion (from the last entry or from the stall watchdog).
    static void Unzip(const std::string& zipFile, PathCallback onGetUnzipFilePath,
                      PatchCallback onPatch, FinishCallback onFinish, ProgressCallback onProgress,
                      CheckCallback onCheck, int maxThreads);
    // The older layout B extractor: everything on the pool, no watchdog.
    static void UnzipOLD(const std::string& zipFile, PathCallback onGetUnzipFilePath,
                         PatchCallback onPatch, std::function<void()> onFinish,
                         ProgressCallback onProgress, CheckCallback onCheck, int maxThreads);
};

}  // namespace qx::utility
