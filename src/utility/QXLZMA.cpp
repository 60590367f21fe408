/*
 * Packs files into an archive and unpacks them again, leaving the byte format to ArchiveWriter and
 * ArchiveReader. In the threaded extractors one thread reads entries in archive order and hands
 * each to a pool task as a shared object holding its bytes; the tasks write the files and count
 * themselves. An entry that fails is logged and still counted, so completion means tried, not
 * written. Unzip shares one UnzipCall between its tasks and a detached watchdog, guarded by
 * Monitor(); the older extractors use a SimpleCounter with its own mutex. Progress and finish
 * callbacks run with that lock held.
 */
#include "utility/QXLZMA.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Exception.h"
#include "framework/XTask.h"
#include "framework/XThreadPool.h"
#include "utility/ArchiveCodec.h"
#include "utility/ArchivePaths.h"
#include "utility/UtilityLog.h"

namespace fs = std::filesystem;

namespace qx::utility {

namespace {

using Clock = std::chrono::steady_clock;

// One lock for the state of each running Unzip, so a slow progress or finish callback holds up
// other extractions too. It is recursive because those callbacks run under it and may start
// another Unzip on the same thread, which locks it again.
std::recursive_mutex& Monitor() {
    static std::recursive_mutex monitor;
    return monitor;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    // An empty file skips the read, since the vector's data pointer may then be null.
    if (size > 0) in.read(reinterpret_cast<char*>(data.data()), size);
    if (!in) throw IOException("Could not read file '" + path + "'.");
    return data;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Could not create file '" + path + "'.");
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Flushing first lets the test below see errors, such as a full disk, that would otherwise
    // surface only in the destructor, where they are lost.
    out.flush();
    if (!out) throw IOException("Could not write file '" + path + "'.");
}

// Replaces whatever is at path (a link included, never its target) with the bytes.
void ReplaceFile(const std::string& path, const std::vector<uint8_t>& data) {
    paths::EnsureParentDirectory(path);
    std::error_code ec;
    // The result is ignored on purpose: nothing being there is normal, and if an old file cannot
    // be removed, opening or writing it next decides whether that matters.
    fs::remove(path, ec);
    WriteWholeFile(path, data);
}

// An archive opened with an exclusive lock, so no other opener that locks it sees it half-read.
class LockedArchive {
  public:
    // Answers errno of a failed open, 0 on success.
    int Open(const std::string& path) {
        // O_CLOEXEC keeps a child program from inheriting the descriptor, which would hold the
        // lock beyond this object's life.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return errno;
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, so the waiting is
        // done by Unzip's bounded retry loop.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Saved before close, which may overwrite errno.
            const int err = errno;
            ::close(fd_);
            // A failed Open leaves nothing held, so the same object can be opened again on the
            // next attempt.
            fd_ = -1;
            return err;
        }
        // Opening a directory read-only succeeds, so it has to be caught here; EISDIR is not
        // retryable and ends Unzip's loop at once.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return EISDIR;
        }
        // From here the buffer owns the descriptor and closes it when destroyed; closing fd_ as
        // well would be a double close.
        buf_ =
            std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd_, std::ios::in | std::ios::binary);
        stream_ = std::make_unique<std::istream>(buf_.get());
        return 0;
    }
    // Valid only after Open has answered 0; before that there is no stream to refer to.
    std::istream& Stream() { return *stream_; }
    ~LockedArchive() {
        // The stream goes first because it points into the buffer.
        stream_.reset();
        buf_.reset();  // closes the descriptor, which releases the lock
    }

  private:
    int fd_ = -1;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buf_;
    std::unique_ptr<std::istream> stream_;
};

// Errors that may pass within moments: a file not yet in place, a lock held by another opener, a
// shortage of descriptors. Others, such as EACCES, make Unzip give up on the first attempt.
bool IsRetryableOpenError(int err) {
    return err == ENOENT || err == EWOULDBLOCK || err == EINTR || err == EBUSY || err == ETXTBSY ||
           err == EMFILE || err == ENFILE || err == EIO;
}

// State of one layout B extraction, shared by its entry tasks and its watchdog.
struct UnzipCall {
    // The callbacks are set before the watchdog and the tasks start and are not changed
    // afterwards, so they are read without the lock. The counters, the flag and the heartbeat
    // below need Monitor().
    LZMA::FinishCallback onFinish;
    LZMA::PathCallback onGetUnzipFilePath;
    LZMA::CheckCallback onCheck;
    LZMA::PatchCallback onPatch;
    LZMA::ProgressCallback onProgress;
    int unzipCount = 0;
    int totalSize = 0;
    // Set by whichever comes first, the last entry or the watchdog; the other then sees it and
    // does not call onFinish again.
    bool calledFinish = false;
    Clock::time_point lastHeartbeat;
};

// Thins the reports for large archives: with 1000 entries the step is 1000 / 200 = 5, so counts 5,
// 10, 15 are reported. Below 200 the division would give 0, and the first test keeps it from being
// used as a divisor.
void ReportProgress(const LZMA::ProgressCallback& onProgress, int count, int total) {
    if (!onProgress) return;
    if (total < 200 || count % (total / 200) == 0)
        onProgress(static_cast<float>(count) / static_cast<float>(total));
}

// Writes or patches one layout B entry. The name is tested before getPath, so a refused name
// reaches no callback, and onCheck runs before anything on disk is touched. For a patch entry the
// existing file is left in place for onPatch; a whole file replaces it.
void WriteUpdateEntry(const ArchiveEntry& entry, const LZMA::PathCallback& getPath,
                      const LZMA::CheckCallback& onCheck, const LZMA::PatchCallback& onPatch) {
    if (!paths::IsContainedName(entry.name))
        throw FormatException("Refused entry '" + entry.name + "': it leaves the target folder.");
    const std::string path = getPath(entry.name);
    if (onCheck) onCheck(path);
    paths::EnsureParentDirectory(path);
    if (entry.isDiff) {
        if (!onPatch) throw ArgumentException("No patch callback for a patch entry.", "onPatch");
        onPatch(path, entry.name, entry.data);
    } else {
        ReplaceFile(path, entry.data);
    }
}

void RunEntryTask(const std::shared_ptr<UnzipCall>& call,
                  const std::shared_ptr<ArchiveEntry>& entry) {
    {
        std::lock_guard lock(Monitor());
        // Marks the start of an entry, not its end: the watchdog measures the time since a task
        // last began.
        call->lastHeartbeat = Clock::now();
    }
    try {
        WriteUpdateEntry(*entry, call->onGetUnzipFilePath, call->onCheck, call->onPatch);
    } catch (...) {
        // Swallowed so that the count below still goes up; otherwise one bad entry would keep the
        // total from being reached.
        log::CurrentException();
    }
    std::lock_guard lock(Monitor());
    ++call->unzipCount;
    ReportProgress(call->onProgress, call->unzipCount, call->totalSize);
    if (!call->calledFinish && call->unzipCount == call->totalSize) {
        log::Info("unzip finished");
        call->calledFinish = true;
        if (call->onFinish) call->onFinish(call->unzipCount, call->totalSize);
    }
}

// Ends the call when no entry has begun for over 3 seconds. This also covers an archive without
// entries or with an unreadable head, where no task counts and onFinish gets (0, 0). After a stall
// onFinish may get fewer than the total, while tasks still running go on writing.
void RunWatchdog(const std::shared_ptr<UnzipCall>& call) {
    for (;;) {
        // Sleeps before taking the lock, so tasks are held up only for the short check. A stall is
        // noticed about 3 to 3.5 seconds after the last heartbeat.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::lock_guard lock(Monitor());
        if (call->calledFinish) return;
        if (Clock::now() - call->lastHeartbeat > std::chrono::milliseconds(3000)) {
            call->calledFinish = true;
            if (call->onFinish) call->onFinish(call->unzipCount, call->totalSize);
        }
    }
}

// Counter of the older extractors: the count and the completion test are one step.
struct SimpleCounter {
    std::mutex sync;
    int count = 0;
    int size = 0;
};

// With size 4 the fractions are 0.25, 0.5, 0.75 and 1, and onFinish follows the last. The mutex is
// not recursive, so a callback must not come back to the same counter.
void CountEntry(SimpleCounter& c, const std::function<void()>& onFinish,
                const LZMA::ProgressCallback& onProgress) {
    std::lock_guard lock(c.sync);
    ++c.count;
    if (onProgress) onProgress(static_cast<float>(c.count) / static_cast<float>(c.size));
    if (c.count == c.size && onFinish) onFinish();
}

}  // namespace

void LZMA::SimpleZip(const std::string& zipFilePath, const std::vector<std::string>& files) {
    paths::EnsureParentDirectory(zipFilePath);
    std::error_code ec;
    // The old archive is gone before the files are gathered, and stays gone if a later step
    // throws.
    fs::remove(zipFilePath, ec);
    std::string parent;
    const std::vector<std::string> kept = paths::GatherFiles(files, parent);
    std::ofstream out(zipFilePath, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Could not create archive '" + zipFilePath + "'.");
    ArchiveWriter w(out);
    w.WriteProperties();
    w.WriteText(Header);
    w.WriteText(Version);
    w.WriteInt32(static_cast<int32_t>(kept.size()));
    for (const auto& full : kept) {
        const std::vector<uint8_t> data = ReadWholeFile(full);
        // Sizes are stored as signed 32-bit numbers, so a larger file could not be described.
        if (data.size() > static_cast<size_t>(INT32_MAX))
            throw IOException("File too large for the archive: " + full);
        // Stores the path without its parent prefix: with a parent of 5 characters, a path of 12
        // keeps its last 7. The min keeps substr from throwing when the parent is the longer one.
        w.WriteText(full.substr(std::min(parent.size(), full.size())));
        w.WriteInt32(static_cast<int32_t>(data.size()));
        w.WriteBytes(data.data(), data.size());
    }
    w.WriteText(Tail);
    out.flush();
    if (!out) throw IOException("Could not write archive '" + zipFilePath + "'.");
}

// Files written before a failure stay in the folder; nothing here rolls them back.
void LZMA::SimpleUnzip(const std::string& zipFilePath, const std::string& folder) {
    std::ifstream in(zipFilePath, std::ios::binary);
    if (!in) throw IOException("Could not open archive '" + zipFilePath + "'.");
    ArchiveReader reader(in);
    ReadFolderArchive(reader, [&](const ArchiveEntry& e) {
        ReplaceFile(paths::SafeJoin(folder, e.name), e.data);
    });
}

// The outer task does the reading, because entries can only be taken from the stream in order;
// only the writes run side by side. The lambdas copy their arguments since the caller has returned
// by then.
void LZMA::FastUnzip(const std::string& zipFilePath, const std::string& folder,
                     std::function<void()> onFinish, ProgressCallback onProgress, int maxThreads) {
    XTask::defaultThreadPool()->setMaxThreads(maxThreads);
    XTask::Run([zipFilePath, folder, onFinish, onProgress] {
        try {
            std::ifstream in(zipFilePath, std::ios::binary);
            if (!in) throw IOException("Could not open archive '" + zipFilePath + "'.");
            ArchiveReader reader(in);
            auto counter = std::make_shared<SimpleCounter>();
            // Set before the first entry task is queued, as CountEntry compares against it.
            counter->size = ReadFolderArchiveHead(reader);
            for (int i = 0; i < counter->size; ++i) {
                auto entry = std::make_shared<ArchiveEntry>(ReadFolderArchiveEntry(reader));
                XTask::Run([entry, folder, counter, onFinish, onProgress] {
                    try {
                        ReplaceFile(paths::SafeJoin(folder, entry->name), entry->data);
                    } catch (...) {
                        log::CurrentException();
                    }
                    CountEntry(*counter, onFinish, onProgress);
                });
            }
        } catch (...) {
            log::CurrentException();
        }
    });
}

// Same scheme as FastUnzip, but entries go through WriteUpdateEntry, so the path, check and patch
// callbacks are called on pool threads and may overlap.
void LZMA::UnzipOLD(const std::string& zipFile, PathCallback onGetUnzipFilePath,
                    PatchCallback onPatch, std::function<void()> onFinish,
                    ProgressCallback onProgress, CheckCallback onCheck, int maxThreads) {
    XTask::defaultThreadPool()->setMaxThreads(maxThreads);
    XTask::Run([=] {
        try {
            std::ifstream in(zipFile, std::ios::binary);
            if (!in) throw IOException("Could not open archive '" + zipFile + "'.");
            ArchiveReader reader(in);
            auto counter = std::make_shared<SimpleCounter>();
            counter->size = ReadUpdateArchiveHead(reader);
            for (int i = 0; i < counter->size; ++i) {
                auto entry = std::make_shared<ArchiveEntry>(ReadUpdateArchiveEntry(reader));
                XTask::Run([=] {
                    try {
                        WriteUpdateEntry(*entry, onGetUnzipFilePath, onCheck, onPatch);
                    } catch (...) {
                        log::CurrentException();
                    }
                    CountEntry(*counter, onFinish, onProgress);
                });
            }
        } catch (...) {
            log::CurrentException();
        }
    });
}

void LZMA::Unzip(const std::string& zipFile, PathCallback onGetUnzipFilePath, PatchCallback onPatch,
                 FinishCallback onFinish, ProgressCallback onProgress, CheckCallback onCheck,
                 int maxThreads) {
    auto call = std::make_shared<UnzipCall>();
    call->onFinish = std::move(onFinish);
    call->onGetUnzipFilePath = std::move(onGetUnzipFilePath);
    call->onCheck = std::move(onCheck);
    call->onPatch = std::move(onPatch);
    call->onProgress = std::move(onProgress);

    LockedArchive archive;
    for (int attempt = 1;; ++attempt) {
        const int err = archive.Open(zipFile);
        if (err == 0) break;
        const std::string message =
            "Could not open archive '" + zipFile + "': " + std::strerror(err);
        if (!IsRetryableOpenError(err)) {
            log::Exception(IOException(message));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Gives up after 21 tries with 100 ms after each, so a missing archive blocks the caller
        // for about 2.1 seconds.
        if (attempt == 21) {
            log::Exception(IOException(message));
            return;
        }
    }

    XTask::defaultThreadPool()->setMaxThreads(maxThreads);
    {
        std::lock_guard lock(Monitor());
        call->calledFinish = false;
        // Needed before the watchdog starts: a default time point is the clock's epoch, which
        // could look like a stall at the first check.
        call->lastHeartbeat = Clock::now();
    }
    std::thread([call] { RunWatchdog(call); }).detach();

    try {
        ArchiveReader reader(archive.Stream());
        const int32_t count = ReadUpdateArchiveHead(reader);
        {
            std::lock_guard lock(Monitor());
            // Must be known before any task is queued, since the tasks compare their count with it
            // to detect the end.
            call->totalSize = count;
        }
        for (int32_t i = 0; i < count; ++i) {
            auto entry = std::make_shared<ArchiveEntry>(ReadUpdateArchiveEntry(reader));
            XTask::Run([call, entry] { RunEntryTask(call, entry); });
        }
    } catch (...) {
        // A read error stops the queueing, but entries already queued still run. The count then
        // falls short of the total, and the watchdog is what reports completion.
        log::CurrentException();
    }
}

}  // namespace qx::utility
