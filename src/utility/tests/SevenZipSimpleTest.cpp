#include <gtest/gtest.h>

#include "TestSupport.h"
#include "utility/QXSevenZipSimple.h"

namespace qx::utility {
namespace {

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

TEST(SevenZipSimple, EntriesThatLeaveTheFolderAreRefused) {
    TempDir dir;
    const std::string script =
        "import zipfile\n"
        "with zipfile.ZipFile('" +
        dir / "evil.zip" +
        "', 'w') as z:\n"
        "    z.writestr('../escape.txt', 'x')\n"
        "    z.writestr('/abs/../../escape2.txt', 'x')\n"
        "    z.writestr('fine.txt', 'ok')\n";
    WriteText(dir / "make.py", script);
    ASSERT_EQ(test::Run("python3 " + dir / "make.py"), 0);
    EXPECT_TRUE(SevenZipSimple::SimpleUnzip(dir / "evil.zip", dir / "dest", "", true));
    EXPECT_EQ(ReadText(dir / "dest/fine.txt"), "ok");
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape2.txt"));
}

TEST(SevenZipSimple, BrokenZipEndsQuietly) {
    TempDir dir;
    WriteText(dir / "broken.zip", "PK not really a zip");
    EXPECT_FALSE(SevenZipSimple::SimpleUnzip(dir / "broken.zip", dir / "dest", "", true));
    EXPECT_FALSE(SevenZipSimple::SimpleUnzip(dir / "missing.zip", dir / "dest", "", true));
}

}  // namespace
}  // namespace qx::utility
