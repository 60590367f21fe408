#pragma once
// One client at a time on a user data folder: two on one folder would install the same packs
// into the same files and write over each other's preferences. The client holds an advisory lock
// (flock) on <folder>/client.lock for the life of its process, over its own restart after a
// script install too (the restarted image takes over the descriptor); the file names the
// holder's process id for a second client to say.
#include <functional>
#include <string>

namespace qx::client {

struct FolderLock {
    enum class Result {
        Held,    // this process holds the folder now
        InUse,   // another process holds it (`holder` names it, 0 when it did not say)
        Failed,  // the lock file could not be opened or locked (`error` says why)
    };
    Result result = Result::Failed;
    long holder = 0;
    std::string error;
    std::string file;  // <folder>/client.lock
};

// Takes the folder's lock, or takes over the one this process held before its restart. With
// `wait`, a folder in use is waited for: `waiting` is told the holder once, then the call blocks
// until that process ends (or lets go). Anything but a plain file in the lock file's place is set
// aside as a damaged file is (`notes` gets a line).
FolderLock LockUserDataFolder(const std::string& folder, bool wait,
                              const std::function<void(long holder)>& waiting = nullptr,
                              std::string* notes = nullptr);

}  // namespace qx::client
