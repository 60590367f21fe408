// The upcoming-feature notices and the dungeon tips over table files the tests write; the player's
// attributes and tutorial position come from recording services, the notices go out on the real
// event bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPlayer.h"
#include "app/tests/GameMgrTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "framework/QXSingletonHelper.h"
#include "network/GameEventManager.h"
#include "network/tests/TableFiles.h"
#include "shell/RegisterShell.h"
#include "shell/functions/DungeonLevelTipManager.h"
#include "shell/functions/FeatureNoticeMgr.h"
#include "state/player/PlayerHooks.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

using sdktest::FakePlayer;

// Short form of one table row. Rows() copies level, progress and step into the item's player
// level, dungeon and guide thresholds, and the id comes back as the picked value in events.
struct Row {
    int32_t id;
    int32_t level, progress, step;
};

// What one pick put on the bus: nothing, "over", or a row id.
constexpr int kNothing = -100;
// Both markers are negative, so neither can be mistaken for the positive row ids the tests write.
constexpr int kOver = -1;

// A pick takes its rows from tables, level and progress from player, and the tutorial step from
// guide. Its outcome is read off the event bus, where the handler from SetUp turns a raised notice
// into one integer in events.
class FeatureNoticeTest : public ::testing::Test {
  protected:
    std::shared_ptr<nettest::TableFiles> tables = nettest::InstallTableFiles();
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<gametest::RecordingGuide> guide = std::make_shared<gametest::RecordingGuide>();
    std::vector<int> events;

    void SetUp() override {
        QXServices::Instance().Regist<IAppPlayer>(player);
        QXServices::Instance().Regist<IAppGuide>(guide);
        GameEventManager::Instance().Register(
            GameEventConst::Update_FeatureNotice,
            GameEventHandler([this](const InputPtr& input) -> OutPtr {
                // FromEvent gives null when the event carries no row, and that is how "notices are
                // over" is told apart from a picked row.
                auto row = FeatureNoticeMgr::FromEvent(input.get());
                events.push_back(row ? row->get_Id() : kOver);
                return nullptr;
            }),
            true);
    }
    // An empty maxLevel leaves MaxPlayerLevel unset in the written table, which is a different
    // case from setting it to some number.
    void Rows(const std::vector<Row>& rows, std::optional<int32_t> maxLevel) {
        auto items = std::make_shared<std::vector<std::shared_ptr<msg::FeatureNoticeItem>>>();
        for (const auto& r : rows) {
            auto row = std::make_shared<msg::FeatureNoticeItem>(r.id);
            row->set_PlayerLevel(r.level);
            row->set_DungeonGeneralId(r.progress);
            row->set_GuideId(r.step);
            row->set_ShortDesc("notice " + std::to_string(r.id));
            items->push_back(row);
        }
        msg::FeatureNoticeItemList list(items);
        if (maxLevel) list.set_MaxPlayerLevel(*maxLevel);
        tables->Write(FeatureNoticeMgr::TableName, list);
        // The manager may already hold a table from an earlier step, so it has to drop that one
        // before the newly written file can count.
        FeatureNoticeMgr::Instance().Unload();
    }
    // Sets the three values a pick compares with the thresholds. Nothing is raised here;
    // PickOnce() does the update.
    void At(int64_t level, int64_t progress, int32_t step) {
        player->numbers[FeatureNoticeMgr::PlayerLevelAttribute] = level;
        player->numbers[FeatureNoticeMgr::DungeonGeneralIdAttribute] = progress;
        guide->latest = step;
    }
    // Events left from earlier updates are cleared first, so the result belongs to this update
    // alone. A second event in one update fails the expectation, while no event at all is a valid
    // outcome and gives kNothing.
    int PickOnce() {
        events.clear();
        FeatureNoticeMgr::Instance().UpdateData();
        if (events.empty()) return kNothing;
        EXPECT_EQ(events.size(), 1u);
        return events.back();
    }
};

// The order of the rows decides, not the height of their thresholds: at level 12, progress 50 and
// step 900 all four rows qualify and row 4 wins, although its level 5 is below row 3's 10. With
// step 899 row 4 drops out and row 3 is picked. The last level, 60, is inclusive: at exactly 60
// the result is already kOver.
TEST_F(FeatureNoticeTest, ThePickTakesTheLatestRowWhoseThresholdsAreAllMet) {
    Rows({{1, 1, 0, 0}, {2, 10, 0, 0}, {3, 10, 50, 0}, {4, 5, 0, 900}}, 60);
    struct Case {
        const char* what;
        int64_t level, progress;
        int32_t step;
        int picked;
    };
    const std::vector<Case> cases = {
        {"level 12, progress 40", 12, 40, 0, 2},
        {"progress 50 reaches the third row", 12, 50, 0, 3},
        {"a later row whose step is not reached is passed over", 12, 50, 899, 3},
        {"its step reached, the last row wins", 12, 50, 900, 4},
        {"level 1 only", 1, 0, 0, 1},
        {"no attributes yet: nothing qualifies, nothing is raised", 0, 0, 0, kNothing},
        {"at the last level notices are over", 60, 50, 900, kOver},
        {"above it too", 70, 0, 0, kOver},
    };
    // The table is written once before the loop; between cases the player's state alone changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.level, c.progress, c.step);
        EXPECT_EQ(PickOnce(), c.picked);
    }
}

TEST_F(FeatureNoticeTest, WithoutALastLevelOrATableTheNoticesAreOver) {
    // The row's thresholds are all zero, so it would qualify at level 1. The kOver below therefore
    // comes from the unset last level and not from an unmet threshold.
    Rows({{1, 0, 0, 0}}, std::nullopt);
    At(1, 0, 0);
    EXPECT_FALSE(FeatureNoticeMgr::Instance().IsValid());
    EXPECT_EQ(PickOnce(), kOver);

    tables->Remove(FeatureNoticeMgr::TableName);
    // Without the unload the manager could go on answering from the table it read before the file
    // was removed.
    FeatureNoticeMgr::Instance().Unload();
    EXPECT_FALSE(FeatureNoticeMgr::Instance().IsValid());
    EXPECT_EQ(PickOnce(), kOver);
}

TEST_F(FeatureNoticeTest, TheMirrorsHookPicksAndAResetReadsTheTableAgain) {
    Rows({{1, 0, 0, 0}}, 60);
    shell::RegisterShellServices();
    auto hook = QXServices::Instance().GetService<IPlayerFeatureNotices>();
    ASSERT_TRUE(hook);
    // Registering twice must leave the first service in place, because callers such as this test
    // keep the pointer they were given.
    shell::RegisterShellServices();
    EXPECT_EQ(QXServices::Instance().GetService<IPlayerFeatureNotices>(), hook)
        << "registering again keeps the service";
    At(3, 0, 0);
    hook->UpdateData();
    EXPECT_EQ(events, std::vector<int>{1});

    // Another account's table after a return to login.
    Rows({{7, 0, 0, 0}}, 60);
    QXSingletonHelper::SingletonReset();
    events.clear();
    // The hook taken before the reset is used again after it. It has to work with the manager that
    // serves now and raise row 7, not row 1, and the handler from SetUp must still be on the bus
    // to hear it.
    hook->UpdateData();
    EXPECT_EQ(events, std::vector<int>{7});
}

TEST_F(FeatureNoticeTest, ADungeonTipIsFoundByItsDungeonId) {
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::DungeonLevelTipItem>>>();
    auto tip = std::make_shared<msg::DungeonLevelTipItem>();
    tip->set_LevelName("Pass of winds");
    tip->set_GotoCmd(R"({"Items":[{"sid":68008}]})");
    // The map key is the dungeon id that GetItem looks up; the item itself is given no id.
    items->insert_or_assign(1203, tip);
    msg::DungeonLevelTipItemList list;
    list.set_Items(items);
    tables->Write(DungeonLevelTipManager::TableName, list);
    auto& tips = DungeonLevelTipManager::Instance();
    tips.Unload();
    ASSERT_TRUE(tips.GetItem(1203));
    EXPECT_EQ(tips.GetItem(1203)->get_LevelName(), "Pass of winds");
    EXPECT_FALSE(tips.GetItem(1204)) << "a dungeon without a row opens nothing";

    // This list never had set_Items called, so the file exists but holds no map. GetItem has to
    // answer null here just as it does for an unknown id.
    tables->Write(DungeonLevelTipManager::TableName, msg::DungeonLevelTipItemList());
    tips.Unload();
    EXPECT_FALSE(tips.GetItem(1203)) << "a table without its map has no tips";
    tables->Remove(DungeonLevelTipManager::TableName);
    tips.Unload();
    EXPECT_FALSE(tips.GetItem(1203)) << "nor has a missing table";
}

TEST_F(FeatureNoticeTest, TheContentsTablesServeTheRun) {
    // Replaces the fixture's written tables with the built content. Both managers must unload
    // afterwards, or they could keep serving rows from the earlier source.
    tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    FeatureNoticeMgr::Instance().Unload();
    DungeonLevelTipManager::Instance().Unload();
    At(12, 1003, 0);
    // The ids, counts and names expected from here on are those of the content, so an edit to
    // these content tables can require a change here.
    EXPECT_EQ(PickOnce(), 4);
    At(1, 0, 0);
    EXPECT_EQ(PickOnce(), 1);
    auto notice = FeatureNoticeMgr::Instance().GetItem(1);
    ASSERT_TRUE(notice && notice->get_Items());
    EXPECT_EQ(notice->get_Items()->size(), 1u);
    auto tip = DungeonLevelTipManager::Instance().GetItem(1002);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->get_LevelName(), "Pass of Winds");
}

}  // namespace
}  // namespace qx
