#include "base/FileRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace qx
