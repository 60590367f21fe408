#pragma once
// The configuration pack: 5 LZMA property bytes, an int32 file count, then per file an int32
// path length, the UTF-8 path under the download root, an int64 size and the file as one raw
// LZMA stream without end marker (all little-endian).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx {

class ConfigPackReader {
  public:
    struct Entry {
        std::string path;
        std::vector<uint8_t> data;
    };
    // Every entry, decoded; raises FormatException for a pack that does not read completely
    // (bad header, an entry that does not decode to its size, bytes after the last entry).
    static std::vector<Entry> Decode(const std::vector<uint8_t>& bytes);

    // Puts the pack's files under root as one transaction (InstallJournal): every entry is
    // decoded and written into a folder beside the live files first, with the record of what
    // the pack brings (InstalledFiles, the pack itself included when it lies under the root);
    // these and the journal are flushed together; then the files are moved in, the table index
    // (the version) last.
    // A file that cannot be replaced goes to its path + ".1", which the table loader swaps in
    // on its next read. Raises before anything live is touched for an unreadable pack, an entry
    // whose path leaves the root, or an empty root. onProgress gets i / N before the i-th file
    // is written. `version` is the one the pack brings, for the journal and the record;
    // `packMD5` the pack's digest when the caller has it (else the pack is hashed for the record).
    // `superseded`, a pack under the root that this one replaces (the base of the patch it was
    // made from), goes with the journal: removed once the moves are made, after a kill too.
    static void Unpack(const std::string& packPath, const std::string& root,
                       const std::function<void(float)>& onProgress = nullptr,
                       const std::string& version = "", const std::string& packMD5 = "",
                       const std::string& superseded = "");

    static constexpr const char* Staging_Folder = ".conf_unpack";
};

}  // namespace qx
