#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/ReplaceFile.h"
#include "base/StaticReset.h"
#include "device/CredentialStore.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using device::CredentialStore;
using device::NativeLibrary;
using device::NativeStartup;
using device::ProcessControl;
using qx::testing::TempDir;

namespace {

// A restarted copy of this test program stops here, before any test runs, and writes down the
// arguments it was started with.
const bool kRestartProbe = [] {
    if (const char* marker = std::getenv("QX_DEVICE_RESTART_MARKER")) {
        std::ofstream out(marker, std::ios::binary);
        for (const auto& a : ProcessControl::CommandLine()) out << a << '\n';
        out.close();
        // The files it was handed, by what they name.
        if (const char* fds = std::getenv("QX_DEVICE_RESTART_FDS")) {
            std::vector<std::string> open;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator("/proc/self/fd", ec))
                if (std::atoi(e.path().filename().c_str()) > 2)
                    open.push_back(fs::read_symlink(e.path(), ec).string());
            std::ofstream list(fds, std::ios::binary);
            for (const auto& name : open) list << name << '\n';
        }
        std::_Exit(0);
    }
    return true;
}();

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

class UserFolder : public ::testing::Test {
  protected:
    void SetUp() override { Use(); }
    void Use() { engine::Application::SetPersistentDataPath(dir_.str()); }
    // A new process on the same user data folder.
    void Restart() {
        qx::ResetAllStatics();
        Use();
    }
    TempDir dir_{"qx-device-user"};
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Credentials = UserFolder;

TEST_F(Credentials, KeptInAFileOnlyTheUserCanReadAcrossRestarts) {
    const mode_t old = ::umask(0);  // the widest umask: the file must still be private
    CredentialStore::Set("PP_Password", "pw-SECRET");
    CredentialStore::Set("YSDK_Token", "tk-SECRET");
    ::umask(old);
    const fs::path file = CredentialStore::FilePath();
    EXPECT_EQ(file, dir_ / "credentials.json");
    EXPECT_EQ(ModeOf(file), 0600u);

    Restart();
    EXPECT_EQ(CredentialStore::Get("PP_Password"), "pw-SECRET");
    CredentialStore::Remove("PP_Password");
    EXPECT_FALSE(CredentialStore::Has("PP_Password"));
    EXPECT_EQ(CredentialStore::Get("YSDK_Token"), "tk-SECRET");
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    for (const auto& e : engine::Debug::Entries())
        EXPECT_EQ(e.message.find("SECRET"), std::string::npos) << e.message;

    CredentialStore::Clear();
    EXPECT_FALSE(CredentialStore::Has("YSDK_Token"));
}

TEST_F(Credentials, AWideOpenFileIsNarrowedAndADamagedOneSetAside) {
    const fs::path file = dir_ / "credentials.json";
    std::ofstream(file) << R"({"PP_Password":"pw"})";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    EXPECT_EQ(CredentialStore::Get("PP_Password"), "pw");
    EXPECT_EQ(ModeOf(file), 0600u);

    std::ofstream(file, std::ios::trunc) << R"({"PP_Password":)";
    EXPECT_EQ(CredentialStore::Get("PP_Password"), std::nullopt);
    EXPECT_TRUE(fs::exists(file.string() + ".bad"));
    CredentialStore::Set("k", "v");
    EXPECT_EQ(CredentialStore::Get("k"), "v");

    // A link in the file's place is not followed; writing replaces the link, not its target.
    const fs::path target = dir_ / "elsewhere.json";
    std::ofstream(target) << R"({"k":"from the link"})";
    fs::remove(file);
    fs::create_symlink(target, file);
    EXPECT_EQ(CredentialStore::Get("k"), std::nullopt);
    CredentialStore::Set("k", "v2");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadAll(target), R"({"k":"from the link"})");
}

// Anything but a plain file in the file's place (a folder, a FIFO, a file past the bound) is set
// aside as credentials.json.bad, replacing an earlier one, and the store starts empty; a FIFO
// is never waited on.
TEST_F(Credentials, AFolderOrAFifoInTheFilesPlaceIsSetAside) {
    const fs::path file = dir_ / "credentials.json";
    const fs::path bad = file.string() + ".bad";
    fs::create_directories(file / "inside");
    std::ofstream(file / "inside" / "note") << "kept";
    EXPECT_EQ(CredentialStore::Get("k"), std::nullopt);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadAll(bad / "inside" / "note"), "kept");
    CredentialStore::Set("k", "v");
    EXPECT_EQ(CredentialStore::Get("k"), "v");

    // A FIFO: the folder set aside before makes room for it.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(CredentialStore::Get("k"), std::nullopt);
    EXPECT_EQ(fs::symlink_status(bad).type(), fs::file_type::fifo);
    CredentialStore::Set("k", "v2");
    EXPECT_EQ(CredentialStore::Get("k"), "v2");

    std::ofstream(file, std::ios::trunc) << R"({"k":")" << std::string(2 << 20, 'x') << R"("})";
    EXPECT_EQ(CredentialStore::Get("k"), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(bad));
    EXPECT_FALSE(fs::exists(file));
}

// A full disk or a read-only folder: the write fails and says so, the stored entries stay as
// they were and no temporary file is left; a folder where the temporary file goes is set aside.
TEST_F(Credentials, AWriteThatFailsKeepsTheStoredEntries) {
    const fs::path file = dir_ / "credentials.json";
    const std::string temp = file.string() + ".tmp";
    CredentialStore::Set("PP_Password", "good");
    const std::string before = ReadAll(file);
    for (const int error : {ENOSPC, EROFS}) {
        SCOPED_TRACE(error);
        qx::SetReplaceFault([error](std::string_view step, const std::string&) {
            return step == (error == ENOSPC ? "write" : "open") ? error : 0;
        });
        try {
            CredentialStore::Set("PP_Password", "new");
            ADD_FAILURE() << "the failed write was not told";
        } catch (const qx::IOException& e) {
            EXPECT_NE(std::string(e.what()).find(std::strerror(error)), std::string::npos)
                << e.what();
        }
        qx::SetReplaceFault(nullptr);
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        Restart();
        EXPECT_EQ(CredentialStore::Get("PP_Password"), "good");
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }

    fs::create_directories(fs::path(temp) / "inside");
    CredentialStore::Set("PP_Password", "new");
    EXPECT_TRUE(fs::is_directory(temp + ".bad"));
    EXPECT_EQ(CredentialStore::Get("PP_Password"), "new");
    EXPECT_EQ(ModeOf(file), 0600u);
}

using Startup = UserFolder;

TEST_F(Startup, TheScriptFolderIsUsedFromTheNextStartOn) {
    auto* lib = NativeLibrary::Load("bootstrap");
    ASSERT_TRUE(lib);
    auto useDataDir = reinterpret_cast<NativeStartup::UseDataDirFn>(lib->Symbol("use_data_dir"));
    ASSERT_TRUE(useDataDir);
    EXPECT_EQ(NativeStartup::ScriptFolder(), "");

    fs::create_directories(dir_ / "src/1.0.7");
    const std::string folder = (dir_ / "src/1.0.7").string();
    char* answer = useDataDir(folder.c_str(), "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(std::string(answer), fs::canonical(folder).string());
    std::free(answer);
    EXPECT_EQ(NativeStartup::ScriptFolder(), "") << "this start keeps its scripts";
    EXPECT_EQ(NativeStartup::RecordedFolder(), fs::canonical(folder).string());
    EXPECT_TRUE(fs::exists(NativeStartup::RecordPath()));

    Restart();
    EXPECT_EQ(NativeStartup::ScriptFolder(), fs::canonical(folder).string());
    Restart();
    EXPECT_EQ(NativeStartup::ScriptFolder(), fs::canonical(folder).string()) << "and every later";

    // A folder removed since (the downloads reverted) falls back to the built-in scripts.
    fs::remove_all(dir_ / "src");
    Restart();
    EXPECT_EQ(NativeStartup::ScriptFolder(), "");

    // An empty folder drops the record.
    fs::create_directories(dir_ / "src/2");
    std::free(useDataDir((dir_ / "src/2").c_str(), ""));
    answer = useDataDir("", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(std::string(answer), "");
    std::free(answer);
    Restart();
    EXPECT_EQ(NativeStartup::ScriptFolder(), "");
}

TEST_F(Startup, OnlyFoldersInsideTheUserDataFolderAreRecorded) {
    TempDir outside("qx-device-outside");
    fs::create_directories(dir_ / "src/ok");
    std::ofstream(dir_ / "src/file.txt") << "x";
    fs::create_directory_symlink(outside.path(), dir_ / "src/link");
    const std::vector<std::string> refused = {
        "src/ok",                          // relative
        (dir_ / "src/ok/../ok").string(),  // climbs
        (dir_ / "src/missing").string(),   // not there
        (dir_ / "src/file.txt").string(),  // not a folder
        outside.str(),                     // outside
        (dir_ / "src/link").string(),      // a link leading outside
        dir_.str(),                        // the user data folder itself
    };
    auto useDataDir = reinterpret_cast<NativeStartup::UseDataDirFn>(
        NativeLibrary::Load("bootstrap")->Symbol("use_data_dir"));
    std::free(useDataDir((dir_ / "src/ok").c_str(), ""));
    for (const auto& f : refused) {
        EXPECT_EQ(useDataDir(f.c_str(), ""), nullptr) << f;
        EXPECT_EQ(NativeStartup::RecordedFolder(), fs::canonical(dir_ / "src/ok").string()) << f;
    }
    EXPECT_EQ(useDataDir(nullptr, nullptr), nullptr);
}

// A user data folder given relative to the working folder is used as the absolute folder it
// names: a script folder inside it is recorded and used from the next start on.
TEST_F(Startup, ARelativeUserDataFolderIsMadeAbsolute) {
    const std::string relative = fs::relative(dir_.path(), fs::current_path()).string();
    ASSERT_FALSE(fs::path(relative).is_absolute());
    const char* before = std::getenv("QX_USER_DATA_DIR");
    const std::string saved = before ? before : "";
    ::setenv("QX_USER_DATA_DIR", (relative + "/").c_str(), 1);
    engine::Application::SetPersistentDataPath("");
    const std::string folder = engine::Application::persistentDataPath();
    EXPECT_EQ(folder, fs::absolute(dir_.path()).lexically_normal().string());
    fs::create_directories(fs::path(folder) / "src/3");
    auto useDataDir = reinterpret_cast<NativeStartup::UseDataDirFn>(
        NativeLibrary::Load("bootstrap")->Symbol("use_data_dir"));
    char* answer = useDataDir((fs::path(folder) / "src/3").c_str(), "");
    EXPECT_TRUE(answer);
    std::free(answer);
    qx::ResetAllStatics();
    engine::Application::SetPersistentDataPath("");
    EXPECT_EQ(NativeStartup::ScriptFolder(), fs::canonical(dir_.path() / "src/3").string());
    if (before)
        ::setenv("QX_USER_DATA_DIR", saved.c_str(), 1);
    else
        ::unsetenv("QX_USER_DATA_DIR");
    Use();
}

TEST_F(Startup, TheLibraryCanBeMissingAndNamesItsArchitecture) {
    auto* lib = NativeLibrary::Load("bootstrap");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->Symbol("run_scripts"));
    EXPECT_FALSE(NativeLibrary::Load("other"));
    auto abi = reinterpret_cast<NativeStartup::GetArchAbiFn>(lib->Symbol("get_arch_abi"));
    ASSERT_TRUE(abi);
    char* name = abi();
    ASSERT_TRUE(name);
    const std::string text(name);
    std::free(name);
#if defined(__x86_64__)
    EXPECT_EQ(text, "x86_64");
#elif defined(__aarch64__)
    EXPECT_EQ(text, "arm64-v8a");
#else
    EXPECT_FALSE(text.empty());
#endif
    NativeLibrary::SetPresent("bootstrap", false);
    EXPECT_FALSE(NativeLibrary::Load("bootstrap"));
    NativeLibrary::SetPresent("bootstrap", true);
    EXPECT_TRUE(NativeLibrary::Load("bootstrap"));
}

TEST(Restart, RecordedInTestsAndARealRestartRunsTheSameProgramAgain) {
    EXPECT_TRUE(ProcessControl::Restart());
    EXPECT_EQ(ProcessControl::RestartRequests(), 1);

    TempDir dir("qx-device-restart");
    const fs::path marker = dir / "args.txt";
    const auto args = ProcessControl::CommandLine();
    ASSERT_FALSE(args.empty());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QX_DEVICE_RESTART_MARKER", marker.c_str(), 1);
        ProcessControl::SetRealRun(true);
        ProcessControl::Restart();
        std::_Exit(3);  // the exec failed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string expected;
    for (const auto& a : args) expected += a + '\n';
    EXPECT_EQ(ReadAll(marker), expected);
}

// The lock on the user data folder is held over the client's own restart: the one descriptor
// kept is handed to the new image, every other one is closed by the exec.
TEST(Restart, OnlyTheDescriptorKeptCrossesTheRestart) {
    TempDir dir("qx-device-restart-fds");
    const fs::path marker = dir / "args.txt", list = dir / "fds.txt";
    const fs::path kept = dir / "kept.lock", other = dir / "other.file";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QX_DEVICE_RESTART_MARKER", marker.c_str(), 1);
        ::setenv("QX_DEVICE_RESTART_FDS", list.c_str(), 1);
        const int keep = ::open(kept.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const int drop = ::open(other.c_str(), O_RDWR | O_CREAT, 0600);
        if (keep < 0 || drop < 0) std::_Exit(4);
        ProcessControl::KeepAcrossRestart(keep);
        ProcessControl::SetRealRun(true);
        ProcessControl::Restart();
        std::_Exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string handed = ReadAll(list);
    EXPECT_NE(handed.find(kept.string() + "\n"), std::string::npos) << handed;
    EXPECT_EQ(handed.find(other.string()), std::string::npos) << handed;
}

}  // namespace
