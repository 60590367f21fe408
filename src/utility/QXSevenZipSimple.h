#pragma once
// A plain zip packer and unpacker over libzip.
#include <string>
#include <vector>

namespace qx::utility {

class SevenZipSimple {
  public:
    // One entry per existing file, named by its path below the files' common parent folder.
    // Failures raise.
    static void SimpleZip(const std::string& zipFilePath, const std::vector<std::string>& files);
    // Extracts every file entry below folder. Any failure ends the extraction (files written so far
    // stay) and is logged. An entry that would leave the folder (a ".." step, an absolute name, a
    // link on the way or at its target) or that is no file or folder (a link entry) is refused,
    // logged and skipped, and the other entries are still extracted. Answers true only when every
    // entry was extracted or skipped by overWrite: false for a refused entry or a failure.
    static bool SimpleUnzip(const std::string& zipFilePath, const std::string& folder,
                            const std::string& password, bool overWrite);
};

}  // namespace qx::utility
