// One process at a time holds a user data folder: another one is told which process holds it, or
// waits until that one ends; the holder takes its own lock over again after its restart.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testing/TempDir.h"
#include "tools/client/FolderLock.h"

namespace {

namespace fs = std::filesystem;
using qx::client::FolderLock;
using qx::client::LockUserDataFolder;

struct FolderLockTest : ::testing::Test {
    void SetUp() override { ::unsetenv("QX_USER_DATA_LOCK_FD"); }
    void TearDown() override { ::unsetenv("QX_USER_DATA_LOCK_FD"); }

    // A process that holds the folder until it reads a line from its pipe, then ends.
    pid_t StartHolder() {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const auto lock = LockUserDataFolder(dir.str(), false);
            char c = lock.result == FolderLock::Result::Held ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release[0], &c, 1);
            std::_Exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
        return child;
    }
    void EndHolder(pid_t child) {
        (void)!::write(release[1], "x", 1);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        ::close(release[0]);
        ::close(release[1]);
    }

    qx::testing::TempDir dir{"qx-folder-lock"};
    int release[2] = {-1, -1};
};

TEST_F(FolderLockTest, ASecondProcessIsToldTheHolderOrWaitsForIt) {
    const pid_t holder = StartHolder();
    auto refused = LockUserDataFolder(dir.str(), false);
    EXPECT_EQ(refused.result, FolderLock::Result::InUse);
    EXPECT_EQ(refused.holder, holder);
    EXPECT_EQ(refused.file, (dir / "client.lock").string());

    // Waiting: told once whom it waits for, held once the holder has ended. The holder ends
    // only once the waiting call said whom it waits for, and the call must not have returned
    // before then.
    std::atomic<long> toldOf{0};
    std::atomic<bool> returned{false}, returnedEarly{false}, neverTold{false};
    std::thread ender([&] {
        // A guard against a hang only: the call says whom it waits for before it blocks.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (toldOf.load() == 0 && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        neverTold = toldOf.load() == 0;
        returnedEarly = returned.load();
        EndHolder(holder);
    });
    auto waited = LockUserDataFolder(dir.str(), true, [&](long pid) { toldOf = pid; });
    returned = true;
    ender.join();
    EXPECT_FALSE(neverTold) << "the waiting call did not say whom it waits for";
    EXPECT_FALSE(returnedEarly) << "the waiting call returned while the holder still held it";
    EXPECT_EQ(waited.result, FolderLock::Result::Held);
    EXPECT_EQ(toldOf.load(), holder);

    // Now this process holds it, and says so to the next one.
    const pid_t probe = ::fork();
    if (probe == 0) {
        ::unsetenv("QX_USER_DATA_LOCK_FD");
        const auto lock = LockUserDataFolder(dir.str(), false);
        std::_Exit(lock.result == FolderLock::Result::InUse && lock.holder == ::getppid() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // As after its restart: the descriptor it held is taken over, never waited on by itself.
    auto again = LockUserDataFolder(dir.str(), false);
    EXPECT_EQ(again.result, FolderLock::Result::Held);
}

TEST_F(FolderLockTest, AFolderInTheLockFilesPlaceIsSetAside) {
    fs::create_directories(dir / "client.lock" / "inside");
    std::string note;
    const pid_t child = ::fork();
    if (child == 0) {
        const auto lock = LockUserDataFolder(dir.str(), false, nullptr, &note);
        std::_Exit(lock.result == FolderLock::Result::Held && !note.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_directory(dir / "client.lock.bad" / "inside"));
    EXPECT_TRUE(fs::is_regular_file(dir / "client.lock"));
}

}  // namespace
