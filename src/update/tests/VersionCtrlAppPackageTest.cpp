/*
 * Exercises how VersionCtrl judges, downloads, resumes, patches and installs an application
 * package, using a test server that offers version 1.1.0. Tests that download call Fresh, then
 * FetchInfo to put the release document into QXGameInfo, and only then start OnDownloadApp, mostly
 * through Download. Outcomes are read from the recorded installs, the dialogs asked, the server's
 * request log and the file on disk. The readiness test needs no download: it builds the document
 * by hand and writes the package file itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "device/SdkPeer.h"
#include "testing/updateserver/Files.h"
#include "update/VersionCtrl.h"
#include "update/tests/VersionCtrlFixture.h"

namespace qx::updatetest {
namespace {

using updateserver::Fault;
using updateserver::ReleaseBuilder;

class AppPackageTest : public ServerFixture {
  protected:
    // The base SetUp has to run first, and the package must be set on the builder before Write.
    // The new package is derived from the old one so that a patch between them is meaningful: 400
    // bytes changed in the middle and 5000 appended, giving 65000 bytes against 60000.
    void SetUp() override {
        ServerFixture::SetUp();
        oldPackage = Noise(60000, 3);
        package = oldPackage;
        for (size_t i = 1000; i < 1400; ++i) package[i] ^= 0x33;
        package.insert(package.end(), 5000, 7);
        builder.SetPackage("1.1.0", package);
        doc = builder.Write();
        Fresh();
    }
    // The document fetched as the update sequence does before it offers the package.
    void FetchInfo() {
        // The callback ignores its success flag; the AppInfo check at the end decides instead.
        // ASSERT macros return from the enclosing function, so this helper must return void, and a
        // failure here leaves FetchInfo without ending the test that called it.
        bool done = false;
        AppInfoCtrl::Instance().OnGetAppInfo([&](bool, auto) { done = true; });
        ASSERT_TRUE(qx::testing::FramesUntil([&] { return done; }));
        ASSERT_TRUE(QXGameInfo::AppInfo());
    }
    static std::string Client() { return SDKInfo::Instance().ClientVersion(); }
    std::string PackageFile() const { return QXLConst::GetApplicationDownloadFilePath("1.1.0"); }
    // OnDownloadApp, frames until it installs or tells the player.
    RecordingListener Download(bool patch) {
        // A patch is addressed by the pair of versions it joins, the full package by its target
        // version alone.
        const std::string url = patch ? ReleaseBuilder::PackagePatchPath(Client(), "1.1.0")
                                      : ReleaseBuilder::PackagePath("1.1.0");
        QXGameInfo::DownloadAppUrl() = server->BaseUrl() + "/" + url;
        QXGameInfo::IsPatchApp() = patch;
        // This is the size of the full package, 65000, in patch mode too.
        QXGameInfo::DownloadFileSize() = static_cast<int64_t>(package.size());
        // Either outcome ends the wait, so a case that is expected to fail stops at its dialog.
        return Drive([](VersionCtrl& ctrl) { ctrl.OnDownloadApp(); },
                     [&](const RecordingListener&) {
                         return !installed.empty() || !dialogs->asked.empty();
                     });
    }

    std::vector<uint8_t> oldPackage, package;
    nlohmann::json doc;
};

TEST_F(AppPackageTest, ReadinessNeedsTheFileWithTheDocumentsSizeAndDigest) {
    const std::string md5 = updateserver::Md5Hex(package);
    std::string upper = md5;
    // The cast to unsigned char matters because toupper is undefined for negative char values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string size = std::to_string(package.size());
    struct Case {
        const char* name;
        bool file;
        // nullopt leaves the setter uncalled, while "" calls it with an empty text; the table uses
        // both forms of an absent value.
        std::optional<std::string> appFileSize, appHash;
        bool ready;
    };
    // With a 65000-byte package, "64999" must be refused, and "65000x" must not pass as 65000 even
    // though the digest matches. One matching value is enough only when the other is absent.
    const Case cases[] = {
        {"no file", false, size, md5, false},
        {"size and digest", true, size, md5, true},
        {"digest in capitals", true, size, upper, true},
        {"size only", true, size, std::nullopt, true},
        {"digest only", true, "", md5, true},
        {"another size", true, std::to_string(package.size() - 1), md5, false},
        {"another digest", true, size, std::string(32, '0'), false},
        {"a size that does not read", true, size + "x", md5, false},
        // Nothing to check the file against: it is not installed.
        {"neither size nor digest", true, std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        if (c.file) updateserver::WriteFileBytes(PackageFile(), package);
        // A new object per case keeps a size or digest set by the previous case from showing up in
        // one that leaves it out.
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_Lastest("1.1.0");
        if (c.appFileSize) info->set_AppFileSize(*c.appFileSize);
        if (c.appHash) info->set_AppHash(*c.appHash);
        QXGameInfo::SetAppInfo(info);
        EXPECT_EQ(VersionCtrl::IsReadyInstallApplication(), c.ready) << c.name;
    }
}

TEST_F(AppPackageTest, TheDownloadedPackageIsCheckedThenInstalled) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool installed;
    };
    const Case cases[] = {
        {"whole", std::nullopt, true},
        {"a corrupted body", Fault::WrongMD5(), false},
        {"not found", Fault::NotFound(), false},
    };
    // PackagePath has no leading slash, but faults are keyed by the request path, which does.
    const auto path = "/" + ReleaseBuilder::PackagePath("1.1.0");
    for (const auto& c : cases) {
        // Without this, the package installed by the "whole" case would still be on disk when the
        // failing cases start.
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        if (c.fault) server->SetFault(path, *c.fault);
        Fresh();
        FetchInfo();
        auto l = Download(false);
        // One request is expected in the failing cases too: neither a bad digest nor a missing
        // file leads to another try.
        EXPECT_EQ(Paths("/app/").size(), 1u) << c.name;
        if (c.installed) {
            EXPECT_EQ(installed, (std::vector<std::string>{PackageFile()})) << c.name;
            EXPECT_TRUE(dialogs->asked.empty()) << c.name;
            EXPECT_EQ(updateserver::ReadFileBytes(PackageFile()), package) << c.name;
            EXPECT_TRUE(l.Saw(9)) << c.name;
            // The first report must be the start of step 9, before any other progress.
            EXPECT_EQ(std::make_pair(l.reports.front().progress, l.reports.front().step),
                      std::make_pair(VersionCtrl::F_ProgressStart, 9))
                << c.name;
        } else {
            EXPECT_TRUE(installed.empty()) << c.name;
            EXPECT_EQ(dialogs->asked.size(), 1u) << c.name;
            // A faulty package is not left to be offered as ready.
            EXPECT_FALSE(VersionCtrl::IsReadyInstallApplication()) << c.name;
            EXPECT_FALSE(fs::exists(PackageFile())) << c.name;
        }
        // Once per process: a second request does nothing.
        const auto before = server->Requests().size();
        VersionCtrl::Instance().OnDownloadApp();
        EXPECT_EQ(server->Requests().size(), before) << c.name;
    }
}

// Download waits for a recorded install or a dialog, so this test starts OnDownloadApp itself and
// runs frames until the SDK peer has received installApp with the package's path.
TEST_F(AppPackageTest, TheInstallerIsTheSdkBridgeUnlessReplaced) {
    recordInstalls = false;
    Fresh();
    FetchInfo();
    QXGameInfo::DownloadAppUrl() = server->BaseUrl() + "/" + ReleaseBuilder::PackagePath("1.1.0");
    VersionCtrl::Instance().OnDownloadApp();
    ASSERT_TRUE(qx::testing::FramesUntil([] {
        return !device::SdkPeer::CallsTo("installApp").empty();
    })) << log->All();
    EXPECT_EQ(device::SdkPeer::CallsTo("installApp")[0].Text(), PackageFile());
}

TEST_F(AppPackageTest, ALeftoverIsResumedOnlyWhileShorterThanThePackage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> leftover;
        std::string range;  // what the download asks
    };
    std::vector<uint8_t> half(package.begin(), package.begin() + 20000);
    // Same length as the real package with one bit flipped in the last byte, so only the digest
    // can tell them apart.
    std::vector<uint8_t> wrongWhole = package;
    wrongWhole.back() ^= 1;
    // The 20000-byte leftover holds bytes 0 to 19999, so the request continues at 20000. The
    // full-length file leaves nothing to continue, so it is fetched again from the start with no
    // range.
    const Case cases[] = {
        {"a shorter leftover", half, "bytes=20000-"},
        {"a whole but wrong file", wrongWhole, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        updateserver::WriteFileBytes(PackageFile(), c.leftover);
        Fresh();
        FetchInfo();
        Download(false);
        // Each entry is the path, a space and the range, so a request without a range ends in a
        // space.
        EXPECT_EQ(
            Paths("/app/"),
            (std::vector<std::string>{"/" + ReleaseBuilder::PackagePath("1.1.0") + " " + c.range}))
            << c.name;
        EXPECT_EQ(installed.size(), 1u) << c.name << log->All();
        EXPECT_EQ(updateserver::ReadFileBytes(PackageFile()), package) << c.name;
    }
}

TEST_F(AppPackageTest, APatchIsAppliedToTheInstalledPackage) {
    struct Case {
        const char* name;
        bool installedPackage;  // the SDK reports the installed package
        bool installs;
    };
    const Case cases[] = {{"patched", true, true}, {"nothing installed to patch", false, false}};
    // SetUp wrote the release without a patch, so it is written again once the patch is added.
    builder.AddPackagePatch(Client(), oldPackage);
    builder.Write();
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        Fresh();
        const auto old = app.Package().path() / "installed.apk";
        updateserver::WriteFileBytes(old, oldPackage);
        QXLConst::SetPlatform(RuntimePlatform::Android);
        // Only installPath changes in this copy; the peer's other defaults are kept.
        auto defaults = device::SdkPeer::Defaults();
        defaults.installPath = c.installedPackage ? old.string() : "";
        device::SdkPeer::SetDefaults(defaults);
        if (!c.installedPackage) QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
        FetchInfo();
        auto l = Download(true);
        // The single request is the patch itself, so the full package is not fetched in its place
        // even when there is nothing to patch.
        EXPECT_EQ(Paths("/app/").size(), 1u) << c.name;
        // The patch itself never stays behind.
        EXPECT_FALSE(fs::exists(QXLConst::GetApplicationDownloadPatchFilePath(Client(), "1.1.0")))
            << c.name;
        if (c.installs) {
            EXPECT_TRUE(l.Saw(91)) << c.name;
            EXPECT_EQ(installed, (std::vector<std::string>{PackageFile()})) << c.name;
            // The patched result must match the published package byte for byte, not merely exist.
            EXPECT_EQ(updateserver::ReadFileBytes(PackageFile()), package) << c.name;
        } else {
            EXPECT_TRUE(installed.empty()) << c.name;
            EXPECT_EQ(dialogs->asked.size(), 1u) << c.name;
        }
    }
}

}  // namespace
}  // namespace qx::updatetest
