#include "base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qx {

bool ReadToEnd(int fd, std::string& out) {
    size_t got = out.size();
    // Room for a regular file's size and one byte more, so that the read which finds the end
    // needs no larger string.
    size_t expected = 4096;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expected = static_cast<size_t>(st.st_size) + 1;
    out.resize(got + expected);
    for (;;) {
        if (got == out.size()) out.resize(got + std::max<size_t>(4096, got / 2));  // it grew
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.resize(got);
            return n == 0;
        }
        got += static_cast<size_t>(n);
    }
}

namespace {

FileRead KindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FileRead::Folder;
    if (S_ISLNK(st.st_mode)) return FileRead::Link;
    if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
    return FileRead::Read;
}

FileText Failed(int error) {
    FileText out;
    out.result = error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    out.error = error;
    return out;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileText ReadRegularFile(const std::string& path, size_t limit, bool followLinks) {
    FileText out;
    // Looked at first, so that nothing but a regular file is ever opened: opening a device can
    // do things of its own.
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return Failed(errno);
    if (out.result = KindOf(st); out.result != FileRead::Read) return out;
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        out.result = FileRead::TooLarge;
        return out;
    }
    // Without blocking: what is opened may have been replaced by a FIFO since it was looked at.
    Fd f{::open(path.c_str(),
                O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW))};
    if (f.fd < 0) {
        if (!followLinks && errno == ELOOP) {
            out.result = FileRead::Link;
            return out;
        }
        return Failed(errno);
    }
    if (::fstat(f.fd, &st) != 0) return Failed(errno);
    if (out.result = KindOf(st); out.result != FileRead::Read) return out;
    // At most one byte past the bound: a file that grew past it is too large, however far.
    const size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
    std::string text(std::min<size_t>(cap, static_cast<size_t>(st.st_size) + 1), '\0');
    size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got > limit) {
                out.result = FileRead::TooLarge;
                return out;
            }
            text.resize(std::min(cap, got + std::max<size_t>(4096, got / 2)));
        }
        const ssize_t n = ::read(f.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) {
        out.result = FileRead::TooLarge;
        return out;
    }
    text.resize(got);
    out.text = std::move(text);
    out.result = FileRead::Read;
    return out;
}

std::string FileReadProblem(const FileText& read, size_t limit) {
    switch (read.result) {
        case FileRead::Read:
            return "";
        case FileRead::Missing:
            return "does not exist";
        case FileRead::Folder:
            return "is a folder, not a file";
        case FileRead::NotRegular:
            return "is not a regular file (a device, a FIFO or a socket)";
        case FileRead::Link:
            return "is a link";
        case FileRead::TooLarge:
            return "is larger than " + std::to_string(limit) + " bytes";
        case FileRead::Failed:
            break;
    }
    return std::string("cannot be read: ") + std::strerror(read.error);
}

}  // namespace qx
