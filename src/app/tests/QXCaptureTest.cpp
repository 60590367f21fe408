#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/OrvRuntimeUtils.h"
#include "app/QXCapture.h"
#include "base/Exception.h"
#include "framework/QXPath.h"
#include "testing/TempDir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using qx::testing::TempDir;

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

std::tm At(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(QXCapture, NamesCarryTheTwelveHourClockAndARandomTail) {
    struct Case {
        int hour;
        const char* stamp;
    };
    for (const Case& c : {Case{14, "2024-03-07-02-05-09"}, Case{0, "2024-03-07-12-05-09"},
                          Case{12, "2024-03-07-12-05-09"}, Case{9, "2024-03-07-09-05-09"}}) {
        const std::string name = QXCapture::CaptureFileName(At(c.hour, 5, 9));
        EXPECT_TRUE(std::regex_match(
            name, std::regex(std::string(c.stamp) + "-[A-Za-z][A-Za-z0-9]{3,5}\\.jpg")))
            << name;
    }
}

TEST(QXCapture, PathsLieUnderTheDownloadRootUnlessARootIsSet) {
    TempDir root;
    QXPath::DownloadRootPath() = root.str();
    EXPECT_EQ(QXCapture::GetCaptureFolder(), root.str() + "/capture/");
    EXPECT_EQ(QXCapture::GetPath("a.jpg"), root.str() + "/capture/a.jpg");

    const std::string shot = QXCapture::CaptureScreenShot();
    EXPECT_EQ(shot.rfind(root.str() + "/capture/", 0), 0u);
    EXPECT_TRUE(fs::is_directory(root / "capture"));
    EXPECT_FALSE(fs::exists(shot)) << "naming a capture writes no file";

    QXCapture::SetRootPath("/elsewhere");
    EXPECT_EQ(QXCapture::GetPath("b.jpg"), "/elsewhere/capture/b.jpg");
}

TEST(QXCapture, ClearRemovesTheCaptureFolderOnly) {
    TempDir root;
    QXCapture::SetRootPath(root.str());
    Touch(root / "capture" / "old.jpg");
    Touch(root / "keep.txt");
    QXCapture::Clear();
    EXPECT_FALSE(fs::exists(root / "capture"));
    EXPECT_TRUE(fs::exists(root / "keep.txt"));
    QXCapture::Clear();  // nothing there: still quiet
}

TEST(QXCapture, WithoutAnyRootNothingIsNamedOrRemoved) {
    QXPath::DownloadRootPath().clear();
    EXPECT_THROW(QXCapture::GetCaptureFolder(), InvalidOperationException);
    EXPECT_THROW(QXCapture::CaptureScreenShot(), InvalidOperationException);
    EXPECT_NO_THROW(QXCapture::Clear());
}

TEST(OrvRuntimeUtils, ClearDirectoryEmptiesFilesAndKeepsFolders) {
    TempDir root;
    const fs::path folder = root / "bundles";
    Touch(folder / "a.ab");
    Touch(folder / "sub" / "deeper" / "b.ab");
    Touch(root / "outside" / "kept.txt");
    fs::create_directory_symlink(root / "outside", folder / "link");

    OrvRuntimeUtils::ClearDirectory(folder.string());

    EXPECT_TRUE(fs::is_directory(folder / "sub" / "deeper"));
    EXPECT_FALSE(fs::exists(folder / "a.ab"));
    EXPECT_FALSE(fs::exists(folder / "sub" / "deeper" / "b.ab"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link"))) << "the link itself goes";
    EXPECT_TRUE(fs::exists(root / "outside" / "kept.txt")) << "nothing behind a link is touched";

    OrvRuntimeUtils::ClearDirectory((root / "missing").string());  // quietly nothing
}

TEST(OrvRuntimeUtils, RefusesAnEmptyPathAndTheRoot) {
    for (const char* path : {"", "/", "//"})
        EXPECT_THROW(OrvRuntimeUtils::ClearDirectory(path), ArgumentException) << path;
}

}  // namespace
}  // namespace qx
