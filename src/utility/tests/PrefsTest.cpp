/*
 * Tests the single-value store Prefs and the record store PrefsDB, which keeps four maps in memory
 * and saves them as one JSON string through Prefs. Keys depend on the project nickname, and saving
 * depends on the current frame, so the tests set the nickname and step the engine loop explicitly.
 * Texts placed directly under P_P_Key must be there before the first PrefsDB call, which loads
 * them.
 */
#include <gtest/gtest.h>

#include "base/StaticReset.h"
#include "engine/Loop.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"
#include "utility/QXPrefs.h"

namespace qx::utility {
namespace {

// The nickname is read at each call and becomes part of the key. After the change, "Early" still
// exists under QX-8, but a lookup under QX-9 misses it and returns the default -5.
TEST(Prefs, KeysCarryTheProjectNickname) {
    Prefs::SetInt("Early", 1);  // written under the first nickname
    QXConfigure::ProjectNickName() = "QX-9";
    Prefs::SetInt("Volume", 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_Volume"), 3);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("PP_QX-8_Early"));
    EXPECT_EQ(Prefs::GetInt("Early", -5), -5);
    Prefs::SetString("Name", "n");
    EXPECT_EQ(Prefs::GetString("Name"), "n");
    EXPECT_EQ(Prefs::GetString("Absent"), "");
    EXPECT_EQ(Prefs::GetFloat("Absent", 2.5f), 2.5f);
}

TEST(Prefs, BooleansAreIntegersAboveZero) {
    struct Case {
        int stored;
        bool expected;
    } cases[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        Prefs::SetInt("Flag", c.stored);
        EXPECT_EQ(Prefs::GetBoolean("Flag"), c.expected) << c.stored;
    }
    EXPECT_FALSE(Prefs::GetBoolean("NeverStored"));
    Prefs::SetBoolean("Flag", true);
    EXPECT_EQ(Prefs::GetInt("Flag"), 1);
}

TEST(PrefsDB, StartsEmptyAndStoresCompactJson) {
    QXConfigure::ProjectNickName() = "QX-9";
    EXPECT_EQ(PrefsDB::GetInt(5, 9), 9);
    EXPECT_EQ(PrefsDB::ToDebugString(),
              R"({"i32Dict":{},"boolDict":{},"floatDict":{},"stringDict":{}})");
    // Each change gets a frame of its own. Without these steps, the later values would stay in
    // memory and be absent from the stored text.
    engine::Loop::Step(0.02f);
    PrefsDB::SetInt(3, 7);
    engine::Loop::Step(0.02f);
    PrefsDB::SetString(1, "x");
    engine::Loop::Step(0.02f);
    PrefsDB::SetFloat(2, 0.1f);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PP_QX-9_P_P_DB"),
              R"({"i32Dict":{"3":7},"boolDict":{},"floatDict":{"2":0.1},"stringDict":{"1":"x"}})");
}

TEST(PrefsDB, OnlyTheFirstChangeOfAFrameSaves) {
    engine::Loop::Step(0.02f);
    PrefsDB::SetInt(1, 10);
    PrefsDB::SetInt(1, 11);
    EXPECT_EQ(Prefs::GetString(PrefsDB::P_P_Key),
              R"({"i32Dict":{"1":10},"boolDict":{},"floatDict":{},"stringDict":{}})");
    engine::Loop::Step(0.02f);
    // A save writes the whole record, so this change also brings the 11 held back in the previous
    // frame to the store.
    PrefsDB::SetBoolean(2, true);
    EXPECT_EQ(Prefs::GetString(PrefsDB::P_P_Key),
              R"({"i32Dict":{"1":11},"boolDict":{"2":true},"floatDict":{},"stringDict":{}})");
}

// Without a loop step, the change stays in memory only; an explicit Save does not depend on the
// frame.
TEST(PrefsDB, AChangeAtFrameZeroDoesNotSave) {
    PrefsDB::SetInt(1, 1);
    EXPECT_EQ(Prefs::GetString(PrefsDB::P_P_Key), "");
    PrefsDB::Save();
    EXPECT_NE(Prefs::GetString(PrefsDB::P_P_Key), "");
}

TEST(PrefsDB, BrokenStoreIsReplacedByAnEmptyOne) {
    Prefs::SetString(PrefsDB::P_P_Key, "{not json");
    EXPECT_EQ(PrefsDB::GetString(4, "d"), "d");
    // The valid 80 is not seen, because the broken text was already replaced in memory by an empty
    // record.
    Prefs::SetString(PrefsDB::P_P_Key, R"({"i32Dict":{"8":80},"boolDict":{"x":true}})");
    EXPECT_EQ(PrefsDB::GetInt(8, 0), 0);  // loaded once already
}

TEST(PrefsDB, IntegerValuesThatDoNotFitMakeTheStoreBroken) {
    for (const char* value : {"1e300", "2.5", "5000000000", "-2147483649"}) {
        // The statics are reset in each round so that the new text is loaded. The values are
        // beyond any integer, fractional, above the 32-bit maximum and one below the minimum. The
        // default 9 shows that the value was dropped, not rounded or clamped; both exact limits
        // load below.
        qx::ResetAllStatics();
        Prefs::SetString(PrefsDB::P_P_Key, std::string(R"({"i32Dict":{"1":)") + value + "}}");
        EXPECT_EQ(PrefsDB::GetInt(1, 9), 9) << value;
    }
    qx::ResetAllStatics();
    Prefs::SetString(PrefsDB::P_P_Key, R"({"i32Dict":{"1":-2147483648,"2":2147483647}})");
    EXPECT_EQ(PrefsDB::GetInt(1, 0), INT32_MIN);
    EXPECT_EQ(PrefsDB::GetInt(2, 0), INT32_MAX);
}

TEST(PrefsDB, StoredRecordIsLoaded) {
    Prefs::SetString(PrefsDB::P_P_Key, R"({"i32Dict":{"8":80},"stringDict":{"2":"two"}})");
    EXPECT_EQ(PrefsDB::GetInt(8, 0), 80);
    EXPECT_EQ(PrefsDB::GetString(2, ""), "two");
    EXPECT_FALSE(PrefsDB::GetBoolean(1, false));  // a missing map is made empty
}

}  // namespace
}  // namespace qx::utility
