/*
 * Runs ReadToEnd and ReadRegularFile against real files, pipes, folders, links and devices. The
 * ReadToEnd tests open a descriptor themselves, set its offset and close it afterwards. The
 * ReadRegularFile tests work with paths, most of them inside a fresh folder that the fixture makes
 * before a test and removes after it. File contents come from one repeating alphabet, so bytes
 * lost or out of place show up when the texts are compared.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "base/FileRead.h"

namespace {

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    // Index 27 gives 'b' again. 4096 is not a multiple of 26 (it leaves 14), so a block of that
    // size put in the wrong place does not line up with the alphabet.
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
        // The write left the offset at the end of the file; without this step there would be
        // nothing left to read.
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
    // 300000 bytes are more than a Linux pipe holds by default, so a write from the reading thread
    // would block for good. Closing the write end is what gives the reader its end of file.
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size();) {
            // A write may take only part of what it is offered, so the loop goes on from the bytes
            // already taken.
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
    // Opening a folder for reading succeeds; it is the read itself that fails, which is the case
    // wanted here.
    const int dir = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    std::string out = "before";
    EXPECT_FALSE(qx::ReadToEnd(dir, out));  // a folder cannot be read
    EXPECT_EQ(out, "before");
    ::close(dir);
}

// ---- ReadRegularFile: nothing but a regular file within the bound is read.

class ReadRegularFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qx_readregular_XXXXXX";
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array.
        ASSERT_TRUE(::mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw on a file system error, and links are removed without
        // touching what they point to.
        std::filesystem::remove_all(dir, ec);
    }
    // Truncates, so one name can serve for several sizes in turn. It checks with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        return path;
    }
    std::string dir;
};

TEST_F(ReadRegularFileTest, ARegularFileWithinTheBoundIsReadWhole) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(100000)}) {
        SCOPED_TRACE(size);
        const auto bytes = Pattern(size);
        const auto read = qx::ReadRegularFile(Write("f", bytes), 100000);
        EXPECT_EQ(read.result, qx::FileRead::Read);
        EXPECT_EQ(read.text, bytes);
    }
    // The bound is inclusive: 100000 bytes were read just above, and one more is refused with no
    // text at all.
    const auto over = qx::ReadRegularFile(Write("f", Pattern(100001)), 100000);
    EXPECT_EQ(over.result, qx::FileRead::TooLarge);
    EXPECT_TRUE(over.text.empty());
    EXPECT_EQ(qx::FileReadProblem(over, 100000), "is larger than 100000 bytes");
}

TEST_F(ReadRegularFileTest, AnythingElseIsAnsweredWithoutBeingRead) {
    // Nobody ever writes to this FIFO. A plain blocking open for reading would wait for a writer,
    // so a mistake here shows as a hang and not as a failed check.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = dir + "/zero";
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    const std::string dangling = dir + "/dangling";
    ASSERT_EQ(::symlink((dir + "/none").c_str(), dangling.c_str()), 0);
    const std::string fileLink = dir + "/link";
    ASSERT_EQ(::symlink(Write("target", "text").c_str(), fileLink.c_str()), 0);
    // The two devices never reach an end of file. The last path runs through the plain file
    // "target" as if it were a folder, and that counts as Missing just like a name that does not
    // exist.
    const std::pair<std::string, qx::FileRead> cases[] = {
        {"/dev/zero", qx::FileRead::NotRegular},
        {"/dev/urandom", qx::FileRead::NotRegular},
        {fifo, qx::FileRead::NotRegular},
        {zeroLink, qx::FileRead::NotRegular},
        {dir, qx::FileRead::Folder},
        {dir + "/none", qx::FileRead::Missing},
        {dangling, qx::FileRead::Missing},
        {dir + "/target/below", qx::FileRead::Missing},
    };
    for (const auto& [path, result] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(qx::ReadRegularFile(path, 1 << 20).result, result);
    }
    // Links are followed unless the third argument is false; then the link itself is the answer.
    EXPECT_EQ(qx::ReadRegularFile(fileLink, 100).text, "text");
    EXPECT_EQ(qx::ReadRegularFile(fileLink, 100, false).result, qx::FileRead::Link);
    EXPECT_EQ(qx::FileReadProblem(qx::ReadRegularFile("/dev/zero", 1), 1),
              "is not a regular file (a device, a FIFO or a socket)");
}

}  // namespace
