#include "tools/client/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/OwnedPaths.h"
#include "device/ProcessControl.h"

namespace qx::client {
namespace {

namespace fs = std::filesystem;

// The descriptor a restarted client takes over: the restart hands it to the new image.
constexpr const char* kFdVariable = "QX_USER_DATA_LOCK_FD";
constexpr const char* kLockName = "client.lock";

// The holder writes its id just after taking the lock: a moment is given for that.
long ReadHolder(int fd) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) {
            const long pid = std::strtol(text, nullptr, 10);
            if (pid > 0) return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

void Own(int fd, FolderLock& lock) {
    const std::string text = std::to_string(::getpid()) + "\n";
    // Only a note for a second client: a failure here does not loosen the lock.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
    device::ProcessControl::KeepAcrossRestart(fd);
    ::setenv(kFdVariable, std::to_string(fd).c_str(), 1);
    lock.result = FolderLock::Result::Held;
}

// The descriptor this process held before its restart, while it still names the lock file.
int Inherited(const std::string& file) {
    const char* text = std::getenv(kFdVariable);
    if (!text) return -1;
    const int fd = std::atoi(text);
    struct stat held {
    }, named{};
    if (fd <= 2 || ::fstat(fd, &held) != 0 || ::stat(file.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return -1;
    // The lock belongs to the open file, which this process still has: taking it again does not
    // wait on itself.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

int OpenLockFile(const std::string& file, std::string* notes, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(
            file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        const int why = fd >= 0 ? 0 : errno;
        if (fd >= 0) ::close(fd);
        // A folder, a link or a FIFO in its place is damage: set aside, and a file made anew.
        if (attempt == 0 && (why == 0 || why == EISDIR || why == ELOOP)) {
            std::string failed;
            if (auto aside = SetAside(file, &failed)) {
                if (notes) *notes = "set aside " + file + " (not a plain file) as " + *aside;
                continue;
            }
            error = "it is not a plain file and cannot be set aside (" + failed + ")";
            return -1;
        }
        error = why ? std::strerror(why) : "it is not a plain file";
        return -1;
    }
    return -1;
}

}  // namespace

FolderLock LockUserDataFolder(const std::string& folder, bool wait,
                              const std::function<void(long holder)>& waiting, std::string* notes) {
    FolderLock lock;
    lock.file = (fs::path(folder) / kLockName).string();
    if (int fd = Inherited(lock.file); fd >= 0) {
        Own(fd, lock);
        return lock;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const int fd = OpenLockFile(lock.file, notes, lock.error);
    if (fd < 0) return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        Own(fd, lock);
        return lock;
    }
    if (errno != EWOULDBLOCK) {
        lock.error = std::strerror(errno);
        ::close(fd);
        return lock;
    }
    lock.holder = ReadHolder(fd);
    if (!wait) {
        ::close(fd);
        lock.result = FolderLock::Result::InUse;
        return lock;
    }
    if (waiting) waiting(lock.holder);
    int taken;
    while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
        lock.error = std::strerror(errno);
        ::close(fd);
        return lock;
    }
    Own(fd, lock);
    return lock;
}

}  // namespace qx::client
