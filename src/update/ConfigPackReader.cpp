/*
 * Decodes a configuration pack held in memory and installs its files as one journalled
 * transaction. A cursor, `at`, runs through the whole pack: ReadHead takes the header, then
 * ReadEntry reads each path and size and lets DecodeStream report how far the compressed data
 * reached. Decode collects the entries for a caller, while Unpack writes each to staging as it
 * comes and builds the journal and the record beside it. Live files change after Commit has made
 * the journal durable; an error before that removes the staging folder.
 */
#include "update/ConfigPackReader.h"

#include <lzma.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "base/Exception.h"
#include "data/DownloadPaths.h"
#include "framework/XLogger.h"
#include "update/InstallJournal.h"
#include "update/InstalledFiles.h"
#include "update/VersionManager.h"
#include "utility/QXDigests.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// Needs `at` to be no larger than in.size(), and keeps it so. Comparing the remaining length
// avoids an overflow in at + bytes. The bytes 2C 01 00 00 read as 0x2C + (0x01 << 8) = 300.
uint64_t ReadLE(const std::vector<uint8_t>& in, size_t& at, int bytes) {
    if (in.size() - at < static_cast<size_t>(bytes))
        throw FormatException("The configuration pack is truncated.");
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[at + i]) << (8 * i);
    at += bytes;
    return value;
}

// One entry's raw stream, decoded until `size` bytes are out; answers the bytes it consumed.
size_t DecodeStream(const uint8_t* in, size_t available, uint32_t props, uint32_t dict,
                    uint64_t size, std::vector<uint8_t>& out, const std::string& path) {
    lzma_options_lzma opt{};
    // The preset fills in the option fields that are not set below; liblzma answers true when it
    // fails.
    if (lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT))
        throw FormatException("The LZMA decoder cannot be set up.");
    // The property byte packs three values as (pb * 5 + lp) * 9 + lc. For 93: lc = 93 % 9 = 3, lp
    // = 10 % 5 = 0, pb = 93 / 45 = 2.
    opt.lc = props % 9;
    opt.lp = (props / 9) % 5;
    opt.pb = props / 45;
    opt.dict_size = dict;
    // With no flag set, an end marker is not accepted; the decoder stops by the size given on the
    // next line, which is why the LZMA1EXT filter is used.
    opt.ext_flags = 0;
    lzma_set_ext_size(opt, size);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
        throw FormatException("The LZMA decoder cannot be set up.");
    strm.next_in = in;
    strm.avail_in = available;
    lzma_ret ret = LZMA_OK;
    uint8_t buffer[64 * 1024];
    // The output grows with what the decoder produces, never with what the size claims.
    while (ret == LZMA_OK) {
        strm.next_out = buffer;
        strm.avail_out = sizeof buffer;
        // The whole remaining input is handed over at once, hence LZMA_FINISH. Input that runs out
        // early ends in an error code and not in LZMA_OK, so the loop stops for a truncated pack
        // too.
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
    }
    // The pack stores no compressed length, so this count is the one way to find where the next
    // entry starts.
    const size_t consumed = strm.total_in;
    lzma_end(&strm);
    // `out` has to be empty on entry, since its total size is compared with the size the pack
    // states.
    if (ret != LZMA_STREAM_END || out.size() != size)
        throw FormatException("The configuration pack's entry '" + path + "' does not decode.");
    return consumed;
}

}  // namespace

namespace {

struct PackHead {
    uint32_t props = 0, dict = 0;
    int32_t count = 0;
};

// Takes the first 9 bytes: 1 of properties, 4 of dictionary size, 4 of count. A count of zero is
// valid.
PackHead ReadHead(const std::vector<uint8_t>& bytes, size_t& at) {
    PackHead head;
    head.props = static_cast<uint32_t>(ReadLE(bytes, at, 1));
    // The largest value let through is 224, which gives lc 8, lp 4 and pb 4. liblzma is stricter,
    // wanting lc + lp of at most 4, so a byte that passes here can still fail when the decoder is
    // set up.
    if (head.props >= 9 * 5 * 5)
        throw FormatException("The configuration pack's LZMA properties are bad.");
    head.dict = static_cast<uint32_t>(ReadLE(bytes, at, 4));
    head.count = static_cast<int32_t>(ReadLE(bytes, at, 4));
    if (head.count < 0) throw FormatException("The configuration pack's file count is negative.");
    return head;
}

ConfigPackReader::Entry ReadEntry(const std::vector<uint8_t>& bytes, size_t& at,
                                  const PackHead& head) {
    const auto length = static_cast<int32_t>(ReadLE(bytes, at, 4));
    // The sign is checked first: a negative length cast to size_t would be huge. Both checks come
    // before the path is copied out of the buffer.
    if (length < 0 || bytes.size() - at < static_cast<size_t>(length))
        throw FormatException("The configuration pack's path length is bad.");
    ConfigPackReader::Entry entry;
    entry.path.assign(reinterpret_cast<const char*>(bytes.data() + at),
                      static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    const auto size = static_cast<int64_t>(ReadLE(bytes, at, 8));
    if (size < 0) throw FormatException("The configuration pack's file size is negative.");
    // `at` moves by the compressed bytes consumed, not by the decoded size.
    at += DecodeStream(bytes.data() + at, bytes.size() - at, head.props, head.dict,
                       static_cast<uint64_t>(size), entry.data, entry.path);
    return entry;
}

}  // namespace

std::vector<ConfigPackReader::Entry> ConfigPackReader::Decode(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    const PackHead head = ReadHead(bytes, at);
    std::vector<Entry> entries;
    for (int32_t i = 0; i < head.count; ++i) entries.push_back(ReadEntry(bytes, at, head));
    if (at != bytes.size())
        throw FormatException("The configuration pack has bytes after its end.");
    return entries;
}

void ConfigPackReader::Unpack(const std::string& packPath, const std::string& root,
                              const std::function<void(float)>& onProgress,
                              const std::string& version, const std::string& packMD5,
                              const std::string& superseded) {
    // Checked before anything else because the staging folder, which is deleted recursively below,
    // is derived from root.
    if (root.empty() || fs::path(root) == fs::path("/"))
        throw ArgumentException("The download root is not set.");
    std::vector<uint8_t> bytes;  // the pack as downloaded, decoded entry by entry
    {
        // Opened at the end so that tellg gives the size; the read then has to deliver exactly
        // that many bytes.
        std::ifstream in(packPath, std::ios::binary | std::ios::ate);
        if (!in) throw IOException("Could not open '" + packPath + "'.");
        bytes.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size())))
            throw IOException("Could not read '" + packPath + "'.");
    }
    const fs::path staging = fs::path(root) / Staging_Folder;
    // Files left by an earlier, interrupted unpack must not mix with this pack's.
    FileSteps::RemoveAll(staging.string());
    InstallJournal journal;
    journal.kind = "conf";
    journal.staging = Staging_Folder;
    InstalledFiles::Record record;
    std::optional<InstallJournal::Move> index;
    std::vector<std::string> written;  // flushed with the journal that names them
    try {
        // Each entry is written as soon as it is decoded, so the disk works while the next one
        // decodes.
        size_t at = 0;
        const PackHead head = ReadHead(bytes, at);
        const auto n = static_cast<size_t>(head.count);
        for (size_t i = 0; i < n; ++i) {
            const Entry entry = ReadEntry(bytes, at, head);
            // Reports the share of files finished before this one: four files give 0, 0.25, 0.5
            // and 0.75, and 1 is not reported. With no files the loop is not entered, so there is
            // no division by zero.
            if (onProgress) onProgress(static_cast<float>(i) / static_cast<float>(n));
            // Both joins are checked before the write, because the path comes from the pack and
            // could climb out of either folder.
            auto target = data::JoinInsideRoot(root, entry.path);
            auto staged = data::JoinInsideRoot(staging.string(), entry.path);
            if (!target || !staged || entry.path.empty())
                throw ArgumentException(
                    "The configuration pack names a path outside the download root: " + entry.path);
            FileSteps::WriteFileUnsynced(*staged, entry.data.data(), entry.data.size());
            // Written without a flush, so the path has to reach Commit through this list;
            // otherwise the journal could become durable before the file it names.
            written.push_back(*staged);
            const auto name = fs::path(*target).lexically_relative(root).generic_string();
            record.files.push_back(InstalledFiles::Describe(*staged, name, entry.data));
            InstallJournal::Move move{fs::path(*staged).lexically_relative(root).generic_string(),
                                      name, true};
            // The index holds the version: it moves in last.
            if (name == VersionManager::Local_Index_Path)
                index = move;
            else
                journal.moves.push_back(move);
        }
        if (at != bytes.size())
            throw FormatException("The configuration pack has bytes after its end.");
        // The pack stays as the base of the next patch; its digest is checked like the rest,
        // at every start, so it gets the content digest (of the bytes in memory) beside its MD5.
        const auto packName = fs::path(packPath).lexically_relative(root).generic_string();
        if (!packName.empty() && packName.rfind("..", 0) != 0)
            record.files.push_back(InstalledFiles::Describe(packPath, packName, bytes));
        // The last record belongs to the pack only if it was added just above; the path comparison
        // keeps the pack's MD5 from landing on an ordinary entry when the pack lies elsewhere.
        if (!packMD5.empty() && !record.files.empty() && record.files.back().path == packName)
            record.files.back().md5 = packMD5;
        bytes = {};
        journal.version = record.version = version;
        const std::string recordText = InstalledFiles::Encode(record);
        const std::string recordName = ".installed_conf.json";
        FileSteps::WriteFileUnsynced((staging / recordName).string(), recordText.data(),
                                     recordText.size());
        written.push_back((staging / recordName).string());
        // The record goes in without the ".1" fallback the configuration files have. It comes
        // before the index, so the new version does not show until the record is in place; in a
        // pack without an index the record's move is itself the marker.
        journal.moves.push_back(
            {std::string(Staging_Folder) + "/" + recordName, recordName, false});
        if (index) journal.moves.push_back(*index);
        // The pack just installed must not be listed for removal, even if the caller names it as
        // superseded.
        if (!superseded.empty() && fs::path(superseded) != fs::path(packPath)) {
            const auto name = fs::path(superseded).lexically_relative(root).generic_string();
            if (!name.empty() && name.rfind("..", 0) != 0) journal.removals.push_back(name);
        }
    } catch (...) {
        FileSteps::RemoveAll(staging.string());
        throw;
    }
    // Stays outside the try block: Commit cleans up after its own failures, and once the journal
    // is in place the staging folder has to survive, because Recover finishes the moves from it.
    journal.Commit(root, written);
}

}  // namespace qx
