/*
 * Writes and reads small files for the chat stores. A write goes piece by piece into a ".tmp"
 * neighbour, which is closed and only then renamed over the target; a failed write or close
 * removes the neighbour and throws. Reading reports trouble as an empty optional instead.
 */
#include "features/social/SocialFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qx::features::social {

namespace fs = std::filesystem;

// No fsync: that guards against a power loss too, at several times the cost of a line.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    WriteFileAtomically(path, {std::string_view(bytes)});
}

void WriteFileAtomically(const fs::path& path, std::initializer_list<std::string_view> pieces) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), temp.string());
    // The error code comes in by value because close and unlink may both overwrite errno.
    const auto fail = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw std::system_error(e, std::generic_category(), temp.string());
    };
    for (const std::string_view piece : pieces) {
        size_t done = 0;
        while (done < piece.size()) {
            // write may take only part of the bytes: if 4 of 10 go through, the next round starts
            // at offset 4 with 6 left.
            const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
            if (n < 0) {
                // An interrupted call wrote nothing, so the same rest is tried again.
                if (errno == EINTR) continue;
                fail(errno);
            }
            done += static_cast<size_t>(n);
        }
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        throw std::system_error(e, std::generic_category(), temp.string());
    }
    fs::rename(temp, path);
}

std::optional<std::string> ReadFileBounded(const fs::path& path, size_t limit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that grew since its size was read is cut at the bound, never read past it.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace qx::features::social
