// A file replaced whole or not at all: whichever step fails (a full disk at the write, the flush
// or the close; a read-only folder at the create; a failed rename), the old file holds what it
// held, no temporary file is left and the error says which step failed and why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "base/Exception.h"
#include "base/ReplaceFile.h"
#include "base/StaticReset.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReplacedText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ReplaceFileTest : ::testing::Test {
    void TearDown() override { qx::SetReplaceFault(nullptr); }
    qx::testing::TempDir dir{"qx-replace"};
    fs::path file = dir / "prefs.json";
};

TEST_F(ReplaceFileTest, AStepThatFailsLeavesTheOldFileAndNoTemporaryOne) {
    struct Case {
        const char* step;
        int error;
        const char* said;  // the start of the message
    };
    const Case cases[] = {
        {"open", EROFS, "cannot create "},     {"write", ENOSPC, "cannot write "},
        {"fsync", ENOSPC, "cannot flush "},    {"close", EIO, "cannot close "},
        {"rename", EACCES, "cannot replace "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        std::ofstream(file, std::ios::binary) << "the good one";
        qx::SetReplaceFault([&](std::string_view step, const std::string&) {
            return step == c.step ? c.error : 0;
        });
        try {
            qx::ReplaceFile(file.string(), std::string(100000, 'x'));
            ADD_FAILURE() << "no error";
        } catch (const qx::IOException& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.said, 0), 0u) << what;
            EXPECT_NE(what.find(std::strerror(c.error)), std::string::npos) << what;
        }
        EXPECT_EQ(ReplacedText(file), "the good one");
        EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
    }
    // Once the disk has room again the file is replaced.
    qx::SetReplaceFault(nullptr);
    qx::ReplaceFile(file.string(), "the new one");
    EXPECT_EQ(ReplacedText(file), "the new one");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// A folder, a FIFO or a link in the temporary file's place is set aside as damage is, never
// written through; a plain leftover of an earlier write just goes.
TEST_F(ReplaceFileTest, AnythingButAPlainFileInTheTemporaryFilesPlaceIsSetAside) {
    const std::string temp = file.string() + ".tmp";
    const fs::path target = dir / "elsewhere";
    std::ofstream(target) << "not ours";
    const std::function<void()> makers[] = {
        [&] { fs::create_directories(fs::path(temp) / "inside"); },
        [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); },
        [&] { fs::create_symlink(target, temp); },
    };
    int round = 0;
    for (const auto& make : makers) {
        SCOPED_TRACE(round++);
        make();
        std::vector<std::string> notes;
        qx::ReplaceFile(file.string(), "text " + std::to_string(round), {}, &notes);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], "set aside " + temp + " (not a plain file) as " + temp + ".bad");
        EXPECT_EQ(ReplacedText(file), "text " + std::to_string(round));
        EXPECT_TRUE(fs::exists(fs::symlink_status(temp + ".bad")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    }
    EXPECT_EQ(ReplacedText(target), "not ours");

    std::ofstream(temp) << "half written";
    std::vector<std::string> notes;
    qx::ReplaceFile(file.string(), "again", {}, &notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(ReplacedText(file), "again");
}

TEST_F(ReplaceFileTest, AnOwnerOnlyFileIsPrivateWhateverTheUmask) {
    const mode_t old = ::umask(0);
    qx::ReplaceFile(file.string(), "secret", {.ownerOnly = true});
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReplacedText(file), "secret");
}

}  // namespace
