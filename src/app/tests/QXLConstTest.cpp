#include <gtest/gtest.h>

#include <string>

#include "app/QXLConst.h"
#include "app/tests/AppTestSupport.h"
#include "base/Exception.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"

namespace qx {
namespace {

using namespace apptest;

class QXLConstTest : public ::testing::Test {
  protected:
    AppFixture app;
    std::string root = app.Root().str();
    std::string package = app.Package().str();
};

TEST_F(QXLConstTest, PathsFollowTheDownloadRootLayout) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {QXLConst::GetABSDownloadPath("ui/main"), root + "/abs/ui/main.bytes"},
        {QXLConst::GetABSStreamingAssetPath("ui/main"), package + "/abs/ui/main.bytes"},
        {QXLConst::GetABSDownloadPath4("a.manifest"), root + "/abs/a.manifest"},
        {QXLConst::GetABSDownloadFolder(), root + "/abs/"},
        {QXLConst::GetApplicationDownloadFolder(), root + "/app/"},
        {QXLConst::GetApplicationDownloadFilePath("1.0.5"), root + "/app/1.0.5.apk"},
        {QXLConst::GetApplicationDownloadPatchFilePath("1.0.3", "1.0.5"),
         root + "/app/1.0.3_1.0.5.patch"},
        {QXLConst::GetAssetBundleManifestDownloadPath(), root + "/abs/Windows"},
        {QXLConst::GetAssetBundleManifestPath(), package + "/abs/Windows"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(QXLConstTest, PlatformNames) {
    const std::pair<RuntimePlatform, const char*> cases[] = {
        {RuntimePlatform::Android, "Android"},       {RuntimePlatform::IPhonePlayer, "iOS"},
        {RuntimePlatform::WSAPlayerX86, "WSA"},      {RuntimePlatform::WSAPlayerX64, "WSA"},
        {RuntimePlatform::WSAPlayerARM, "WSA"},      {RuntimePlatform::WindowsPlayer, "Windows"},
        {RuntimePlatform::WindowsEditor, "Windows"}, {RuntimePlatform::LinuxPlayer, "Windows"},
    };
    for (const auto& [platform, name] : cases) {
        QXLConst::SetPlatform(platform);
        EXPECT_EQ(QXLConst::GetPlatformName(), name);
        EXPECT_EQ(QXLConst::GetAssetBundleManifestDownloadPath(), root + "/abs/" + name);
    }
}

TEST_F(QXLConstTest, ADownloadedBundleWinsOverTheBuiltInCopyUntilDeleted) {
    WriteFile(app.Package() / "abs/ui.bytes", "built in");
    EXPECT_EQ(QXLConst::GetABSPath4("ui.bytes"), package + "/abs/ui.bytes");
    WriteFile(app.Root() / "abs/ui.bytes", "downloaded");
    EXPECT_EQ(QXLConst::GetABSPath4("ui.bytes"), root + "/abs/ui.bytes");
    EXPECT_EQ(QXLConst::GetABSPath("ui"), root + "/abs/ui.bytes");
    auto bytes = QXLConst::GetAssetBundleBytes("ui.bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "downloaded");
    fs::remove(app.Root() / "abs/ui.bytes");
    EXPECT_EQ(QXLConst::GetABSPath4("ui.bytes"), package + "/abs/ui.bytes");
    bytes = QXLConst::GetAssetBundleBytes("ui.bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "built in");
    EXPECT_FALSE(QXLConst::GetAssetBundleBytes("missing.bytes"));
}

TEST_F(QXLConstTest, AnEmptyDownloadedBundleVersionCountsAsMissing) {
    WriteFile(app.Package() / "abs/abVer.txt", "3");
    EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "3");
    WriteFile(app.Root() / "abs/abVer.txt", "");
    EXPECT_EQ(QXLConst::GetAssetBundleDownloadVersion(), "");
    EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "3");
    WriteFile(app.Root() / "abs/abVer.txt", "5");
    EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "5");
}

TEST_F(QXLConstTest, OnAndroidBuiltInFilesComeThroughTheSdkBridge) {
    QXLConst::SetPlatform(RuntimePlatform::Android);
    WriteFile(app.Package() / "abs/abVer.txt", "7");
    WriteFile(app.Package() / "abs/Android", "manifest");
    EXPECT_EQ(QXLConst::GetAssetBundleStreamingVersion(), "7");
    EXPECT_EQ(QXLConst::GetAssetBundleManifestPath(), package + "/abs/Android");
    auto bytes = QXLConst::GetAssetBundleBytes("Android");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "manifest");
    bool asked = false;
    for (const auto& call : device::SdkPeer::Calls()) asked |= call.method == "getAssetString";
    EXPECT_TRUE(asked);
    // Without the SDK class nothing can be read, and nothing fails.
    device::SdkPeer::SetAvailable(false);
    EXPECT_EQ(QXLConst::GetAssetBundleStreamingVersion(), "");
    EXPECT_FALSE(QXLConst::GetAssetBundleBytes("Android"));
    EXPECT_FALSE(QXLConst::GetApplicationInstallPath());
}

TEST_F(QXLConstTest, DownloadedNamesThatLeaveTheirFolderAreRefused) {
    for (const char* name : {"../escaped", "/etc/passwd", "a/../../x", ""}) {
        EXPECT_THROW(QXLConst::GetABSDownloadPath4(name), ArgumentException) << name;
        EXPECT_THROW(QXLConst::GetABSPath(name), ArgumentException) << name;
        EXPECT_FALSE(QXLConst::GetAssetBundleBytes(name)) << name;
    }
    for (const char* version : {"../1.0", "1/0", "..", ""}) {
        EXPECT_THROW(QXLConst::GetApplicationDownloadFilePath(version), ArgumentException);
        EXPECT_THROW(QXLConst::GetApplicationDownloadPatchFilePath("1.0", version),
                     ArgumentException);
        EXPECT_THROW(QXLConst::GetApplicationDownloadPatchFilePath(version, "1.0"),
                     ArgumentException);
    }
}

TEST_F(QXLConstTest, TheRootComesFromThePlatformOnceAndIsRemembered) {
    EXPECT_THROW(QXLConst::SetDownloadRootPath(""), ArgumentException);
    EXPECT_THROW(QXLConst::SetDownloadRootPath("/"), ArgumentException);
    QXLConst::SetDownloadRootPath(root + "//");
    EXPECT_EQ(QXLConst::DownloadRootPath(), root);

    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    const std::string data = app.Root().str() + "/user";
    engine::Application::SetPersistentDataPath(data + "/");
    EXPECT_EQ(QXLConst::DownloadRootPath(), data);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PP_QX-9_SP_DownloadRootPath"), data);
    // Cached: a later change of the platform folder does not move the root.
    engine::Application::SetPersistentDataPath(app.Package().str());
    EXPECT_EQ(QXLConst::DownloadRootPath(), data);

    ResetAllStatics();
    engine::Application::SetPersistentDataPath("/");
    EXPECT_THROW(QXLConst::DownloadRootPath(), InvalidOperationException);
}

TEST_F(QXLConstTest, DirectoryAccess) {
    const auto fresh = app.Root() / "fresh" / "deeper";
    EXPECT_TRUE(QXLConst::CheckExistsDirectoryAccess(fresh.string()));
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_TRUE(QXLConst::CheckExistsDirectoryAccess(fresh.string()));
    EXPECT_FALSE(fs::exists(fresh / "test.txt"));
    // A file where the folder should be cannot take the test file.
    WriteFile(app.Root() / "plain", "x");
    EXPECT_FALSE(QXLConst::CheckExistsDirectoryAccess((app.Root() / "plain").string()));
}

TEST(QXLConstIdsTest, ResourceIdsAndSimpleAssets) {
    const int64_t rid = QXLConst::GetResId(101, QXLResType::TemplateScene);
    EXPECT_EQ(rid, 12LL * 100000000000000000LL + 101);
    EXPECT_EQ(QXLConst::GetResType(rid), QXLResType::TemplateScene);
    EXPECT_EQ(QXLConst::GetBaseId(rid), 101);
    EXPECT_TRUE(QXLConst::IsSimpleAsset(QXLResType::Audio));
    EXPECT_TRUE(QXLConst::IsSimpleAsset(QXLResType::TextureRoleHalfImage));
    EXPECT_TRUE(QXLConst::IsSimpleAsset(QXLResType::TextureUIImage));
    EXPECT_FALSE(QXLConst::IsSimpleAsset(QXLResType::TemplateScene));
}

}  // namespace
}  // namespace qx
