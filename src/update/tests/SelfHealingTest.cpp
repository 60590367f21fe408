// A user data folder that heals: the update killed at every file-system step of each install
// (the configuration, the scripts and the bundles) and then started twice, and each downloaded
// file damaged in each way and then started twice. Each start completes its sequence; the held
// versions are what the files are; no staging is left; the second start is up to date.
//
// The kills run in a copy of this program (the fault point FileSteps arms from
// QX_UPDATE_KILL_AT_STEP), against the loopback server of the test that started it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/Thriftxtension.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "engine/Application.h"
#include "tables/ConstStringDict.h"
#include "testing/updateserver/Files.h"
#include "update/InstallJournal.h"
#include "update/InstalledFiles.h"
#include "update/tests/VersionCtrlFixture.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXPrefs.h"

extern char** environ;

namespace qx::updatetest {
namespace {

using updateserver::PackFile;

constexpr const char* kTablePath = "Configure/thrift/ConstStringDict.bytes";
constexpr const char* kIndexPath = "Configure/thrift/VersionItemList.bytes";
constexpr const char* kLanguagePath = "Configure/language/zh.db";

// The child's wiring, passed through its environment.
constexpr const char* kChildPort = "QX_HEAL_CHILD_PORT";
constexpr const char* kChildData = "QX_HEAL_CHILD_DATA";
constexpr const char* kChildPackage = "QX_HEAL_CHILD_PACKAGE";
constexpr const char* kChildAssets = "QX_HEAL_CHILD_ASSETS";
constexpr const char* kChildSteps = "QX_HEAL_CHILD_STEPS";

// Configuration 1.0.1: its index, one table and a language database.
std::vector<PackFile> Configuration() {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
    auto item = std::make_shared<msg::VersionItem>("ConstStringDict");
    item->set_LocalPath(kTablePath);
    item->set_AssetPath("Configure/thrift/ConstStringDict");
    items->push_back(item);
    msg::VersionItemList index(items);
    index.set_Version("1.0.1");
    msg::ConstStringDict table("1.0.1" + std::string(5000, '.'));
    return {{kIndexPath, Bytes(Thriftxtension::Write(index))},
            {kTablePath, Bytes(Thriftxtension::Write(table))},
            {kLanguagePath, Noise(6000, 7)}};
}

struct Release {
    std::vector<PackFile> config = Configuration();
    std::vector<PackFile> scripts = {{"main.lua", Bytes("print(6)")},
                                     {"lib/util.lua", Noise(3000, 8)}};
    std::vector<PackFile> bundles10, bundles11;
    Release() {
        auto a = Noise(20000, 1), b = Noise(3000, 2);
        auto a2 = a;
        for (size_t i = 100; i < 140; ++i) a2[i] ^= 0x5A;
        bundles10 = {{"ui/a.bytes", a}, {"b.bytes", b}};
        bundles11 = {{"ui/a.bytes", a2}, {"b.bytes", b}, {"c.bytes", Bytes("new bundle")}};
    }
};

// One client on a user data folder: its package, its assets and its download root inside the
// folder, as the native start-up library wants.
class HealingClient {
  public:
    HealingClient(fs::path data, fs::path package, fs::path assets, int port)
        : data_(std::move(data)),
          package_(std::move(package)),
          assets_(std::move(assets)),
          port_(port) {}

    fs::path Root() const { return data_ / "root"; }

    // A new process: statics reset, the folders applied, the downloads repaired, the scripts a
    // finished install recorded taken up (as the client's start-up does).
    void Start() {
        ResetAllStatics();
        engine::Application::SetAssetsPath(assets_.string());
        engine::Application::SetStreamingAssetsPath(package_.string());
        engine::Application::SetPersistentDataPath(data_.string());
        QXLConst::SetDownloadRootPath(Root().string());
        QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
        PlaySetting::SetIsRuntimeMode(true);
        ClientLogHelper::Settings().serverUrl =
            "http://127.0.0.1:" + std::to_string(port_) + ClientLogHelper::ReportPath;
        URLMgr::SetContext(std::make_shared<ServerURLs>(port_, std::vector<std::string>{}));
        if (log) history += log->All();
        log = CaptureLog();
        RepairDownloadsAtStart();
        utility::BaseConfigure::Reset();
        const std::string folder = device::NativeStartup::ScriptFolder();
        if (!folder.empty() && fs::path(folder).filename() == "6") {
            // Bundles held for the package's revision stay good for its newer scripts.
            if (utility::Prefs::GetString(VersionCtrl::PP_AssetSVNVersion, "0") == "5")
                utility::Prefs::SetString(VersionCtrl::PP_AssetSVNVersion, "6");
            utility::BaseConfigure::ReadText(
                utility::BaseConfigure::CreateBaseConfigure(false, "key", "zh", "1.0.0", "6"));
        }
        VersionManager::Install();
        VersionCtrl::ReloadGame() = [this] { ++reloads; };
        VersionCtrl::ExitGame() = [this] { ++exits; };
        dialogs = Install<IUpdateDialogs>(std::make_shared<ListedAnswers>());
        // The restart question is agreed to: the restart is the next start.
        dialogs->answers = {true};
        reloads = exits = 0;
    }
    // One sequence until preload, a restart, a reload or an exit; false when none came.
    bool Run() {
        RecordingListener l;
        auto& ctrl = VersionCtrl::Instance();
        l.Attach(ctrl);
        const int restarts = device::ProcessControl::RestartRequests();
        restarted = false;
        ctrl.OnStart(false);
        const bool ended = qx::testing::FramesUntil([&] {
            restarted = device::ProcessControl::RestartRequests() > restarts;
            return l.preloaded || restarted || reloads > 0 || exits > 0;
        });
        RecordingListener::Detach(ctrl);
        // As the application's quit does.
        utility::Prefs::Save();
        preloaded = l.preloaded;
        return ended && (l.preloaded || restarted);
    }
    // Every line logged since the client was made.
    std::string Logged() const { return history + (log ? log->All() : ""); }
    // A start as the user sees it: a restart after a script install runs the program again.
    bool StartAndRun() {
        Start();
        if (!Run()) return false;
        if (!restarted) return true;
        Start();
        return Run() && !restarted;
    }

    std::shared_ptr<LogCapture> log;
    std::string history;
    std::shared_ptr<ListedAnswers> dialogs;
    int reloads = 0, exits = 0;
    bool restarted = false, preloaded = false;

  private:
    fs::path data_, package_, assets_;
    int port_;
};

// The copy of this program a kill test starts: one start and its sequence (with the restart a
// script install asks for), then the count of file steps it took, unless the fault point
// stopped it first.
TEST(SelfHealingChild, OneStart) {
    const char* port = std::getenv(kChildPort);
    if (!port) GTEST_SKIP() << "started by the kill test only";
    HealingClient client(std::getenv(kChildData), std::getenv(kChildPackage),
                         std::getenv(kChildAssets), std::atoi(port));
    const bool done = client.StartAndRun();
    std::ofstream(std::getenv(kChildSteps)) << FileSteps::Count();
    utility::HttpClient::Instance().OnSingletonDispose();
    EXPECT_TRUE(done) << client.Logged();
}

class SelfHealingTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        endpoints.clear();
        fs::copy(ContentDir(), assets.path(), fs::copy_options::recursive);
        WriteFile(assets.path() / "BaseConfigure.txt",
                  utility::BaseConfigure::CreateBaseConfigure(false, "key", "zh", "1.0.0", "5"));
        for (const auto& f : release.bundles10)
            WriteFile(package.path() / "abs" / f.path, std::string(f.data.begin(), f.data.end()));
        WriteFile(package.path() / "abs/abVer.txt", "1.0");
        builder.AddConfig("1.0.1", release.config);
        builder.AddScripts("6", release.scripts);
        builder.AddBundles("1.0", release.bundles10);
        builder.AddBundles("1.1", release.bundles11);
        builder.Write();
    }
    HealingClient Client() const {
        return HealingClient(data.path(), package.path(), assets.path(), server->Port());
    }
    fs::path Root() const { return data.path() / "root"; }

    // The folder holds the newest release whole, and nothing half-done.
    void ExpectWhole(const std::string& what) {
        for (const auto& f : release.config)
            EXPECT_EQ(Bytes(ReadFile(Root() / f.path)), f.data) << what << ": " << f.path;
        EXPECT_EQ(VersionManager::Instance().Version(), "1.0.1") << what;
        EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "1.1") << what;
        for (const auto& f : release.bundles11)
            EXPECT_EQ(QXLConst::GetAssetBundleBytes(f.path), f.data) << what << ": " << f.path;
        for (const auto& f : release.scripts)
            EXPECT_EQ(Bytes(ReadFile(Root() / "src/6" / f.path)), f.data) << what << ": " << f.path;
        EXPECT_EQ(fs::path(device::NativeStartup::RecordedFolder()), Root() / "src/6") << what;
        std::vector<std::string> leftovers;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(data.path(), ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const std::string ext = it->path().extension().string();
            if (name.rfind(".journal_", 0) == 0 || ext == ".unpack" || ext == ".staged" ||
                ext == ".tmp" || name == ".conf_unpack" || name == ".abs_unpack")
                leftovers.push_back(it->path().lexically_relative(data.path()).string());
        }
        EXPECT_TRUE(leftovers.empty()) << what << ": " << ::testing::PrintToString(leftovers);
    }
    // What a start asked of the pack folders.
    std::vector<std::string> PackRequests(size_t before) const {
        std::vector<std::string> out;
        const auto all = server->Requests();
        for (size_t i = before; i < all.size(); ++i)
            for (const char* part : {"/conf/", "/src/", "/abs/"})
                if (all[i].path.find(part) != std::string::npos) out.push_back(all[i].path);
        return out;
    }
    // Two starts after whatever happened to the folder: both complete; after the first the
    // folder is whole; the second downloads nothing.
    void ExpectTwoStartsHeal(const std::string& what) {
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << what << "\n" << client.log->All();
        ExpectWhole(what + ", first start");
        const auto before = server->Requests().size();
        ASSERT_TRUE(client.StartAndRun()) << what << "\n" << client.log->All();
        EXPECT_TRUE(client.preloaded) << what;
        EXPECT_EQ(PackRequests(before), std::vector<std::string>{}) << what << ": not up to date";
        ExpectWhole(what + ", second start");
    }
    // Runs one start in a copy of this program, stopped at file step `killAt` (0: not stopped);
    // answers the steps it took when it was not stopped, -1 when it was.
    int64_t ChildStart(int64_t killAt) {
        const std::string steps = (work.path() / "steps").string();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildPort) + "=" + std::to_string(server->Port()));
        env.push_back(std::string(kChildData) + "=" + data.str());
        env.push_back(std::string(kChildPackage) + "=" + package.str());
        env.push_back(std::string(kChildAssets) + "=" + assets.str());
        env.push_back(std::string(kChildSteps) + "=" + steps);
        if (killAt > 0)
            env.push_back(std::string(FileSteps::Kill_Variable) + "=" + std::to_string(killAt));
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=SelfHealingChild.OneStart";
        char* argv[] = {self.data(), filter.data(), nullptr};
        // The copy's own report stays off this one's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        if (killAt > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill at " << killAt;
        std::ifstream in(steps);
        int64_t n = 0;
        in >> n;
        return n;
    }

    Release release;
    qx::testing::TempDir data{"qx-heal-data"};
    qx::testing::TempDir package{"qx-heal-package"};
    qx::testing::TempDir assets{"qx-heal-assets"};
    qx::testing::TempDir work{"qx-heal-work"};  // the child's count of steps
};

TEST_F(SelfHealingTest, AKillAtAnyFileStepOfTheInstallsHealsOnTheNextStart) {
    // A whole first start, to count its steps; the kills then stop each one in turn.
    const int64_t steps = ChildStart(0);
    ASSERT_GT(steps, 10);
    ::testing::Test::RecordProperty("file_steps", static_cast<int>(steps));
    std::printf("a whole first start takes %lld file steps\n", static_cast<long long>(steps));
    ExpectTwoStartsHeal("not stopped");
    for (int64_t n = 1; n <= steps; ++n) {
        const std::string what = "killed at step " + std::to_string(n);
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        EXPECT_EQ(ChildStart(n), -1) << what << ": the fault point did not stop the start";
        ExpectTwoStartsHeal(what);
        if (HasFatalFailure()) return;
    }
}

// Ways a file is damaged on disk.
enum class Damage { Truncated, Flipped, Emptied, Folder, Garbage, Huge };
const char* Name(Damage d) {
    switch (d) {
        case Damage::Truncated:
            return "truncated";
        case Damage::Flipped:
            return "bytes flipped";
        case Damage::Emptied:
            return "emptied";
        case Damage::Folder:
            return "a folder";
        case Damage::Garbage:
            return "garbage";
        case Damage::Huge:
            return "huge";
    }
    return "";
}

void Spoil(const fs::path& file, Damage damage) {
    std::string bytes = fs::is_regular_file(file) ? ReadFile(file) : std::string();
    switch (damage) {
        case Damage::Truncated:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::Flipped:
            for (size_t i = bytes.size() / 3; i < bytes.size() && i < bytes.size() / 3 + 8; ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
            if (bytes.empty()) bytes = "\xA5";
            break;
        case Damage::Emptied:
            bytes.clear();
            break;
        case Damage::Garbage:
            bytes = "not what was here \x01\x02\x03 9.9.9";
            break;
        case Damage::Huge:
            bytes += std::string(3u << 20, 'x');
            break;
        case Damage::Folder:
            fs::remove_all(file);
            fs::create_directories(file / "inside");
            return;
    }
    fs::remove_all(file);
    WriteFile(file, bytes);
}

TEST_F(SelfHealingTest, ADamagedFileIsRepairedOrSetAsideAndLoggedOnce) {
    struct Case {
        std::string file;  // under the user data folder
        bool named;        // the log names the file
    };
    const Case cases[] = {
        {std::string("root/") + kTablePath, true},
        {std::string("root/") + kIndexPath, true},
        {std::string("root/") + kLanguagePath, true},
        {"root/abs/ui/a.bytes", true},
        {"root/abs/c.bytes", true},
        {"root/abs/abVer.txt", true},
        {"root/src/6/main.lua", true},
        {"root/Bak/conf_1.0.1.zip", true},
        {"root/Bak/src_6.zip", true},
        {"root/.installed_abs.json", false},
        {"root/.installed_conf.json", false},
        {"bootstrap/data_dir", false},
        {"bootstrap", false},
        {"playerprefs.json", false},
    };
    const Damage damages[] = {Damage::Truncated, Damage::Flipped, Damage::Emptied,
                              Damage::Folder,    Damage::Garbage, Damage::Huge};
    // One whole install, kept to start each case from.
    qx::testing::TempDir keptDir{"qx-heal-kept"};
    const fs::path kept = keptDir.path() / "data";
    {
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << client.log->All();
        ASSERT_TRUE(client.StartAndRun()) << client.log->All();
        ExpectWhole("installed");
        fs::copy(data.path(), kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    for (const auto& c : cases) {
        for (const Damage d : damages) {
            const std::string what = c.file + " " + Name(d);
            fs::remove_all(data.path());
            fs::copy(kept, data.path(), fs::copy_options::recursive);
            // The record's times are those of the copy; the contents are the same.
            Spoil(data.path() / c.file, d);
            auto client = Client();
            ASSERT_TRUE(client.StartAndRun()) << what << "\n" << client.log->All();
            ExpectWhole(what + ", first start");
            const std::string relative = c.file.rfind("root/", 0) == 0 ? c.file.substr(5) : c.file;
            const auto Count = [](const std::string& text, const std::string& part) {
                int n = 0;
                for (auto at = text.find(part); at != std::string::npos;
                     at = text.find(part, at + 1))
                    ++n;
                return n;
            };
            const std::string first = client.Logged();
            const auto before = server->Requests().size();
            auto again = Client();
            ASSERT_TRUE(again.StartAndRun()) << what << "\n" << again.Logged();
            EXPECT_EQ(PackRequests(before), std::vector<std::string>{}) << what;
            ExpectWhole(what + ", second start");
            EXPECT_EQ(Count(again.Logged(), "Downloads: "), 0) << what << "\n" << again.Logged();
            if (c.named) {
                EXPECT_EQ(Count(first, "damaged download " + relative + " "), 1) << what << first;
            }
        }
    }
}

}  // namespace
}  // namespace qx::updatetest
