// The loading table over table files the tests write: which rows apply to a kind and to the
// player's progress, the fallback row and the weighted draw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPlayer.h"
#include "app/tests/GameMgrTestSupport.h"
#include "network/tests/TableFiles.h"
#include "ui/framework/QXLoadingData.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// A player whose number attributes the tests set directly. An id that was not entered gives
// nullopt, which is different from an attribute of value 0.
class Player final : public IAppPlayer {
  public:
    std::map<int32_t, int64_t> numbers;
    std::optional<int64_t> NumberAttribute(int32_t id) override {
        auto it = numbers.find(id);
        if (it == numbers.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::optional<std::string>> TextAttribute(int32_t) override {
        return std::nullopt;
    }
};

// Describes one table row. A bound or priority left out here stays unset in the written row, so
// tests can tell an unset priority from a priority of 0.
struct RowShape {
    int32_t id;
    int8_t type = 2;
    std::optional<int32_t> minLevel = {}, maxLevel = {}, minGuide = {}, maxGuide = {},
                           priority = {};
};

class LoadingDataTest : public ::testing::Test {
  protected:
    std::shared_ptr<nettest::TableFiles> tables = nettest::InstallTableFiles();
    std::shared_ptr<Player> player = std::make_shared<Player>();
    std::shared_ptr<gametest::RecordingGuide> guide = std::make_shared<gametest::RecordingGuide>();

    void SetUp() override {
        QXServices::Instance().Regist<IAppPlayer>(player);
        QXServices::Instance().Regist<IAppGuide>(guide);
    }
    void Rows(const std::vector<RowShape>& shapes) {
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::LoadingItem>>>();
        for (const auto& s : shapes) {
            auto row = std::make_shared<msg::LoadingItem>(s.id, s.type);
            if (s.minLevel) row->set_MinPlayerLevel(*s.minLevel);
            if (s.maxLevel) row->set_MaxPlayerLevel(*s.maxLevel);
            if (s.minGuide) row->set_MinGuidId(*s.minGuide);
            if (s.maxGuide) row->set_MaxGuideId(*s.maxGuide);
            if (s.priority) row->set_Priority(*s.priority);
            items->insert_or_assign(s.id, row);
        }
        tables->Write("LoadingItemList", msg::LoadingItemList(items));
        // The manager is one instance shared by the tests, so it has to drop the table it read
        // before; otherwise the next pick could still answer from the earlier rows.
        LoadingDataManager::Instance().Unload();
    }
    static int32_t Pick(int8_t type) {
        auto row = LoadingDataManager::Instance().Get(type);
        // -1 stands for no row at all, which keeps it apart from the row with id 0.
        return row ? row->get_Id() : -1;
    }
};

TEST_F(LoadingDataTest, ARowAppliesToItsKindAndToAnyKind) {
    // Kind 0 asks for any kind and so finds the row of kind 2. Kind 1 has no candidate, and the
    // fallback to the row with id 1 finds nothing either.
    Rows({{.id = 5, .type = 2}});
    EXPECT_EQ(Pick(2), 5);
    EXPECT_EQ(Pick(0), 5);
    EXPECT_EQ(Pick(1), -1) << "no candidate and no row 1";
}

TEST_F(LoadingDataTest, BoundsHoldInclusivelyAndUnsetBoundsDoNotRestrict) {
    // Row 1 is of kind 9 and no candidate for kind 2, so a pick of 1 can come only from the
    // fallback. Row 7 has no priority, yet as the sole candidate it is picked without a draw.
    Rows({{.id = 1, .type = 9}, {.id = 7, .minLevel = 10, .maxLevel = 20, .minGuide = 100}});
    guide->latest = 100;
    struct Case {
        int64_t level;
        int32_t picked;
    };
    for (const Case& c : {Case{9, 1}, Case{10, 7}, Case{20, 7}, Case{21, 1}}) {
        player->numbers[IAppPlayer::playerLevel] = c.level;
        EXPECT_EQ(Pick(2), c.picked) << "level " << c.level;
    }
    // Level 15 lies within 10 to 20, so it is the guide value alone, 99 against a minimum of 100,
    // that rules row 7 out.
    guide->latest = 99;
    player->numbers[IAppPlayer::playerLevel] = 15;
    EXPECT_EQ(Pick(2), 1) << "the row of id 1 whatever its own kind";
}

TEST_F(LoadingDataTest, SeveralCandidatesAreDrawnByPriority) {
    Rows({{.id = 3, .priority = 1}, {.id = 4, .priority = 3}, {.id = 6}});
    // The fixed seed makes the draw repeatable. With weights 1 and 3 out of 4, 4000 draws should
    // give about 1000 and 3000; the spread is near 27, so a margin of 150 is wide.
    QXUtility::SeedRandom(12345);
    std::map<int32_t, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[Pick(2)];
    EXPECT_EQ(drawn.count(6), 0u) << "a row without priority is never drawn";
    EXPECT_NEAR(drawn[3], 1000, 150);
    EXPECT_NEAR(drawn[4], 3000, 150);
}

TEST_F(LoadingDataTest, CandidatesWithoutPriorityGiveRowZero) {
    // Rows 3 and 4 both fit, but their weights add up to 0 and nothing can be drawn. The answer is
    // then the row with id 0, whatever its kind, and not row 1 as when no candidate fits.
    Rows({{.id = 0, .type = 5}, {.id = 3}, {.id = 4, .priority = 0}});
    EXPECT_EQ(Pick(2), 0);
    Rows({{.id = 3}, {.id = 4}});
    EXPECT_EQ(Pick(2), -1);
}

}  // namespace
}  // namespace qx
