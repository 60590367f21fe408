/*
 * Temporary folders stand in for the download folder and the installed package, and the static
 * paths in QXLConst are pointed at them. The tests write small files there and check which one
 * QXHotfixPath picks, and that HotfixAssemblyHelper makes objects from registered factories only,
 * with or without a pool. A separate test drives Bootstrap and reads back the folder it recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/QXLConst.h"
#include "device/NativeStartup.h"
#include "engine/Application.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "update/Bootstrap.h"
#include "update/HotfixAssemblyHelper.h"
#include "update/QXHotfixPath.h"

namespace qx::updatetest {
namespace {

namespace fs = std::filesystem;

class HotfixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both "src" folders must exist before a test writes, since an ofstream does not create
        // folders and Write does not report a failed open.
        fs::create_directories(download.path() / "src");
        fs::create_directories(package.path() / "src");
        QXLConst::SetDownloadRootPath(download.path().string());
        QXLConst::SetStreamingAssetsPath(package.path().string());
        // Set again for each test, because the platform is static and some platforms have no
        // hotfix paths at all.
        QXLConst::SetPlatform(RuntimePlatform::WindowsPlayer);
    }
    static void Write(const fs::path& file, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the next line of a test reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    testing::TempDir download{"qx-hotfix-dl"}, package{"qx-hotfix-pkg"};
};

TEST_F(HotfixTest, PathsNameTheModuleInEitherFolderOnTheirPlatformsOnly) {
    const std::string dl = download.path().string(), pkg = package.path().string();
    EXPECT_EQ(QXHotfixPath::GetScriptFileName(), "QX8Hotfix.bytes");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptDownloadPath(), dl + "/src/QX8Hotfix.bytes");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptStreamingAssetPath(), pkg + "/src/QX8Hotfix.bytes");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptDownloadTempPath(), dl + "/src/QX8Hotfix.stmp");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptDownloadPDBPath(), dl + "/src/QX8Hotfix.pdb");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptStreamingAssetMDBPath(), pkg + "/src/QX8Hotfix.mdb");
    // Nothing downloaded: the package's path.
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptPath(), pkg + "/src/QX8Hotfix.bytes");
    Write(download.path() / "src" / "QX8Hotfix.bytes", "downloaded");
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptPath(), dl + "/src/QX8Hotfix.bytes");
    // Each file is looked up by itself: the module is now downloaded but its PDB is not, so the
    // PDB path still points into the package.
    EXPECT_EQ(QXHotfixPath::GetHotfixScriptPDBPath(), pkg + "/src/QX8Hotfix.pdb");

    // The downloaded module from above is still in place, so the empty results come from the
    // platform and not from a file that is absent.
    for (auto platform : {RuntimePlatform::LinuxPlayer, RuntimePlatform::OSXPlayer,
                          RuntimePlatform::WSAPlayerX64}) {
        QXLConst::SetPlatform(platform);
        EXPECT_FALSE(QXHotfixPath::GetHotfixScriptDownloadPath());
        EXPECT_FALSE(QXHotfixPath::GetHotfixScriptPath());
        EXPECT_FALSE(QXHotfixPath::GetHotfixScriptBytes());
    }
}

TEST_F(HotfixTest, TheBytesComeFromTheDownloadElseThePackage) {
    // With no file in either folder the result is an empty optional, not an empty list of bytes.
    EXPECT_FALSE(QXHotfixPath::GetHotfixScriptBytes());
    Write(package.path() / "src" / "QX8Hotfix.bytes", "pkg");
    auto bytes = QXHotfixPath::GetHotfixScriptBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "pkg");
    Write(download.path() / "src" / "QX8Hotfix.bytes", "dl");
    // The same call has to notice the new file, so the choice between the folders is made at each
    // call and not remembered.
    bytes = QXHotfixPath::GetHotfixScriptBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "dl");
}

struct Probe final : IHotfixObject {
    std::string TypeName() const override { return "Game.Probe"; }
};

TEST_F(HotfixTest, ADownloadedModuleIsNeverRunOnlyBuiltInTypesServe) {
    // A module that a server could have sent: its presence changes nothing about the types.
    Write(download.path() / "src" / "QX8Hotfix.bytes", std::string("\x7f"
                                                                   "ELF",
                                                                   4));
    int made = 0;
    HotfixAssemblyHelper::RegisterType("Game.Probe", [&made] {
        ++made;
        return std::make_shared<Probe>();
    });
    // Capturing has to start before Instance is called, as that call is what logs the "left
    // unloaded" line.
    testing::LogCapture log;
    auto& helper = HotfixAssemblyHelper::Instance();
    EXPECT_EQ(log.Count("left unloaded"), 1);
    EXPECT_EQ(helper.Types().size(), 1u);
    EXPECT_TRUE(helper.CreateInstance("Game.Probe"));
    // An unknown name gives a null pointer and a log line; it does not throw.
    EXPECT_FALSE(helper.CreateInstance("Downloaded.Type"));
    EXPECT_EQ(log.Count("Not Found Type [Downloaded.Type]"), 1);
    EXPECT_EQ(made, 1);

    fs::remove(download.path() / "src" / "QX8Hotfix.bytes");
    // Looks for the module again now that the file is gone. The log line changes with it, while
    // the registered types do not depend on the file.
    helper.Cache();
    EXPECT_EQ(log.Count("Not Found Hotfix Assembly"), 1);
}

TEST_F(HotfixTest, PoolsKeepUpToTheirCountAndFallBackToNewInstances) {
    int made = 0;
    HotfixAssemblyHelper::RegisterType("Game.Probe", [&made] {
        ++made;
        return std::make_shared<Probe>();
    });
    auto& helper = HotfixAssemblyHelper::Instance();
    // Fills the pool at once: two instances are made here, before anyone asks for one.
    helper.SetPoolSetting({{"Game.Probe", 2}});
    EXPECT_EQ(made, 2);
    auto a = helper.CreateInstance("Game.Probe");
    auto b = helper.CreateInstance("Game.Probe");
    EXPECT_EQ(made, 2);  // both from the pool
    auto c = helper.CreateInstance("Game.Probe");
    EXPECT_EQ(made, 3);  // the pool is empty: a new one
    ASSERT_TRUE(a && b && c);
    helper.Release(a);
    helper.Release(b);
    helper.Release(c);  // the pool holds its count already: dropped
    // The pool hands out the last one released first: after a and b went back, b comes out and
    // then a. The third request finds it empty and makes number 4; had c been kept, the count
    // would have stayed at 3.
    EXPECT_EQ(helper.CreateInstance("Game.Probe"), b);
    EXPECT_EQ(helper.CreateInstance("Game.Probe"), a);
    helper.CreateInstance("Game.Probe");
    EXPECT_EQ(made, 4);
}

// The start-up bridge: what the library answers is what the next start uses; without the library
// nothing is recorded and the caller is told so.
TEST(BootstrapTest, UseDataDirRecordsTheFolderOnlyWhenTheLibraryTakesIt) {
    testing::TempDir data{"qx-userdata"};
    // The data path belongs to the whole process, so the earlier value is kept and put back at the
    // end for the tests that follow.
    const std::string before = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(data.str());
    const auto folder = data.path() / "root" / "src" / "6";
    fs::create_directories(folder);

    EXPECT_EQ(Bootstrap::use_data_dir(folder.string(), ""), folder.string());
    // Compared as paths rather than as texts, so a different but equivalent use of separators does
    // not matter.
    EXPECT_EQ(fs::path(device::NativeStartup::RecordedFolder()), folder);

    // A folder outside the user data folder is refused and the record stays.
    EXPECT_EQ(Bootstrap::use_data_dir("/", ""), std::nullopt);
    EXPECT_EQ(fs::path(device::NativeStartup::RecordedFolder()), folder);

    device::NativeLibrary::SetPresent("bootstrap", false);
    // An empty folder clears the record when the library is present, as the end of this test
    // shows. That the record survives here proves that the call did not get through.
    EXPECT_EQ(Bootstrap::use_data_dir("", ""), std::nullopt);
    EXPECT_EQ(Bootstrap::get_arch_abi(), std::nullopt);
    EXPECT_EQ(fs::path(device::NativeStartup::RecordedFolder()), folder);
    device::NativeLibrary::SetPresent("bootstrap", true);

    // With the library back, an empty folder is a valid request that removes the record, unlike
    // "/", which is refused.
    Bootstrap::use_data_dir("", "");
    EXPECT_EQ(device::NativeStartup::RecordedFolder(), "");
    ASSERT_TRUE(Bootstrap::get_arch_abi().has_value());
    EXPECT_FALSE(Bootstrap::get_arch_abi()->empty());
    engine::Application::SetPersistentDataPath(before);
}

}  // namespace
}  // namespace qx::updatetest
