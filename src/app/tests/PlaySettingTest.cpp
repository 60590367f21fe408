/*
 * Checks how the play settings combine three sources: built-in defaults, stored preferences and
 * map 320 of the constant dictionary. Stored values are read once and cached, map 320 may override
 * them when it becomes available, and a few settings keep a fixed value whatever was stored.
 * Because of the cache, the tests store their values before the first read and reset the statics
 * to imitate a new start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlaySetting.h"
#include "data/ConstDict.h"
#include "data/tests/EmptyConstData.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"
#include "framework/QXServices.h"

namespace qx {
namespace {

// A constant dictionary holding map 320 alone.
class Dict320 final : public data::test::EmptyConstData {
  public:
    explicit Dict320(std::shared_ptr<I32Dict> map) : map_(std::move(map)) {}
    // Any other id gives null, so a setting that looked for its override in a different map would
    // find nothing.
    std::shared_ptr<I32Dict> GetI32Dict(int32_t id) override { return id == 320 ? map_ : nullptr; }

  private:
    std::shared_ptr<I32Dict> map_;
};

// Adds the prefix made from the project nickname: "PP_Guide" is stored as "PP_QX-9_PP_Guide". The
// nickname set by the test has to be QX-9, or the settings look under other keys.
void Store(const std::string& key, int value) {
    engine::PlayerPrefs::SetInt("PP_QX-9_" + key, value);
}

// Registers a new dictionary in place of the one before, which is how a test changes map 320
// halfway through.
void Dictionary(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    auto map = std::make_shared<IConstData::I32Dict>();
    for (auto [k, v] : pairs) map->insert_or_assign(k, v);
    QXServices::Instance().Regist<IConstData>(std::make_shared<Dict320>(map));
}

class PlaySettingTest : public ::testing::Test {
  protected:
    // The nickname is part of each key, so it is set before anything is stored or read.
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        engine::PlayerPrefs::DeleteAll();
    }
};

TEST_F(PlaySettingTest, NothingStoredGivesTheReleaseDefaults) {
    EXPECT_TRUE(PlaySetting::IsOpenGuide());
    EXPECT_FALSE(PlaySetting::IsSkipFight());
    EXPECT_TRUE(PlaySetting::IsRuntimeMode());
    EXPECT_TRUE(PlaySetting::IsGameMode());
    EXPECT_TRUE(PlaySetting::IsCreateSoliderInFight());
    for (bool off : {PlaySetting::IsPublisherTestMode(), PlaySetting::IsOpenSafeArea(),
                     PlaySetting::IsOpenMonkey(), PlaySetting::IsAuto(), PlaySetting::IsProfiler(),
                     PlaySetting::IsMutilReq(), PlaySetting::IsPauseSendReq(),
                     PlaySetting::IsPauseReceiveResponse()})
        EXPECT_FALSE(off);
    EXPECT_EQ(PlaySetting::TestPublisherId(), 1);
    EXPECT_EQ(PlaySetting::TestPublisherURLId(), 200);
    EXPECT_EQ(PlaySetting::TestPublisherPackageName(), "");
}

// Walks through the precedence. A stored guide of 0 reads true with {1: 1} in map 320, but {2: 0}
// does not name key 1 and leaves it false.
TEST_F(PlaySettingTest, StoredValuesAndTheirFixedAndOverriddenForms) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> stored;
        // Empty means that no dictionary is registered at all, which differs from a dictionary
        // lacking the key.
        std::optional<std::vector<std::pair<int32_t, int32_t>>> map320;
        std::function<bool()> read;
        bool expected;
    };
    // The "stays" rows store the opposite of the fixed value and expect it to be ignored. The two
    // monkey rows show that only 1 counts as true: 2 reads false.
    const Case cases[] = {
        {"runtime mode stays on", {{"PP_RuntimeMode", 0}}, {}, PlaySetting::IsRuntimeMode, true},
        {"skip fight stays off", {{"PP_SkipFight", 1}}, {}, PlaySetting::IsSkipFight, false},
        {"pause send stays off", {{"PE_PauselReq", 1}}, {}, PlaySetting::IsPauseSendReq, false},
        {"game mode stays on", {{"PP_GameMode", 0}}, {}, PlaySetting::IsGameMode, true},
        {"a stored 2 reads false", {{"PP_Monkey", 2}}, {}, PlaySetting::IsOpenMonkey, false},
        {"a stored 1 reads true", {{"PP_Monkey", 1}}, {}, PlaySetting::IsOpenMonkey, true},
        {"map 320 turns the guide on",
         {{"PP_Guide", 0}},
         {{{1, 1}}},
         PlaySetting::IsOpenGuide,
         true},
        {"map 320 turns the guide off",
         {{"PP_Guide", 1}},
         {{{1, 0}}},
         PlaySetting::IsOpenGuide,
         false},
        {"map 320 without key 1 keeps it",
         {{"PP_Guide", 0}},
         {{{2, 0}}},
         PlaySetting::IsOpenGuide,
         false},
        {"key 2 soldiers", {}, {{{2, 0}}}, PlaySetting::IsCreateSoliderInFight, false},
        {"key 3 auto", {}, {{{3, 1}}}, PlaySetting::IsAuto, true},
        {"key 4 profiler", {}, {{{4, 1}}}, PlaySetting::IsProfiler, true},
        {"publisher test mode as stored",
         {{"PP_PublisherTestMode", 1}},
         {},
         PlaySetting::IsPublisherTestMode,
         true},
    };
    for (const auto& c : cases) {
        // The cached settings have to go, or each case would read what the first one loaded. The
        // nickname is set again after the reset, and the values are stored before the first read.
        ResetAllStatics();
        QXConfigure::ProjectNickName() = "QX-9";
        engine::PlayerPrefs::DeleteAll();
        for (const auto& [key, value] : c.stored) Store(key, value);
        if (c.map320) Dictionary(*c.map320);
        EXPECT_EQ(c.read(), c.expected) << c.name;
    }
}

TEST_F(PlaySettingTest, TheDictionaryOverridesApplyWhenItArrivesAfterTheFirstRead) {
    // The table service reads runtime mode before the constant dictionary exists.
    Store("PP_Guide", 0);
    // This first read fills the cache while no dictionary is registered; the override must still
    // be applied afterwards.
    EXPECT_TRUE(PlaySetting::IsRuntimeMode());
    EXPECT_FALSE(PlaySetting::IsOpenGuide());
    Dictionary({{1, 1}});
    EXPECT_TRUE(PlaySetting::IsOpenGuide());
    // Once applied, a later dictionary is not looked at again.
    Dictionary({{1, 0}});
    EXPECT_TRUE(PlaySetting::IsOpenGuide());
}

// A write reaches the getter and the preferences together, even for a setting that loading fixes.
// After the reset the stored 1 is still there, yet skip fight reads false again.
TEST_F(PlaySettingTest, WritesStoreAtOnceAndLastForTheRun) {
    EXPECT_FALSE(PlaySetting::IsSkipFight());
    PlaySetting::SetIsSkipFight(true);
    EXPECT_TRUE(PlaySetting::IsSkipFight());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_PP_SkipFight"), 1);
    PlaySetting::SetTestPublisherPackageName("local.test");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PP_QX-9_PP_TestPublisherPackageName"), "local.test");
    // The next start fixes it again.
    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    EXPECT_FALSE(PlaySetting::IsSkipFight());
}

TEST_F(PlaySettingTest, SafeAreaIsReadOnEveryAccess) {
    EXPECT_FALSE(PlaySetting::IsOpenSafeArea());
    // Stored after the first read and still seen by the next one, so this setting bypasses the
    // cache.
    Store("PP_SafeArea", 1);
    EXPECT_TRUE(PlaySetting::IsOpenSafeArea());
    // Reading the safe area must not set off the load of the cached settings either.
    EXPECT_FALSE(PlaySetting::Loaded());
}

}  // namespace
}  // namespace qx
