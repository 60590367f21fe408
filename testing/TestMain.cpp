#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/StaticReset.h"

namespace {

// Every test starts from a clean process state, whatever the previous one left behind.
class ResetStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qx::ResetAllStatics(); }
    void OnTestEnd(const ::testing::TestInfo&) override { qx::ResetAllStatics(); }
};

// Tests never write into a user's folder, whatever the caller's environment says: the user data of
// this process lives in a temporary folder of its own, removed at exit. A script that must hand a
// test program a folder names it in QX_TEST_USER_DATA_DIR, which no user sets.
struct UserDataFolder {
    std::string path;
    UserDataFolder() {
        if (const char* chosen = std::getenv("QX_TEST_USER_DATA_DIR"); chosen && *chosen) {
            setenv("QX_USER_DATA_DIR", chosen, 1);
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qx-test-user-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            path = made;
            setenv("QX_USER_DATA_DIR", path.c_str(), 1);
        }
    }
    ~UserDataFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // CTest names the source tree; a test program started by hand finds the tree it was built from.
    setenv("QX_SOURCE_DIR", QX_DEFAULT_SOURCE_DIR, 0);
    UserDataFolder userData;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStatics);
    return RUN_ALL_TESTS();
}
