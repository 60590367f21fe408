#pragma once
// What each install put on disk, and the start-up check of it. Every install writes, as part of
// its transaction, a record of the files it brought (path under the download root, size, digest
// and the modification time seen when the digest was taken). Each start compares every recorded
// file with its record: the size always, the digest only when the modification time moved, so a
// start stays fast. A file that fails is logged once and the installed set it belongs to is
// dropped, so that the update sequence fetches it again.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx {

class InstalledFiles {
  public:
    struct File {
        std::string path;  // relative to the download root, '/' separated
        int64_t size = 0;
        // One of the two: the MD5 when it was taken as the bytes came (a download) or the record
        // is older than the content digest; else the content digest (`Digests::Content`).
        std::string md5;
        std::string content;
        int64_t mtime = 0;  // nanoseconds
        // Found damaged when it was read (and logged then): the next start drops its set.
        bool damaged = false;
        // Whether the bytes are the ones recorded, by whichever digest the record holds.
        bool Holds(std::span<const uint8_t> bytes) const;
    };
    struct Record {
        std::string version;
        std::string folder;  // the script folder the record stands for, relative to the root
        std::vector<File> files;
        const File* Find(const std::string& path) const;
    };

    static std::string PathOf(const std::string& root, const std::string& kind);
    // The record of the kind; none when there is none or it does not read.
    static std::optional<Record> Read(const std::string& root, const std::string& kind);
    static std::string Encode(const Record& record);
    // `path` as it is on disk now, recorded under `name`; raises when it cannot be read.
    static File Describe(const std::string& path, const std::string& name);
    // The same with the bytes just written to it (their content digest is taken), or with the
    // MD5 taken as they came.
    static File Describe(const std::string& path, const std::string& name,
                         std::span<const uint8_t> written);
    static File DescribeWithMD5(const std::string& path, const std::string& name, std::string md5);
    // Whether the file on disk is the one recorded (size, then the digest when its time moved).
    static bool Matches(const std::string& root, const File& file);
    // The same with the digest taken whatever the time says. A file the record vouches for by
    // its MD5 alone gets its content digest in `upgraded`, for the record.
    static bool Verify(const std::string& root, const File& file, std::string* upgraded = nullptr);

    // How the start compares the files with their records: every file's digest (damage that
    // kept the size and the time is found before the file is used), or the digest only of a
    // file whose time moved (what the start did before; kept for comparing its cost).
    enum class Check { Digests, TimesOnly };
    // Checks every record under root and the bundle version file, and drops what fails. Answers
    // one line per file found damaged or set aside, each logged once here.
    static std::vector<std::string> CheckAtStart(const std::string& root,
                                                 Check check = Check::Digests);
    // The check the process's start makes (Digests unless a benchmark asks otherwise).
    static Check& StartCheck();

    // A downloaded file under root that failed its own check when it was read (a table that
    // does not decode, a bundle whose checksum fails). When a record vouches for it and its bytes
    // are not the recorded ones, it is logged once and marked in the record, so the next start
    // drops its set and the update fetches it again. A file that is still the one installed is
    // logged once and left (fetching it again would bring the same bytes). Answers whether it was
    // found damaged. Never raises.
    static bool ReportUnreadable(const std::string& root, const std::string& path);
};

// The same under the current download root, for the readers of downloaded files.
bool ReportUnreadableDownload(const std::string& path);

// The repair's lines, logged as "Downloads: <line>". The repair runs before any logger stands,
// so what finds no logger is kept and logged by FlushDownloadNotes once one does.
void NoteDownloads(const std::string& line);
void FlushDownloadNotes();

// The start of every process, before anything reads a downloaded file: unfinished installs are
// finished or removed, then the downloaded files are checked. Logs what it did.
void RepairDownloadsAtStart(InstalledFiles::Check check = InstalledFiles::StartCheck());

}  // namespace qx
