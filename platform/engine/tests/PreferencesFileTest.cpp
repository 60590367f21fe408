// The preferences file is replaced whole or not at all: a full disk or a read-only folder leaves
// the old file as it was, the game goes on with the values in memory and is told once; anything
// but a plain file where the temporary file goes is set aside like a damaged file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ReplaceFile.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogType;
using engine::PlayerPrefs;

std::string PrefsFileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What Save said, of the given level.
std::vector<std::string> PrefsSaid(LogType type) {
    std::vector<std::string> lines;
    for (const auto& e : Debug::Entries())
        if (e.type == type && e.tag == "Preferences") lines.push_back(e.message);
    return lines;
}

struct PreferencesFile : ::testing::Test {
    void SetUp() override { Start(); }
    void TearDown() override { qx::ResetAllStatics(); }
    // A new process on the same folder.
    void Start() {
        qx::ResetAllStatics();
        Debug::ClearEntries();
        engine::Application::SetPersistentDataPath(dir.str());
    }
    qx::testing::TempDir dir{"qx-prefs-fault"};
    fs::path file = dir / "playerprefs.json";
};

TEST_F(PreferencesFile, AWriteThatFailsKeepsTheOldFileAndIsSaidOnce) {
    struct Case {
        const char* step;
        int error;
    };
    // A full disk shows at the write, the flush or the close; a read-only folder at the create.
    for (const Case c : {Case{"write", ENOSPC}, Case{"fsync", ENOSPC}, Case{"close", ENOSPC},
                         Case{"open", EROFS}}) {
        SCOPED_TRACE(c.step);
        Start();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("volume", 7);
        PlayerPrefs::SetString("account", "player");
        PlayerPrefs::Save();
        const std::string good = PrefsFileText(file);

        qx::SetReplaceFault([&](std::string_view step, const std::string&) {
            return step == c.step ? c.error : 0;
        });
        PlayerPrefs::SetInt("volume", 3);
        EXPECT_NO_THROW(PlayerPrefs::Save());
        PlayerPrefs::SetInt("music", 1);
        EXPECT_NO_THROW(PlayerPrefs::Save());
        EXPECT_EQ(PrefsFileText(file), good);
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
        const auto errors = PrefsSaid(LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << "said once, however many saves fail";
        EXPECT_NE(errors[0].find("the preferences are not kept"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(c.error)), std::string::npos) << errors[0];
        // The game goes on with what it set.
        EXPECT_EQ(PlayerPrefs::GetInt("volume"), 3);

        // Room again: the next save writes everything.
        qx::SetReplaceFault(nullptr);
        PlayerPrefs::Save();
        Start();
        EXPECT_EQ(PlayerPrefs::GetInt("volume"), 3);
        EXPECT_EQ(PlayerPrefs::GetInt("music"), 1);
        EXPECT_EQ(PlayerPrefs::GetString("account"), "player");
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }
}

TEST_F(PreferencesFile, AFolderInTheTemporaryFilesPlaceIsSetAside) {
    fs::create_directories(fs::path(file.string() + ".tmp") / "inside");
    PlayerPrefs::SetString("account", "player");
    EXPECT_NO_THROW(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_directory(file.string() + ".tmp.bad/inside"));
    EXPECT_TRUE(PrefsSaid(LogType::Error).empty());
    const auto warnings = PrefsSaid(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("set aside " + file.string() + ".tmp"), std::string::npos)
        << warnings[0];
    Start();
    EXPECT_EQ(PlayerPrefs::GetString("account"), "player");
}

}  // namespace
