/*
 * Pins how the settings helper keeps a map from integer codes to strings and stores it as one JSON
 * object in the player preferences. The tests plant or read the raw JSON under its key, then
 * compare it with what the typed getters and setters do. One test swaps the storage for its own
 * load and save hooks.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"
#include "framework/QXSettingHelper.h"

namespace qx {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    // The nickname is part of the preferences key that stored() reads, so it has to be set before
    // the helper touches storage.
    void SetUp() override { QXConfigure::ProjectNickName() = "QX-9"; }
    static std::string stored() {
        return engine::PlayerPrefs::GetString("PP_QX-9_P_P_QXSetting", "");
    }
};

TEST_F(SettingsTest, AWriteBeforeAnyReadKeepsTheStoredSwitches) {
    engine::PlayerPrefs::SetString("PP_QX-9_P_P_QXSetting", R"({"4":"True"})");
    // The write has to load the stored map first. Starting from an empty one would save only 10002
    // and lose entry 4.
    QXSettingHelper::SetI32(10002, 1);
    EXPECT_EQ(stored(), R"({"4":"True","10002":"1"})");
    EXPECT_TRUE(QXSettingHelper::GetBool(QXSettingHelper::Code::AutoMode, false));
    EXPECT_EQ(QXSettingHelper::GetI32(10002, 0), 1);
}

TEST_F(SettingsTest, ReadsNeverWriteAndDefaultsApply) {
    EXPECT_FALSE(QXSettingHelper::GetBool(QXSettingHelper::Code::AutoMode, false));
    EXPECT_EQ(QXSettingHelper::GetI32(50, 7), 7);
    EXPECT_EQ(QXSettingHelper::GetString(20, "d"), "d");
    // Falling back to a default does not store it, so three reads leave no key behind, though they
    // do count as initialising.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PP_QX-9_P_P_QXSetting"));
    EXPECT_TRUE(QXSettingHelper::IsInited());
}

TEST_F(SettingsTest, EntriesOfTheWrongKindAreFormatErrors) {
    QXSettingHelper::SetBool(4, true);
    // Padding and mixed case are accepted. The read below passes true as its default, so a false
    // result must come from the parsed text.
    QXSettingHelper::SetString(6, "  fAlSe ");
    QXSettingHelper::SetString(8, "maybe");
    // Entry 4 holds "True", which is no integer. A present but unfit value throws; the default
    // serves only absent entries.
    EXPECT_THROW(QXSettingHelper::GetI32(4, 0), FormatException);
    EXPECT_FALSE(QXSettingHelper::GetBool(6, true));
    EXPECT_THROW(QXSettingHelper::GetBool(8, false), FormatException);
}

TEST_F(SettingsTest, AnUnreadableStoredMapReadsAsEmptyAndTheNextWriteReplacesIt) {
    engine::PlayerPrefs::SetString("PP_QX-9_P_P_QXSetting", "{not json");
    // Broken JSON raises nothing here: the map counts as empty and the default is returned.
    EXPECT_TRUE(QXSettingHelper::GetBool(4, true));
    QXSettingHelper::SetBool(4, false);
    EXPECT_EQ(stored(), R"({"4":"False"})");
}

TEST_F(SettingsTest, LoaderAndSaverHooksReplaceTheDefaults) {
    std::shared_ptr<QXSettingHelper::Settings> saved;
    // Both hooks are set before the first access, because that access loads the map.
    QXSettingHelper::onInit() = [] {
        auto m = std::make_shared<QXSettingHelper::Settings>();
        m->insert_or_assign(2, "5");
        return m;
    };
    QXSettingHelper::onSave() = [&](const QXSettingHelper::Settings& s) {
        saved = std::make_shared<QXSettingHelper::Settings>(s);
    };
    EXPECT_EQ(QXSettingHelper::GetI32(QXSettingHelper::Code::GameMode, 0), 5);
    QXSettingHelper::SetString(3, "x");
    ASSERT_TRUE(saved);
    // Two entries: code 2 from the loader and code 3 just written. The save hook receives the
    // whole map, not only the change.
    EXPECT_EQ(saved->size(), 2u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PP_QX-9_P_P_QXSetting"));
    QXSettingHelper::Clear();
    EXPECT_EQ(QXSettingHelper::GetString(3, "gone"), "gone");
    EXPECT_EQ(stored(), "");
}

}  // namespace
}  // namespace qx
