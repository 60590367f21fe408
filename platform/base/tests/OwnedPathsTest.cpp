// What the client owns found as something else: set aside as <name>.bad (replacing an earlier
// one, whatever it was) and made again; nothing is deleted that was not set aside before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/OwnedPaths.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OwnedPaths, AnythingButAFolderOnTheWayIsSetAsideAndTheFolderMade) {
    qx::testing::TempDir dir("qx-owned");
    const fs::path root = dir.path() / "downloads";
    // A plain file where the folder belongs.
    std::ofstream(root) << "was a file";
    auto notes = qx::EnsureOwnedFolder(dir.str(), (root / "Configure" / "db").string());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "set aside " + root.string() + " (not a folder) as " + root.string() + ".bad");
    EXPECT_TRUE(fs::is_directory(root / "Configure" / "db"));
    EXPECT_EQ(ReadAll(dir.path() / "downloads.bad"), "was a file");

    // A folder as it should be: nothing to do.
    EXPECT_TRUE(qx::EnsureOwnedFolder(dir.str(), root.string()).empty());

    // A FIFO lower down, a link to nothing, a link to a file; an earlier set-aside is replaced.
    fs::remove_all(root / "Configure");
    ASSERT_EQ(::mkfifo((root / "Configure").c_str(), 0600), 0);
    notes = qx::EnsureOwnedFolder(dir.str(), (root / "Configure" / "db").string());
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(fs::symlink_status(root / "Configure.bad").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(root / "Configure" / "db"));
    fs::remove_all(root / "Configure");
    fs::create_symlink(dir.path() / "nowhere", root / "Configure");
    qx::EnsureOwnedFolder(dir.str(), (root / "Configure").string());
    EXPECT_TRUE(fs::is_symlink(root / "Configure.bad"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(root / "Configure")));

    // A link to a folder is a folder: kept.
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_symlink(dir.path() / "elsewhere", root / "abs");
    EXPECT_TRUE(qx::EnsureOwnedFolder(dir.str(), (root / "abs").string()).empty());
    EXPECT_TRUE(fs::is_symlink(root / "abs"));

    // Only below the owner.
    EXPECT_EQ(qx::EnsureOwnedFolder(root.string(), dir.str()).size(), 1u);
}

TEST(OwnedPaths, SetAsideReplacesAnEarlierOneOfAnyKind) {
    qx::testing::TempDir dir("qx-aside");
    const fs::path file = dir.path() / "credentials.json";
    fs::create_directories(dir.path() / "credentials.json.bad" / "full");
    std::ofstream(file) << "new";
    EXPECT_EQ(qx::SetAside(file.string()), file.string() + ".bad");
    EXPECT_EQ(ReadAll(file.string() + ".bad"), "new");
    EXPECT_FALSE(fs::exists(file));
    std::string why;
    EXPECT_FALSE(qx::SetAside(file.string(), &why));
    EXPECT_EQ(why, "nothing is there");
}

}  // namespace
