// The cache manager's sources as the battle engine serves them: the buffer and fight asset
// tables of the built content, and the formation store passed on to the manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/engine/BattleAreas.h"
#include "battle/engine/tables/BattleCacheSources.h"
#include "framework/QXServices.h"
#include "network/tests/TableFiles.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"

namespace qx::battle {
namespace {

namespace msg = com::tolvo::messages;

// Positions count from 1 in the order of the list, so Formation(1, {10001, 10002}) stores the site
// map {1: 10001, 2: 10002}.
EmbattleRecord Formation(int32_t type, std::vector<int32_t> generals) {
    auto record = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    record->set_Embattle_type(type);
    auto site = std::make_shared<OrderedMap<int32_t, int32_t>>();
    int32_t position = 1;
    for (int32_t general : generals) site->insert_or_assign(position++, general);
    record->set_General_site(site);
    return record;
}

class BattleCacheSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tables_ = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                             "thrift");
        // A device low on memory rebuilds nothing, so the manager only keeps the formation.
        QXDeviceInfo::mIsLimitMem() = true;
    }
    // The flag is static and outlives the fixture, so leaving it true would make later tests in
    // the same process run as if memory were low.
    void TearDown() override { QXDeviceInfo::mIsLimitMem() = false; }
    std::shared_ptr<nettest::TableFiles> tables_;
};

TEST_F(BattleCacheSourcesTest, TheTablesAnswerWhatAFightMustKeepReady) {
    BattleCacheSources sources;
    // The three answers differ on purpose: a list with one id, an empty list for a buffer that has
    // nothing to cache, and no value at all for an id without an answer. Callers must keep the
    // last two apart.
    EXPECT_EQ(sources.BufferCacheIds(802), (std::vector<int64_t>{1100000000000031802}));
    EXPECT_EQ(sources.BufferCacheIds(801), std::vector<int64_t>{});
    EXPECT_EQ(sources.BufferCacheIds(5555), std::nullopt);
    EXPECT_EQ(sources.EffectIds(310001, 3), (std::vector<int32_t>{30103, 30104}));
    // The tank's first record of skill 5 lists sounds but no effects.
    EXPECT_EQ(sources.AudioIds(340001, 5), (std::vector<int32_t>{4230}));
    EXPECT_EQ(sources.EffectIds(340001, 5), (std::vector<int32_t>{30106}));
    EXPECT_EQ(sources.GeneralI32List(10001, CacheMgr::Attr_fight_skill_ids), std::nullopt);
    EXPECT_TRUE(sources.IsLimitMemory());
    // The same object gives the new answer at once, so the flag is read on each call and not kept
    // from construction.
    QXDeviceInfo::mIsLimitMem() = false;
    EXPECT_FALSE(sources.IsLimitMemory());
}

TEST_F(BattleCacheSourcesTest, TheManagerHearsThePveFormationWhileItListens) {
    // The formation is stored before the manager starts listening, so Regist has to pick up the
    // current one itself; waiting for the next update would leave the first expectation with no
    // ids.
    EmbattleMgr::Instance().Update(Formation(1, {10001, 10002}));
    tables::Register();
    auto& cache = CacheMgr::Instance();
    cache.Regist();
    EXPECT_EQ(cache.EmbattleGeneralIds(), (std::vector<int32_t>{10001, 10002}));
    EmbattleMgr::Instance().Update(Formation(1, {10003}));
    EXPECT_EQ(cache.EmbattleGeneralIds(), (std::vector<int32_t>{10003}));
    // Type 42 goes through the same store but must not replace the ids taken from type 1.
    EmbattleMgr::Instance().Update(Formation(42, {10005}));
    EXPECT_EQ(cache.EmbattleGeneralIds(), (std::vector<int32_t>{10003}));
    // Unregist ends the updates but does not clear the ids: 10003 stays although 10004 is stored
    // afterwards. The listener count of 0 shows that the store holds no callback for type 1 any
    // more.
    cache.Unregist();
    EmbattleMgr::Instance().Update(Formation(1, {10004}));
    EXPECT_EQ(cache.EmbattleGeneralIds(), (std::vector<int32_t>{10003}));
    EXPECT_EQ(EmbattleMgr::Instance().ListenerCount(1), 0u);
}

// Register fills the service slot only when it is empty, so a host or a test can put its own
// sources in first.
TEST_F(BattleCacheSourcesTest, SourcesAlreadyRegisteredStay) {
    auto own = std::make_shared<BattleCacheSources>();
    QXServices::Instance().Regist<ICacheSources>(own);
    tables::Register();
    EXPECT_EQ(QXServices::Instance().GetService<ICacheSources>(), own);
    // Registering null empties the slot, which makes the next Register create sources; the call
    // after that must leave the created object in place.
    QXServices::Instance().Regist<ICacheSources>(nullptr);
    tables::Register();
    auto made = QXServices::Instance().GetService<ICacheSources>();
    ASSERT_TRUE(made);
    tables::Register();
    EXPECT_EQ(QXServices::Instance().GetService<ICacheSources>(), made);
}

}  // namespace
}  // namespace qx::battle
