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
    // stay) and is logged; an entry whose name leads out of the folder is refused, logged and
    // skipped. Answers whether every entry was extracted or skipped by overWrite.
    static bool SimpleUnzip(const std::string& zipFilePath, const std::string& folder,
                            const std::string& password, bool overWrite);
};

}  // namespace qx::utility
