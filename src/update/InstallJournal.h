#pragma once
// One pack's install as a transaction. The new files are written into a staging folder, and a
// journal naming every staged file, the live file it replaces and the version the pack brings is
// written beside the live files under a temporary name; all of them are made durable together,
// then the journal is renamed into place (atomically); only then are the files moved in, the
// version marker last. A start that finds a journal finishes its moves (each is a rename, so
// doing one twice is harmless); a start that finds only staging removes it, since nothing live
// was touched yet.
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// Every file-system step of an install goes through here: writes are flushed to disk, renames
// are followed by a flush of the folder. Each step is counted; with QX_UPDATE_KILL_AT_STEP=N in
// the environment the process kills itself (SIGKILL) on entry of step N, which is how the crash
// test stops an install at every step. With QX_UPDATE_STEP_COUNT_FILE the count goes on over
// the processes that share the file.
class FileSteps {
  public:
    static void Step(const std::string& what);
    // Writes the bytes and flushes them to disk; raises IOException.
    static void WriteFile(const std::string& path, const void* data, size_t size);
    // The same without the flush: the caller flushes the files with SyncFiles before anything
    // depends on them.
    static void WriteFileUnsynced(const std::string& path, const void* data, size_t size);
    // Flushes the files together: the writing out of every one is started before the first is
    // waited for, so the disk takes them in one commit rather than one commit each. Raises
    // IOException.
    static void SyncFiles(const std::vector<std::string>& paths);
    // rename(2), then a flush of the target's folder unless the caller flushes it later; false
    // (errno kept in the message) on failure.
    static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr,
                       bool syncFolder = true);
    // The removal is flushed (its folder) unless the caller does not need it to last: a leftover
    // that the next start cleans up anyway.
    static void RemoveAll(const std::string& path, bool syncFolder = true);
    static void SyncFolder(const std::string& folder);
    // Every file and folder below `folder` flushed to disk (what another writer left unflushed).
    static void SyncTree(const std::string& folder);
    // Steps taken by this process (the crash test counts a whole run's steps with it).
    static int64_t Count();
    static constexpr const char* Kill_Variable = "QX_UPDATE_KILL_AT_STEP";
    // A file that keeps the count across processes: each step adds to what it holds (the
    // restart after a script install is a new process, and its steps go on from there).
    static constexpr const char* Count_Variable = "QX_UPDATE_STEP_COUNT_FILE";
};

struct InstallJournal {
    struct Move {
        std::string staged;     // relative to the root
        std::string target;     // relative to the root
        bool fallback = false;  // a target that cannot be replaced takes "<target>.1" instead
    };
    std::string kind;         // "conf", "abs" or "src"
    std::string version;      // what the pack brings
    std::string staging;      // the staging folder, relative to the root; removed when done
    std::vector<Move> moves;  // in order; the version marker is the last one
    // The script folder to record with the native start-up library once the moves are done.
    std::string dataDir;
    // Files the finished install has no more use for (the pack it came in), relative to the
    // root: removed with the journal, so that a stop after the moves does not leave them.
    std::vector<std::string> removals;

    static std::string PathOf(const std::string& root, const std::string& kind);
    // Where a file is written before it is renamed into `path`: ".<name>.part" beside it. The
    // start-up's repair removes such leftovers in the pack folders (the binary patcher's
    // ".<name>.<hex>.part" among them): nothing is ever resumed from one.
    static std::string AsidePath(const std::string& path);

    // Writes the journal, makes the moves, records dataDir, removes the journal and the staging.
    // `unflushed` names the files written for this install and not flushed yet (the staged
    // files, the record): they, the journal and the staging folders are flushed together, and
    // only then does the journal take effect. Raises when that fails (nothing live touched then);
    // a move that fails after that is logged and left to the next start (false).
    bool Commit(const std::string& root, const std::vector<std::string>& unflushed = {}) const;

    // Finishes every journal under root and removes every staging folder and temporary file the
    // installs leave. Answers one line per thing done, for the log.
    static std::vector<std::string> Recover(const std::string& root);

  private:
    // The moves done (idempotent); false when one failed.
    bool Apply(const std::string& root) const;
    // The moves, dataDir recorded, the removals, the journal and the staging removed.
    bool Finish(const std::string& root) const;
};

}  // namespace qx
