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
#include "bundles/BundleWriter.h"
#include "data/QXLocalizationMgr.h"
#include "data/SqliteHelperQueue.h"
#include "data/Thriftxtension.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/QXPath.h"
#include "framework/XEngineLogger.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/updateserver/Files.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"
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
constexpr const char* kLanguagePath = "Configure/db/SD_English.bytes";

// The child's wiring, passed through its environment.
constexpr const char* kChildPort = "QX_HEAL_CHILD_PORT";
constexpr const char* kChildData = "QX_HEAL_CHILD_DATA";
constexpr const char* kChildPackage = "QX_HEAL_CHILD_PACKAGE";
constexpr const char* kChildAssets = "QX_HEAL_CHILD_ASSETS";

// A language database with one text, as the localisation reads it.
std::vector<uint8_t> LanguageDatabase() {
    qx::testing::TempDir dir{"qx-heal-db"};
    const std::string path = (dir.path() / "SD_English.db").string();
    {
        SqliteHelperQueue db(path);
        db.ExecuteSqlNonQuery("CREATE TABLE language_English (keyStr TEXT, valueStr TEXT)");
        db.ExecuteSqlNonQuery("INSERT INTO language_English VALUES ('greeting', 'hello')");
        // Room enough that damage in place lands on more than the header.
        db.ExecuteSqlNonQuery("CREATE TABLE padding (text TEXT)");
        db.ExecuteSqlNonQuery("INSERT INTO padding VALUES ('" + std::string(5000, 'p') + "')");
        db.Close();
    }
    return Bytes(ReadFile(path));
}

// A configuration: its index, one table and a language database.
std::vector<PackFile> Configuration(const std::string& version = "1.0.1") {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
    auto item = std::make_shared<msg::VersionItem>("ConstStringDict");
    item->set_LocalPath(kTablePath);
    item->set_AssetPath("Configure/thrift/ConstStringDict");
    items->push_back(item);
    msg::VersionItemList index(items);
    index.set_Version(version);
    msg::ConstStringDict table(version + std::string(5000, '.'));
    return {{kIndexPath, Bytes(Thriftxtension::Write(index))},
            {kTablePath, Bytes(Thriftxtension::Write(table))},
            {kLanguagePath, LanguageDatabase()}};
}

struct Release {
    std::vector<PackFile> config = Configuration();
    std::vector<PackFile> scripts = {{"main.lua", Bytes("print(6)")},
                                     {"lib/util.lua", Noise(3000, 8)}};
    std::vector<PackFile> bundles10, bundles11;
    Release() {
        // Real bundles: the loader checks what it opens.
        const auto bundle = [](const std::vector<uint8_t>& text) {
            return Bytes(bundles::BundleWriter()
                             .AddText("main", std::string(text.begin(), text.end()))
                             .Encode());
        };
        auto text = Noise(20000, 1);
        auto a = bundle(text), b = bundle(Noise(3000, 2));
        for (size_t i = 100; i < 140; ++i) text[i] ^= 0x5A;
        bundles10 = {{"ui/a.bytes", a}, {"b.bytes", b}};
        bundles11 = {
            {"ui/a.bytes", bundle(text)}, {"b.bytes", b}, {"c.bytes", bundle(Bytes("new"))}};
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
        log.reset();
        if (consoleSubscriber) XEngineLogger::Regist();
        if (loggerAfterRepair) {
            // As the client's start-up: nothing listens while the repair runs.
            RepairDownloadsAtStart();
            log = CaptureLog();
        } else {
            log = CaptureLog();
            RepairDownloadsAtStart();
        }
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
    // A downloaded bundle opened by the bundle manager, as the login road opens its screens;
    // whether it opened.
    bool OpenBundle(const std::string& name) {
        auto& settings = ABSPaths::Settings();
        settings.downloadFolder = (Root() / "abs").string();
        settings.streamingFolder = (package_ / "abs").string();
        settings.platformName = "Windows";
        bool ready = false, delivered = false;
        std::shared_ptr<ABSTaskItem4> record;
        ABSMgr4::Instance().Init([&] { ready = true; });
        if (!qx::testing::StepUntil([&] { return ready; }, 50)) return false;
        ABSMgr4::Instance().Load(name, 0, ABSMgr4::Handler([&](std::shared_ptr<ABSTaskItem4> r) {
                                     record = std::move(r);
                                     delivered = true;
                                 }));
        qx::testing::StepUntil([&] { return delivered; }, 200);
        return record != nullptr;
    }
    // A downloaded table read through the version manager; whether it read from the download.
    bool ReadTable() {
        auto table = VersionManager::Instance().GetResVersionData<msg::ConstStringDict>(
            "ConstStringDict", false);
        return table && table->get_Version() && table->get_Version()->rfind("1.0.1", 0) == 0;
    }
    // A text of the downloaded language database; whether it read.
    bool ReadLanguage() {
        QXPath::DownloadRootPath() = Root().string();
        QXPath::StreamingAssetsPath() = package_.string();
        auto& texts = QXLocalizationMgr::Instance();
        texts.SetCurrentLanguage(static_cast<int32_t>(SystemLanguage::English));
        std::string got;
        texts.TryGetDBText("t#language_English#greeting",
                           [&got](const std::string& v) { got = v; });
        return got == "hello";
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
    bool loggerAfterRepair = false;
    bool consoleSubscriber = false;  // the engine console's subscriber stands before the repair

  private:
    fs::path data_, package_, assets_;
    int port_;
};

// The copy of this program a kill test starts: one start and its sequence. The restart a script
// install asks for replaces the process as the client's does, and the new image runs this
// again; the fault point's count goes on in the file both share.
TEST(SelfHealingChild, OneStart) {
    const char* port = std::getenv(kChildPort);
    if (!port) GTEST_SKIP() << "started by the kill test only";
    HealingClient client(std::getenv(kChildData), std::getenv(kChildPackage),
                         std::getenv(kChildAssets), std::atoi(port));
    client.Start();
    device::ProcessControl::SetRealRun(true);
    const bool done = client.Run() && !client.restarted;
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
        EXPECT_EQ(VersionManager::Instance().Version(), confVersion) << what;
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
            const bool bak = it->path().parent_path().filename() == "Bak";
            if (name.rfind(".journal_", 0) == 0 || ext == ".unpack" || ext == ".staged" ||
                ext == ".tmp" || ext == ".part" || name == ".conf_unpack" ||
                name == ".abs_unpack" ||
                // A bundle pack is of no use once its install is done, nor a configuration pack
                // but the one held (the next patch's base).
                (bak && name.rfind("abs_", 0) == 0) ||
                (bak && name.rfind("conf_", 0) == 0 && name != "conf_" + confVersion + ".zip"))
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
    // Runs one start in a copy of this program (and the process its restart becomes), stopped
    // at file step `killAt` (0: not stopped); answers the steps it took when it was not
    // stopped, -1 when it was.
    int64_t ChildStart(int64_t killAt) {
        const std::string steps = (work.path() / "steps").string();
        fs::remove(steps);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildPort) + "=" + std::to_string(server->Port()));
        env.push_back(std::string(kChildData) + "=" + data.str());
        env.push_back(std::string(kChildPackage) + "=" + package.str());
        env.push_back(std::string(kChildAssets) + "=" + assets.str());
        env.push_back(std::string(FileSteps::Count_Variable) + "=" + steps);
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

    // The configuration the release offers now, as a patch of the one before.
    void OfferConfiguration(const std::string& version) {
        release.config = Configuration(version);
        builder.AddConfig(version, release.config);
        builder.Write();
        confVersion = version;
    }
    // A copy with the files' times: the records hold them.
    static void CopyWithTimes(const fs::path& from, const fs::path& to) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& e : fs::recursive_directory_iterator(from))
            if (e.is_regular_file() && !e.is_symlink())
                fs::last_write_time(to / e.path().lexically_relative(from), e.last_write_time());
    }

    Release release;
    std::string confVersion = "1.0.1";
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

// A later start's patch of the configuration (1.0.1 to 1.0.2, made from the pack kept in Bak/)
// stopped at each of its file steps: the next start finishes or undoes it, and neither the old
// pack nor the patched one written aside is left.
TEST_F(SelfHealingTest, AKillAtAnyFileStepOfAPatchHealsOnTheNextStart) {
    {
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << client.Logged();
        ExpectWhole("1.0.1 installed");
    }
    const fs::path kept = work.path() / "installed";
    CopyWithTimes(data.path(), kept);
    const auto restore = [&] {
        fs::remove_all(data.path());
        CopyWithTimes(kept, data.path());
    };
    OfferConfiguration("1.0.2");
    const auto before = server->Requests().size();
    const int64_t steps = ChildStart(0);
    ASSERT_GT(steps, 5);
    EXPECT_EQ(PackRequests(before), std::vector<std::string>{"/conf/conf_1.0.1@1.0.2.zip"});
    std::printf("a patching start takes %lld file steps\n", static_cast<long long>(steps));
    ExpectTwoStartsHeal("patch not stopped");
    for (int64_t n = 1; n <= steps; ++n) {
        const std::string what = "patch killed at step " + std::to_string(n);
        restore();
        EXPECT_EQ(ChildStart(n), -1) << what << ": the fault point did not stop the start";
        {
            // The start's repair alone, before any update: nothing written aside is left, even
            // when this start could not fetch the patch again.
            auto client = Client();
            client.Start();
            std::vector<std::string> aside;
            for (const auto& e : fs::recursive_directory_iterator(Root()))
                if (e.path().extension() == ".part")
                    aside.push_back(e.path().lexically_relative(Root()).string());
            EXPECT_EQ(aside, std::vector<std::string>{}) << what << "\n" << client.Logged();
        }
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

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Bytes changed where they are (or the whole text replaced by one as long), the size and the
// modification time kept.
void SpoilInPlace(const fs::path& file, size_t at, const std::string& replacement = "") {
    const auto time = fs::last_write_time(file);
    std::string bytes = ReadFile(file);
    ASSERT_LT(at, bytes.size()) << file;
    if (!replacement.empty()) {
        ASSERT_EQ(replacement.size(), bytes.size()) << file;
        bytes = replacement;
    } else {
        for (size_t i = at; i < bytes.size() && i < at + 8; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::last_write_time(file, time);
}

class SelfHealingInstalledTest : public SelfHealingTest {
  protected:
    void SetUp() override {
        SelfHealingTest::SetUp();
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << client.log->All();
        ExpectWhole("installed");
        CopyWithTimes(data.path(), kept);
    }
    // The installed folder again.
    void Restore() {
        fs::remove_all(data.path());
        CopyWithTimes(kept, data.path());
    }
    // A start that downloads nothing and has nothing to repair.
    void ExpectQuietStart(const std::string& what) {
        const auto before = server->Requests().size();
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << what << "\n" << client.Logged();
        EXPECT_EQ(PackRequests(before), std::vector<std::string>{}) << what;
        EXPECT_EQ(Occurrences(client.Logged(), "Downloads: "), 0) << what << "\n"
                                                                  << client.Logged();
        ExpectWhole(what + ", quiet start");
    }

    qx::testing::TempDir keptDir{"qx-heal-kept"};
    fs::path kept = keptDir.path() / "data";
};

// Damage that keeps a file's size and time: every installed file's digest is taken at the start,
// before anything reads it, so the file is named once and its set fetched again by the same
// start's update (a pack kept in Bak/ only as a patch base is deleted). The next start is quiet.
TEST_F(SelfHealingInstalledTest, DamageKeepingSizeAndTimeIsFoundAtTheStartAndFetchedAgain) {
    struct Case {
        std::string file;         // under the download root
        size_t at;                // where the bytes change
        std::string replacement;  // else this text, as long as the file (or `was` where it stood)
        std::string was;
    };
    const Case cases[] = {
        {kTablePath, 0, "", ""},
        {kTablePath, 2000, "", ""},
        {kIndexPath, 4, "", ""},
        // An index that reads and claims another version.
        {kIndexPath, 0, "1.0.9", "1.0.1"},
        {kLanguagePath, 0, "", ""},
        {kLanguagePath, 4000, "", ""},
        {"src/6/main.lua", 0, "", ""},
        {"src/6/lib/util.lua", 1000, "", ""},
        {"Bak/conf_1.0.1.zip", 100, "", ""},
        {"Bak/src_6.zip", 10, "", ""},
        // A version file that claims a newer or an older version than the bundles beside it.
        {"abs/abVer.txt", 0, "1.2", ""},
        {"abs/abVer.txt", 0, "1.0", ""},
        {"abs/ui/a.bytes", 20, "", ""},
        {"abs/ui/a.bytes", 10000, "", ""},
        {"abs/c.bytes", 20, "", ""},
    };
    for (const auto& c : cases) {
        const std::string what = c.file + " at " + std::to_string(c.at) + " " + c.replacement;
        Restore();
        if (c.was.empty()) {
            SpoilInPlace(Root() / c.file, c.at, c.replacement);
        } else {
            std::string text = ReadFile(Root() / c.file);
            const auto at = text.find(c.was);
            ASSERT_NE(at, std::string::npos) << what;
            SpoilInPlace(Root() / c.file, 0, text.replace(at, c.was.size(), c.replacement));
        }
        auto first = Client();
        ASSERT_TRUE(first.StartAndRun()) << what << "\n" << first.Logged();
        ExpectWhole(what + ", the start that found it");
        EXPECT_EQ(Occurrences(first.Logged(), "Downloads: damaged download " + c.file + " ("), 1)
            << what << "\n"
            << first.Logged();
        ExpectQuietStart(what);
    }
}

// A downloaded table or bundle damaged while the client runs (after the start's check) is found
// when it is read: the file is named once, the next start drops its set and the update fetches
// it again.
TEST_F(SelfHealingInstalledTest, AFileDamagedInPlaceIsFetchedAgainOnceItsReadFails) {
    struct Case {
        std::string file;  // under the download root
        size_t at;         // where the bytes change
        bool (HealingClient::*read)();
    };
    const Case cases[] = {
        // The first field's type: the decoder meets an unknown type.
        {kTablePath, 0, &HealingClient::ReadTable},
        // Inside the assets: the bundle's checksum fails.
        {"abs/c.bytes", 20, nullptr},
        // The database header: the database does not open.
        {kLanguagePath, 0, &HealingClient::ReadLanguage},
    };
    for (const auto& c : cases) {
        Restore();
        const std::string bundle = fs::path(c.file).filename().string();
        const auto read = [&c, &bundle](HealingClient& client) {
            return c.read ? (client.*c.read)() : client.OpenBundle(bundle);
        };
        auto first = Client();
        ASSERT_TRUE(first.StartAndRun()) << c.file << "\n" << first.Logged();
        SpoilInPlace(Root() / c.file, c.at);
        EXPECT_FALSE(read(first)) << c.file << ": the damage went unseen";
        EXPECT_FALSE(read(first)) << c.file;  // read again: still named once
        const std::string said = first.Logged();
        EXPECT_EQ(Occurrences(said, "Downloads: damaged download " + c.file + " ("), 1)
            << c.file << "\n"
            << said;

        auto second = Client();
        ASSERT_TRUE(second.StartAndRun()) << c.file << "\n" << second.Logged();
        ExpectWhole(c.file + ", the start after the read");
        EXPECT_TRUE(read(second)) << c.file << "\n" << second.Logged();
        EXPECT_EQ(Occurrences(second.Logged(), "damaged download"), 0) << second.Logged();
        EXPECT_EQ(Occurrences(second.Logged(), "Downloads: dropped the "), 1) << second.Logged();
        ExpectQuietStart(c.file);
    }
}

// A read that fails on a file that is still the one installed is not a reason to fetch it:
// the same bytes would come again.
TEST_F(SelfHealingInstalledTest, AnUnreadableFileThatIsTheInstalledOneIsLeft) {
    Restore();
    auto client = Client();
    ASSERT_TRUE(client.StartAndRun()) << client.Logged();
    EXPECT_FALSE(ReportUnreadableDownload((Root() / kTablePath).string()));
    EXPECT_EQ(Occurrences(client.Logged(), "is the file the conf 1.0.1 install wrote"), 1)
        << client.Logged();
    ExpectQuietStart("an intact file reported");
}

// A set whose record is gone is fetched again, edits with a new time included.
TEST_F(SelfHealingInstalledTest, ASetWithoutItsRecordIsFetchedAgain) {
    struct Case {
        std::string kind;
        std::string edited;  // under the download root; changed with a new time
    };
    const Case cases[] = {
        {"conf", kTablePath},
        {"abs", "abs/ui/a.bytes"},
        {"src", "src/6/main.lua"},
    };
    for (const auto& c : cases) {
        Restore();
        fs::remove(InstalledFiles::PathOf(Root().string(), c.kind));
        WriteFile(Root() / c.edited, "edited by hand");
        auto client = Client();
        ASSERT_TRUE(client.StartAndRun()) << c.kind << "\n" << client.Logged();
        ExpectWhole(c.kind + " without its record");
        EXPECT_EQ(Occurrences(client.Logged(),
                              "Downloads: the " + c.kind + " files have no install record"),
                  1)
            << client.Logged();
        ExpectQuietStart(c.kind + " without its record");
    }
}

// A journal naming a path outside the download root (planted, or written by another build) is
// damaged: set aside at the first start and said once, nothing outside touched; the next start is
// quiet instead of refusing it again.
TEST_F(SelfHealingInstalledTest, AJournalNamingAPathOutsideTheRootIsSetAsideOnce) {
    struct Case {
        const char* what;
        const char* field;  // the one path that lies outside
    };
    const Case cases[] = {
        {"a move's target", "target"},     {"a move's staged file", "staged"},
        {"the staging folder", "staging"}, {"a removal", "removals"},
        {"the data folder", "dataDir"},
    };
    const fs::path outside = data.path() / "outside";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        fs::create_directories(outside);
        WriteFile(outside / "kept.txt", "not the install's");
        const std::string away = "../outside/kept.txt";
        const std::string field = c.field;
        std::string doc = std::string(R"({"kind":"abs","version":"1.1","staging":")") +
                          (field == "staging" ? "../outside" : ".abs_unpack") + R"(","moves":[)" +
                          R"({"staged":")" + (field == "staged" ? away : ".abs_unpack/c.bytes") +
                          R"(","target":")" + (field == "target" ? away : "abs/c.bytes") +
                          R"(","fallback":false}],"dataDir":")" +
                          (field == "dataDir" ? "../outside" : "") + R"(","removals":[)" +
                          (field == "removals" ? "\"" + away + "\"" : "") + "]}";
        const fs::path journal = InstallJournal::PathOf(Root().string(), "abs");
        WriteFile(journal, doc);
        auto first = Client();
        ASSERT_TRUE(first.StartAndRun()) << first.Logged();
        EXPECT_FALSE(fs::exists(journal)) << first.Logged();
        EXPECT_EQ(Occurrences(first.Logged(),
                              "Downloads: set aside a damaged abs install journal (The install "
                              "journal names a path outside the root: ../outside"),
                  1)
            << first.Logged();
        EXPECT_EQ(ReadFile(outside / "kept.txt"), "not the install's");
        ExpectWhole("the planted journal set aside");
        ExpectQuietStart("after the planted journal");
        fs::remove_all(outside);
    }
}

// The repair runs before any logger stands; its lines are printed once one does.
TEST_F(SelfHealingInstalledTest, TheRepairIsLoggedOnceALoggerStands) {
    Restore();
    WriteFile(Root() / kTablePath, "short");
    auto client = Client();
    client.loggerAfterRepair = true;
    ASSERT_TRUE(client.StartAndRun()) << client.Logged();
    ExpectWhole("repaired");
    EXPECT_EQ(Occurrences(client.Logged(), std::string("Downloads: damaged download ") +
                                               kTablePath + " (conf 1.0.1)"),
              1)
        << client.Logged();
    EXPECT_EQ(Occurrences(client.Logged(), "Downloads: dropped the conf set 1.0.1"), 1)
        << client.Logged();
}

// Packs of versions already held, left in Bak/ by an install that stopped before removing them
// (a build that removed the old configuration pack outside its journal), go at the next start; a
// pack of a version ahead of the one held (a download to resume) stays.
TEST_F(SelfHealingInstalledTest, PacksOfVersionsAlreadyHeldAreRemovedAtTheStart) {
    Restore();
    const std::vector<std::string> stale = {"Bak/conf_1.0.0.zip", "Bak/conf_1.0.0@1.0.1.zip",
                                            "Bak/abs_1.0@1.1.zip", "Bak/src_5.zip"};
    const std::vector<std::string> ahead = {"Bak/conf_1.0.2.zip", "Bak/conf_1.0.1@1.0.2.zip",
                                            "Bak/abs_1.1@1.2.zip", "Bak/src_7.zip"};
    for (const auto& list : {stale, ahead})
        for (const auto& p : list) WriteFile(Root() / p, "a part of a pack");
    auto client = Client();
    client.Start();
    for (const auto& p : stale) {
        EXPECT_FALSE(fs::exists(Root() / p)) << p;
        EXPECT_EQ(Occurrences(client.Logged(),
                              "Downloads: removed " + p + ", a pack of a version already held"),
                  1)
            << p << "\n"
            << client.Logged();
    }
    for (const auto& p : ahead) EXPECT_TRUE(fs::exists(Root() / p)) << p;
    // The held packs are what their records name.
    EXPECT_TRUE(fs::exists(Root() / "Bak/conf_1.0.1.zip"));
    EXPECT_TRUE(fs::exists(Root() / "Bak/src_6.zip"));
}

// The repair's lines reach the engine's console, which a user sees, once each: written there
// when no console subscriber stands, else through it; a subscriber that comes after the repair
// (the application information turns it on) does not write them a second time. A plain run (the
// console's echo off) prints each on stderr once as well, as a run with the echo does.
TEST_F(SelfHealingInstalledTest, TheRepairReachesTheConsoleOnce) {
    enum class Subscriber { Never, BeforeTheRepair, AfterTheRepair };
    const std::string line =
        std::string("Downloads: damaged download ") + kTablePath + " (conf 1.0.1)";
    for (const bool echo : {false, true}) {
        for (const auto subscriber :
             {Subscriber::Never, Subscriber::BeforeTheRepair, Subscriber::AfterTheRepair}) {
            SCOPED_TRACE(std::string(echo ? "echo on, " : "echo off, ") +
                         std::to_string(static_cast<int>(subscriber)));
            Restore();
            WriteFile(Root() / kTablePath, "short");
            engine::Debug::SetEcho(echo);
            ::testing::internal::CaptureStderr();
            auto client = Client();
            client.loggerAfterRepair = true;
            client.consoleSubscriber = subscriber == Subscriber::BeforeTheRepair;
            client.Start();
            if (subscriber == Subscriber::AfterTheRepair) XEngineLogger::Regist();
            const bool ran = client.Run();
            const std::string printed = ::testing::internal::GetCapturedStderr();
            engine::Debug::SetEcho(false);
            ASSERT_TRUE(ran) << client.Logged();
            int warnings = 0, all = 0;
            for (const auto& e : engine::Debug::Entries()) {
                if (e.message.find(line) == std::string::npos) continue;
                ++all;
                warnings += e.type == engine::LogType::Warning ? 1 : 0;
            }
            EXPECT_EQ(all, 1) << client.Logged();
            EXPECT_EQ(warnings, 1);
            int shown = 0;
            for (size_t at = printed.find("[Warning] "); at != std::string::npos;
                 at = printed.find("[Warning] ", at + 1)) {
                const std::string one = printed.substr(at, printed.find('\n', at) - at);
                shown += one.find(line) != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(shown, 1) << printed;
            ExpectWhole("repaired");
        }
    }
}

}  // namespace
}  // namespace qx::updatetest
