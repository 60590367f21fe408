#include "base/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/Exception.h"
#include "base/OwnedPaths.h"
#include "base/StaticReset.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

struct FaultSeam {
    std::mutex mutex;
    ReplaceFault fault;
};
FaultSeam& Seam() {
    static FaultSeam seam;
    return seam;
}
StaticResetRegistration resetSeam([] {
    std::lock_guard lock(Seam().mutex);
    Seam().fault = nullptr;
});

// The errno the seam makes this step fail with, 0 when none.
int Injected(std::string_view step, const std::string& file) {
    std::lock_guard lock(Seam().mutex);
    return Seam().fault ? Seam().fault(step, file) : 0;
}

[[noreturn]] void Fail(const std::string& what, const std::string& file, int error) {
    throw IOException("cannot " + what + " " + file + ": " + std::strerror(error));
}

// Removes the temporary file and raises: the old file stays as it was.
[[noreturn]] void Abandon(const std::string& temp, const std::string& what, const std::string& file,
                          int error) {
    ::unlink(temp.c_str());
    Fail(what, file, error);
}

}  // namespace

void SetReplaceFault(ReplaceFault fault) {
    std::lock_guard lock(Seam().mutex);
    Seam().fault = std::move(fault);
}

void ReplaceFile(const std::string& path, std::string_view text, const ReplaceOptions& options,
                 std::vector<std::string>* notes) {
    const std::string temp = path + ".tmp";
    // A leftover of an earlier write goes; anything else there is set aside, never written
    // through (a link) nor waited on (a FIFO).
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            ::unlink(temp.c_str());
        } else {
            std::string why;
            if (auto aside = SetAside(temp, &why)) {
                if (notes)
                    notes->push_back("set aside " + temp + " (not a plain file) as " + *aside);
            } else {
                throw IOException("cannot set aside " + temp + " (not a plain file): " + why);
            }
        }
    }
    const mode_t mode = options.ownerOnly ? (S_IRUSR | S_IWUSR) : static_cast<mode_t>(options.mode);
    int fd = -1;
    if (int error = Injected("open", temp)) {
        errno = error;
    } else {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0) Fail("create", temp, errno);
    if (options.ownerOnly) ::fchmod(fd, S_IRUSR | S_IWUSR);  // the umask may have taken bits

    auto failWith = [&](const char* what, int error) {
        ::close(fd);
        Abandon(temp, what, temp, error);
    };
    size_t done = 0;
    while (done < text.size()) {
        if (int error = Injected("write", temp)) failWith("write", error);
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failWith("write", errno);
        }
        if (n == 0) failWith("write", ENOSPC);
        done += static_cast<size_t>(n);
    }
    // A full disk may only show here (delayed allocation), or at the close.
    if (int error = Injected("fsync", temp)) failWith("flush", error);
    if (::fsync(fd) != 0) failWith("flush", errno);
    int closeError = Injected("close", temp);
    if (::close(fd) != 0 && closeError == 0) closeError = errno;
    if (closeError != 0) Abandon(temp, "close", temp, closeError);

    int renameError = Injected("rename", path);
    if (renameError == 0 && ::rename(temp.c_str(), path.c_str()) != 0) renameError = errno;
    if (renameError != 0) Abandon(temp, "replace", path, renameError);
    // The rename itself made durable: its folder flushed (a failure here changes nothing).
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace qx
