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

// Tests never write into the real user folder: unless the caller chose one, the user data of
// this process lives in a temporary folder removed at exit.
struct UserDataFolder {
    std::string path;
    UserDataFolder() {
        if (std::getenv("QX_USER_DATA_DIR")) return;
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
