#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "testing/LogCapture.h"
#include "utility/QXSevenZipSimple.h"

namespace qx::utility {
namespace {

using qx::testing::LogCapture;
using test::ReadText;
using test::TempDir;
using test::WriteText;

TEST(SevenZipSimple, ReadsWhatTheZipToolWrites) {
    TempDir dir;
    WriteText(dir / "src/top.txt", "top");
    WriteText(dir / "src/deep/er/file.bin", std::string(10000, 'z'));
    ASSERT_EQ(test::Run("cd " + dir / "src" + " && zip -qr " + dir / "tool.zip" + " ."), 0);
    WriteText(dir / "dest/top.txt", "old and longer");
    ASSERT_TRUE(SevenZipSimple::SimpleUnzip(dir / "tool.zip", dir / "dest", "", false));
    EXPECT_EQ(ReadText(dir / "dest/top.txt"), "old and longer");  // kept without overWrite
    EXPECT_EQ(ReadText(dir / "dest/deep/er/file.bin"), std::string(10000, 'z'));
    ASSERT_TRUE(SevenZipSimple::SimpleUnzip(dir / "tool.zip", dir / "dest", "", true));
    EXPECT_EQ(ReadText(dir / "dest/top.txt"), "top");
}

TEST(SevenZipSimple, WritesWhatTheUnzipToolReads) {
    TempDir dir;
    WriteText(dir / "src/a/one.txt", "one");
    WriteText(dir / "src/b/c/two.txt", std::string(5000, 't'));
    SevenZipSimple::SimpleZip(dir / "out/ours.zip",
                              {dir / "src/b/c/two.txt", dir / "src/a/one.txt", dir / "src/none"});
    ASSERT_EQ(test::Run("unzip -tq " + dir / "out/ours.zip" + " > /dev/null"), 0);
    ASSERT_EQ(test::Run("unzip -q " + dir / "out/ours.zip" + " -d " + dir / "x"), 0);
    EXPECT_EQ(ReadText(dir / "x/a/one.txt"), "one");
    EXPECT_EQ(ReadText(dir / "x/b/c/two.txt"), std::string(5000, 't'));
}

// A zip written with libzip, the names taken as they are.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(z);
    }
    ASSERT_EQ(zip_close(z), 0);
}

TEST(SevenZipSimple, HostileEntriesAreRefusedLoggedAndReported) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::string entry;                      // the hostile entry's name (libzip cases)
        std::function<void(TempDir&)> arrange;  // prepares the folder, or writes the zip itself
        const char* outside;                    // what must not appear or change outside
    } cases[] = {
        {"parent step", "../escape.txt", nullptr, "escape.txt"},
        {"absolute after the separator", "/abs/../../escape.txt", nullptr, "escape.txt"},
        {"parent step deeper down", "a/../../escape.txt", nullptr, "escape.txt"},
        {"link folder leading out", "link/escape.txt",
         [](TempDir& d) { fs::create_symlink(d / "outside", d / "dest/link"); },
         "outside/escape.txt"},
        {"link at the target leading out", "victim.txt",
         [](TempDir& d) { fs::create_symlink(d / "outside/victim.txt", d / "dest/victim.txt"); },
         "outside/victim.txt"},
        {"dangling link at the target", "victim.txt",
         [](TempDir& d) { fs::create_symlink(d / "outside/none.txt", d / "dest/victim.txt"); },
         "outside/none.txt"},
        {"link entry from the zip tool", "",
         [](TempDir& d) {
             fs::create_directories(d / "src");
             WriteText(d / "src/fine.txt", "ok");
             fs::create_symlink(d / "outside/victim.txt", d / "src/link.txt");
             ASSERT_EQ(test::Run("cd " + d / "src" + " && zip -qy " + d / "evil.zip" +
                                 " fine.txt link.txt"),
                       0);
         },
         "outside/victim.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directories(dir / "dest");
        WriteText(dir / "outside/victim.txt", "victim");
        if (!c.entry.empty()) WriteZip(dir / "evil.zip", {{c.entry, "evil"}, {"fine.txt", "ok"}});
        if (c.arrange) c.arrange(dir);
        LogCapture logs;
        EXPECT_FALSE(SevenZipSimple::SimpleUnzip(dir / "evil.zip", dir / "dest", "", true));
        EXPECT_TRUE(logs.Contains("Refused entry"));
        EXPECT_EQ(ReadText(dir / "dest/fine.txt"), "ok");  // the good entries are still written
        const std::string outside = dir / c.outside;
        if (std::string(c.outside) == "outside/victim.txt")
            EXPECT_EQ(ReadText(outside), "victim");
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        EXPECT_EQ(ReadText(dir / "outside/victim.txt"), "victim");
    }
}

TEST(SevenZipSimple, LinksInsideTheFolderAreFollowedOnTheWay) {
    TempDir dir;
    std::filesystem::create_directories(dir / "dest/real");
    std::filesystem::create_symlink(dir / "dest/real", dir / "dest/alias");
    WriteZip(dir / "ok.zip", {{"alias/in.txt", "in"}});
    EXPECT_TRUE(SevenZipSimple::SimpleUnzip(dir / "ok.zip", dir / "dest", "", true));
    EXPECT_EQ(ReadText(dir / "dest/real/in.txt"), "in");
}

TEST(SevenZipSimple, BrokenZipEndsQuietly) {
    TempDir dir;
    WriteText(dir / "broken.zip", "PK not really a zip");
    EXPECT_FALSE(SevenZipSimple::SimpleUnzip(dir / "broken.zip", dir / "dest", "", true));
    EXPECT_FALSE(SevenZipSimple::SimpleUnzip(dir / "missing.zip", dir / "dest", "", true));
}

}  // namespace
}  // namespace qx::utility
