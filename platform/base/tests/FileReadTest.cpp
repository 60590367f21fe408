#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "base/FileRead.h"

namespace {

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// A regular file of each size comes whole, after what the string held; the sizes straddle the
// room a read is given.
TEST(ReadToEnd, ARegularFileComesWholeAfterWhatTheStringHeld) {
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(100000)}) {
        SCOPED_TRACE(size);
        char path[] = "/tmp/qx_readtoend_XXXXXX";
        const int fd = ::mkstemp(path);
        ASSERT_GE(fd, 0);
        const std::string bytes = Pattern(size);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        std::string out = "held:";
        EXPECT_TRUE(qx::ReadToEnd(fd, out));
        EXPECT_EQ(out, "held:" + bytes);
        ::close(fd);
        ::unlink(path);
    }
}

// A pipe has no size to plan for: the string grows as the bytes come.
TEST(ReadToEnd, AStreamWithoutASizeGrowsTheString) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes = Pattern(300000);
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::close(fds[1]);
    });
    std::string out;
    EXPECT_TRUE(qx::ReadToEnd(fds[0], out));
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(out, bytes);
}

TEST(ReadToEnd, AFailedReadIsReportedAndKeepsWhatWasThere) {
    const int dir = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    std::string out = "before";
    EXPECT_FALSE(qx::ReadToEnd(dir, out));  // a folder cannot be read
    EXPECT_EQ(out, "before");
    ::close(dir);
}

}  // namespace
