// The client's start-up and update from its entry, on a simulated clock (frames driven), against
// the loopback update server serving the releases built from content/. Each start is a new
// process over the same user data folder; a restart the update asks for is the next start.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/GameMgr.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "base/StaticReset.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "shell/RegisterShell.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/UpdateServer.h"
#include "tools/client/ClientStartup.h"
#include "tools/contentbuild/ContentClasses.h"
#include "tools/contentbuild/ContentRelease.h"
#include "ui/framework/RegisterUI.h"
#include "update/VersionCtrl.h"
#include "update/VersionManager.h"
#include "utility/HttpClient.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWidgetUtils.h"

namespace qx::client {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updateserver::Fault;
using updateserver::UpdateServer;
using State = ClientStartup::UpdateState;

const fs::path kContent = QX_CONTENT_DIR;
const fs::path kSource = QX_CONTENT_SOURCE_DIR;

struct Start {
    State state = State::Running;
    std::vector<std::string> lines;
    std::optional<std::string> firstScene;
    std::optional<std::string> welcome;  // the language database's text after the update
    std::vector<updateserver::ServedRequest> requests;

    bool Printed(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::vector<std::string> Paths(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& r : requests)
            if (r.path.find(part) != std::string::npos) out.push_back(r.path);
        return out;
    }
    // The lines holding these texts come in this order (others between them).
    bool PrintedInOrder(const std::vector<std::string>& texts) const {
        auto at = lines.begin();
        for (const auto& text : texts) {
            at = std::find_if(at, lines.end(), [&](const std::string& l) {
                return l.find(text) != std::string::npos;
            });
            if (at == lines.end()) return false;
            ++at;
        }
        return true;
    }
    std::string All() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

// What each version of the content holds, read from its source.
const std::vector<contentbuild::ContentVersion>& Versions() {
    static const auto versions = [] {
        // The templates carry the client's components.
        GameMgr::RegisterComponentType();
        RegisterUIComponents();
        // The content's templates name the shell's components too.
        shell::RegisterShellServices();
        // And the battle's.
        battle::presentation::RegisterBattlePresentation();
        return contentbuild::ReadContent(kSource, contentbuild::ClientRecordClasses());
    }();
    return versions;
}

const contentbuild::ContentVersion& Version(const std::string& v) {
    for (const auto& version : Versions())
        if (version.version == v) return version;
    throw std::runtime_error("no content version " + v);
}

// A folder made read-only for its lifetime: a read-only bind mount over itself as root (whom
// permissions do not stop), else its folders' write permissions taken away. False when neither
// could be had.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(fs::path path) : path_(std::move(path)) {
        if (::geteuid() == 0) {
            if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
            mounted_ = true;
            if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0)
                return;
        } else {
            Permissions(0555);
        }
        readOnly_ = ::access(path_.c_str(), W_OK) != 0;
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        else if (::geteuid() != 0)
            Permissions(0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    explicit operator bool() const { return readOnly_; }

  private:
    void Permissions(mode_t mode) {
        ::chmod(path_.c_str(), mode);
        for (const auto& e : fs::recursive_directory_iterator(path_))
            if (e.is_directory()) ::chmod(e.path().c_str(), mode);
    }
    fs::path path_;
    bool mounted_ = false, readOnly_ = false;
};

// The engine console's lines that hold `text`.
int ConsoleLines(const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Debug::Entries())
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class UpdateRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        updateserver::UpdateServerOptions options;
        options.contentRoot = Release("1.0.1");
        options.keepAlive = 0s;
        server = std::make_unique<UpdateServer>(options);
        server->Start();
    }
    void TearDown() override { server->Stop(); }

    static fs::path Release(const std::string& v) { return kContent / "releases" / v; }
    fs::path Root() const { return data->path() / "downloads"; }

    // One process of the client: the entry, the first scene, the start-up phases and the update
    // until the login screen is asked for (or the sequence ends).
    // `onFrame` runs between frames with the lines printed so far.
    Start Run(const std::function<void(const Start&)>& onFrame = nullptr) {
        ResetAllStatics();
        engine::Application::SetPersistentDataPath(data->str());
        Start start;
        const auto before = server->Requests().size();
        {
            StartupConfig config;
            config.contentDir = kContent.string();
            config.downloadRoot = Root().string();
            config.update = Endpoint{"127.0.0.1", server->Port()};
            config.updateSource = "the test";
            config.print = [&start](const std::string& line) { start.lines.push_back(line); };
            ClientStartup startup(std::move(config));
            startup.Prepare();
            startup.Init();
            for (int i = 0; i < 300 && !startup.FirstScene(); ++i) engine::Loop::Step(1.0f / 30);
            start.firstScene = startup.FirstScene();
            // A guard against a hang only (the state below says where it stood then): each frame
            // is a thirtieth of a second of game time, and the downloads run on the real clock.
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (startup.State() == State::Running && std::chrono::steady_clock::now() < end) {
                engine::Loop::Step(1.0f / 30);
                if (onFrame) onFrame(start);
                startup.OnFrame();
                std::this_thread::sleep_for(1ms);
            }
            start.state = startup.State();
            if (start.state == State::AtLogin) start.welcome = startup.Text("startup.welcome");
        }
        utility::HttpClient::Instance().OnSingletonDispose();
        const auto all = server->Requests();
        start.requests.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        return start;
    }

    // Starts again as the platform would after a restart, until a start preloads; the lines and
    // requests are those of every start.
    Start RunUntilPreloaded(int starts = 4) {
        Start all;
        for (int i = 0; i < starts; ++i) {
            auto start = Run();
            all.state = start.state;
            all.welcome = start.welcome;
            all.lines.insert(all.lines.end(), start.lines.begin(), start.lines.end());
            all.requests.insert(all.requests.end(), start.requests.begin(), start.requests.end());
            if (start.state != State::Restarting) break;
        }
        return all;
    }

    // Every file of the version is what the client reads: the configuration under the download
    // root (built in for the built-in version), each bundle where the loader finds it, and the
    // scripts of its revision in their folder.
    void ExpectConfiguration(const std::string& v, const std::string& what) {
        EXPECT_EQ(VersionManager::Instance().Version(), v) << what;
        if (v == Versions().front().version) {
            EXPECT_FALSE(fs::exists(Root() / "Configure" / "thrift" / "VersionItemList.bytes"))
                << what;
            return;
        }
        for (const auto& f :
             updateserver::ConfigPack::Read(Release(v) / "conf" / ("conf_" + v + ".zip")))
            EXPECT_EQ(updateserver::ReadFileBytes(Root() / f.path), f.data) << what << f.path;
    }
    void ExpectBundles(const std::string& v, const std::string& what) {
        QXLConst::SetDownloadRootPath(Root().string());
        engine::Application::SetStreamingAssetsPath((kContent / "StreamingAssets").string());
        EXPECT_EQ(QXLConst::GetAssetBundleVersion(), v) << what;
        for (const auto& f : contentbuild::BundleFiles(Version(v)))
            EXPECT_EQ(updateserver::ReadFileBytes(QXLConst::GetABSPath4(f.path)), f.data)
                << what << ": bundle " << f.path;
    }
    void ExpectScripts(const std::string& v, const std::string& what) {
        const auto& version = Version(v);
        const fs::path folder = Root() / "src" / std::to_string(version.scriptRevision);
        const auto files = contentbuild::ScriptFiles(version);
        if (files.empty()) {
            EXPECT_FALSE(fs::exists(folder)) << what;
        }
        for (const auto& f : files)
            EXPECT_EQ(updateserver::ReadFileBytes(folder / f.path), f.data)
                << what << ": script " << f.path;
    }
    void ExpectVersion(const std::string& v, const std::string& what) {
        ExpectConfiguration(v, what);
        ExpectBundles(v, what);
        ExpectScripts(v, what);
    }

    std::unique_ptr<qx::testing::TempDir> data = std::make_unique<qx::testing::TempDir>("qx-user");
    std::unique_ptr<UpdateServer> server;
};

TEST_F(UpdateRunTest, InstallsThenFindsItCurrentThenPatchesTheNextRelease) {
    // The first start takes the configuration and the scripts, then restarts for the scripts.
    auto first = Run();
    ASSERT_EQ(first.state, State::Restarting) << first.All();
    EXPECT_TRUE(first.Printed("installed configuration 1.0.1 (was 1.0.0)")) << first.All();
    EXPECT_TRUE(first.Printed("installed scripts 101 (was 0)")) << first.All();
    // The restart question is a dialog of the queue; the run confirms it by pressing OK, once it
    // has printed what was installed (the restart does not come back).
    EXPECT_TRUE(first.PrintedInOrder(
        {"dialog 50002001: ", "installed scripts 101", "/ConfirmDialog/Buttons/Ok"}))
        << first.All();
    EXPECT_TRUE(first.Printed("update step 2: 100% ")) << first.All();
    ASSERT_TRUE(first.firstScene);
    EXPECT_EQ(first.firstScene->find("Announcements"), std::string::npos) << *first.firstScene;

    // Started again, it runs the new scripts and takes the bundles.
    auto restarted = Run();
    ASSERT_EQ(restarted.state, State::AtLogin) << restarted.All();
    EXPECT_TRUE(restarted.Printed("scripts: revision 101 from ")) << restarted.All();
    EXPECT_TRUE(restarted.Printed("installed bundles 1.0.1 (was 1.0.0)")) << restarted.All();
    // The game manager of the first scene walks the phases to the synchronisation screen, whose
    // preload opens the login screen.
    EXPECT_TRUE(restarted.PrintedInOrder({"phase Ready", "screen 50006 opens", "phase Sync",
                                          "update step 1: ", "phase SyncLoad", "installed bundles",
                                          "phase Preload", "screen 50101 opens"}))
        << restarted.All();
    // The synchronisation screen waits for the splash.
    EXPECT_TRUE(restarted.PrintedInOrder({"phase Ready", "phase Splash", "phase Sync"}))
        << restarted.All();
    EXPECT_TRUE(restarted.Paths("/conf/").empty());
    EXPECT_TRUE(restarted.Paths("/src/").empty());
    EXPECT_EQ(restarted.welcome, "Welcome, commander.");
    ExpectVersion("1.0.1", "after the install");

    // Up to date: nothing is fetched but the document, and the new bundle stands up.
    auto again = Run();
    ASSERT_EQ(again.state, State::AtLogin) << again.All();
    EXPECT_TRUE(again.Printed("up to date: configuration 1.0.1, scripts 101, bundles 1.0.1"))
        << again.All();
    // (The client's log reports and the announcement query, asked once the configuration is
    // checked, go to the same server.)
    for (const auto& r : again.requests) {
        if (r.path != ClientLogHelper::ReportPath && r.path != "/announcement.html") {
            EXPECT_EQ(r.path.rfind("/appInfo", 0), 0u) << r.path;
        }
    }
    ASSERT_TRUE(again.firstScene);
    EXPECT_NE(again.firstScene->find("Announcements"), std::string::npos) << *again.firstScene;
    ExpectVersion("1.0.1", "up to date");

    // The next release comes as patches from the version held.
    server->SetContentRoot(Release("1.0.2"));
    auto patched = Run();
    ASSERT_EQ(patched.state, State::AtLogin) << patched.All();
    EXPECT_EQ(patched.Paths("/conf/"), (std::vector<std::string>{"/conf/conf_1.0.1@1.0.2.zip"}));
    EXPECT_EQ(patched.Paths("/abs/"), (std::vector<std::string>{"/abs/abs_1.0.1@1.0.2.zip"}));
    EXPECT_TRUE(patched.Printed("update step 21: ")) << patched.All();
    EXPECT_TRUE(patched.Printed("installed configuration 1.0.2 (was 1.0.1)")) << patched.All();
    EXPECT_TRUE(patched.Printed("installed bundles 1.0.2 (was 1.0.1)")) << patched.All();
    // The release's language database is the one read from now on.
    EXPECT_EQ(patched.welcome, "Welcome back, commander.");
    ExpectVersion("1.0.2", "after the patch");
}

// A download folder that cannot be written: the release offered cannot be kept, and the client
// says so on the console (once) instead of taking the held version for the newest; the next start
// on a folder that can be written takes it.
TEST_F(UpdateRunTest, AReleaseThatCannotBeWrittenIsToldAsNotKept) {
    ASSERT_EQ(RunUntilPreloaded().state, State::AtLogin);
    ExpectVersion("1.0.1", "installed");
    server->SetContentRoot(Release("1.0.2"));
    {
        ReadOnlyFolder readOnly(Root());
        if (!readOnly) GTEST_SKIP() << "no way to make a folder read-only here";
        auto stuck = Run();
        ASSERT_EQ(stuck.state, State::AtLogin) << stuck.All();
        EXPECT_EQ(ConsoleLines("update: configuration 1.0.2 was offered but could not be kept: " +
                               Root().string()),
                  1)
            << stuck.All();
        EXPECT_EQ(ConsoleLines("update: bundles 1.0.2 was offered but could not be kept"), 1)
            << stuck.All();
        ExpectVersion("1.0.1", "read-only");
        EXPECT_FALSE(stuck.Printed("up to date: ")) << stuck.All();
        EXPECT_TRUE(stuck.Printed("out of date: configuration 1.0.2")) << stuck.All();
    }
    auto patched = RunUntilPreloaded();
    ASSERT_EQ(patched.state, State::AtLogin) << patched.All();
    EXPECT_TRUE(patched.Printed("installed configuration 1.0.2 (was 1.0.1)")) << patched.All();
    EXPECT_EQ(ConsoleLines("could not be kept"), 0);
    ExpectVersion("1.0.2", "writable again");
}

// A reload the sequence asks for (as after a new bundle manifest) tears the game down between
// frames; the new first scene's game manager walks the start-up again to the login screen.
TEST_F(UpdateRunTest, AReloadWalksTheStartUpAgainToTheLoginScreen) {
    RunUntilPreloaded();
    bool asked = false;
    auto reloaded = Run([&asked](const Start& start) {
        if (!asked && start.Printed("phase Sync")) {
            asked = true;
            VersionCtrl::ReloadGame()();
        }
    });
    ASSERT_EQ(reloaded.state, State::AtLogin) << reloaded.All();
    EXPECT_TRUE(reloaded.PrintedInOrder({"phase Sync", "update: reloading the game", "phase Ready",
                                         "screen 50006 opens", "phase Sync", "phase SyncLoad",
                                         "up to date: ", "screen 50101 opens"}))
        << reloaded.All();
}

TEST_F(UpdateRunTest, AnUpdateInterruptedAtAnyStepResumesOnTheNextStartWithNothingLost) {
    enum Part { Configuration = 1, Scripts = 2, Bundles = 4 };
    struct Case {
        const char* step;
        std::string path;
        Fault fault;
        int old;       // the parts the broken start leaves at the built-in version; the mended
                       // starts fetch these packs only, nothing that was installed already
        bool resumes;  // the next start asks for the rest of what the broken one got
    };
    const Case cases[] = {
        {"application information", "/appInfoV3", Fault::NotFound(),
         Configuration | Scripts | Bundles, false},
        {"configuration pack", "/conf/conf_1.0.1.zip", Fault::DropMidBody(-1), Configuration, true},
        {"script pack", "/src/src_101.zip", Fault::Stall(200ms), Scripts, false},
        {"bundle pack", "/abs/abs_1.0.0@1.0.1.zip", Fault::DropMidBody(-1), Bundles, false},
    };
    for (const auto& c : cases) {
        data = std::make_unique<qx::testing::TempDir>("qx-user");
        server->ClearFaults();
        server->SetFault(c.path, c.fault);
        auto broken = RunUntilPreloaded();
        ASSERT_EQ(broken.state, State::AtLogin) << c.step << "\n" << broken.All();
        EXPECT_FALSE(broken.Paths(c.path).empty()) << c.step;
        EXPECT_EQ(broken.welcome, "Welcome, commander.") << c.step;
        // What the broken step brings stays the old version's, whole; the rest is the new one.
        const std::string after = std::string(c.step) + " broken";
        if (c.old & Configuration) ExpectConfiguration("1.0.0", after);
        if (c.old & Scripts) ExpectScripts("1.0.0", after);
        if (c.old & Bundles) ExpectBundles("1.0.0", after);
        if (!(c.old & Bundles)) ExpectBundles("1.0.1", after);

        server->ClearFaults();
        auto mended = RunUntilPreloaded();
        ASSERT_EQ(mended.state, State::AtLogin) << c.step << "\n" << mended.All();
        const std::pair<Part, const char*> packs[] = {
            {Configuration, "/conf/"}, {Scripts, "/src/"}, {Bundles, "/abs/"}};
        for (const auto& [part, folder] : packs)
            EXPECT_EQ(mended.Paths(folder).empty(), !(c.old & part))
                << c.step << ": " << folder << "\n"
                << mended.All();
        if (c.resumes) {
            ASSERT_FALSE(mended.requests.empty());
            bool ranged = false;
            for (const auto& r : mended.requests)
                ranged |=
                    r.path == c.path && r.range.rfind("bytes=", 0) == 0 && r.range != "bytes=0-";
            EXPECT_TRUE(ranged) << c.step << ": the download did not resume";
        }
        auto current = Run();
        EXPECT_TRUE(current.Printed("up to date: configuration 1.0.1, scripts 101, bundles 1.0.1"))
            << c.step << "\n"
            << current.All();
        ExpectVersion("1.0.1", c.step);
    }
}

// The user data folder's own entries found as something else never stop a start. The download
// root made a plain file is set aside as downloads.bad and made again, and the update installs
// into it; credentials.json made a folder is set aside as credentials.json.bad as the account's
// password is read, and a password set then is kept.
TEST_F(UpdateRunTest, AFolderOfTheClientsFoundAsAFileIsSetAsideAndMadeAgain) {
    const fs::path home = data->path();
    std::ofstream(Root()) << "a file where the downloads belong";
    fs::create_directories(home / "credentials.json" / "inside");
    auto start = RunUntilPreloaded();
    ASSERT_EQ(start.state, State::AtLogin) << start.All();
    EXPECT_TRUE(start.Printed("installed configuration 1.0.1 (was 1.0.0)")) << start.All();
    EXPECT_TRUE(fs::is_directory(Root()));
    const std::string kept = "a file where the downloads belong";
    EXPECT_EQ(updateserver::ReadFileBytes(home / "downloads.bad"),
              std::vector<uint8_t>(kept.begin(), kept.end()));
    ExpectVersion("1.0.1", "installed into the folder made again");

    EXPECT_EQ(QXUserInfo::Password(), "");
    EXPECT_TRUE(fs::is_directory(home / "credentials.json.bad" / "inside"));
    QXUserInfo::SetPassword("loopback-4242");
    EXPECT_TRUE(fs::is_regular_file(home / "credentials.json"));
    auto again = Run();
    ASSERT_EQ(again.state, State::AtLogin) << again.All();
    EXPECT_TRUE(again.Printed("up to date: configuration 1.0.1, scripts 101, bundles 1.0.1"))
        << again.All();
    EXPECT_EQ(QXUserInfo::Password(), "loopback-4242");
}

// The start-up library's folder is cleaned at every start, also of a user data folder that holds
// no downloads yet: its half-written record (bootstrap/data_dir.tmp) is removed, a record that is
// not a file dropped; a bootstrap that is a plain file is set aside as bootstrap.bad and made
// again.
TEST_F(UpdateRunTest, TheStartUpLibrarysLeftoversAreCleanedAtEveryStart) {
    const fs::path home = data->path();
    // Nothing is installed: only the start-up's own steps touch the folder.
    server->SetFault("/appInfoV3", Fault::NotFound());
    fs::create_directories(home / "bootstrap" / "data_dir" / "inside");
    std::ofstream(home / "bootstrap" / "data_dir.tmp") << "half a record";
    ASSERT_FALSE(fs::exists(Root()));
    auto start = RunUntilPreloaded();
    ASSERT_EQ(start.state, State::AtLogin) << start.All();
    EXPECT_FALSE(fs::exists(home / "bootstrap" / "data_dir.tmp"));
    EXPECT_FALSE(fs::exists(home / "bootstrap" / "data_dir"));
    EXPECT_TRUE(fs::is_directory(home / "bootstrap"));

    fs::remove_all(home / "bootstrap");
    fs::remove_all(Root());
    std::ofstream(home / "bootstrap") << "a file where the folder belongs";
    auto again = RunUntilPreloaded();
    ASSERT_EQ(again.state, State::AtLogin) << again.All();
    EXPECT_TRUE(fs::is_regular_file(home / "bootstrap.bad"));
    EXPECT_TRUE(fs::is_directory(home / "bootstrap"));

    // With the update served again the scripts' record is written into a new folder.
    server->ClearFaults();
    auto installed = RunUntilPreloaded();
    ASSERT_EQ(installed.state, State::AtLogin) << installed.All();
    EXPECT_TRUE(installed.Printed("scripts: revision 101 from ")) << installed.All();
    EXPECT_TRUE(fs::is_regular_file(home / "bootstrap" / "data_dir"));
}

// The package serves the UI shaders by name, so the element table can set them and a grey look
// has a shader to make its material from.
TEST(ClientPackageTest, TheUiShadersAreFoundByName) {
    ResetAllStatics();
    qx::testing::TempDir home;
    StartupConfig config;
    config.contentDir = kContent.string();
    config.downloadRoot = (home.path() / "downloads").string();
    ClientStartup startup(std::move(config));
    startup.Prepare();
    for (const char* name : utility::ShaderHandler::ShaderNames)
        EXPECT_TRUE(utility::ShaderHandler::FindShader(name)) << name;
    const auto look = utility::QXWidgetUtils::TextureGrayLook(
        {}, utility::ShaderHandler::FindShader(utility::ShaderHandler::ShaderNames[1]), true);
    ASSERT_TRUE(look.material);
    EXPECT_EQ(look.material->GetFloat(utility::QXWidgetUtils::ShaderPropertyGrayAmount), 1.0f);
}

}  // namespace
}  // namespace qx::client
