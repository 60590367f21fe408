/*
 * Tests the controller that turns the occupied cities of a map into trade paths held per city
 * owner. Each test feeds it a map and a set of cities, then reads the result through the lookups
 * by owner, by city and by path. A path counts as through when the cities at both its ends are
 * occupied, so adding or removing one owner also changes what the others hold. The last test
 * checks its event handler, which sits in a manager shared by the whole process, so whatever is
 * registered there must be taken out again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/city/map/DungeonCityCtrl.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "tables/QXMap.h"

namespace qx::features::city::test {
namespace {

namespace msg = com::tolvo::messages;
using Ctrl = DungeonCityCtrl;

// The owner of city index c is user 100 + c.
Ctrl::CityBuildings Cities(const std::vector<int32_t>& indices) {
    Ctrl::CityBuildings out;
    for (int32_t c : indices) {
        auto b = std::make_shared<msg::QX8_DungeonBuildResponse>();
        b->set_User_id(100 + c);
        b->set_Build_id(1);
        // One building is enough to make its city occupied and name the owner. The index is the
        // key, so the order of the list passed in does not matter.
        out[c] = std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonBuildResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_DungeonBuildResponse>>{b});
    }
    return out;
}

std::set<std::string> Through(const Ctrl& ctrl) {
    std::set<std::string> out;
    for (const auto& [owner, list] : ctrl.Paths())
        for (const auto& p : list)
            if (p->IsThrough) out.insert(p->Mapping->Name);
    return out;
}

class DungeonCityCtrlTest : public ::testing::Test {
  protected:
    // A fixed seed makes the random picks the same in every run.
    void SetUp() override { ctrl.Random().seed(7); }
    Ctrl ctrl;
    std::shared_ptr<msg::QXMap> map = std::make_shared<msg::QXMap>(1);
};

TEST_F(DungeonCityCtrlTest, ThroughFlagsFollowTheOccupiedCities) {
    struct Case {
        std::vector<int32_t> occupied;
        std::set<std::string> through;
        bool trade;
    };
    // Cities 1, 2 and 3 stand for A, B and C in the path names, so {1, 3} opens AC and CA while AB
    // stays closed for want of city 2.
    const std::vector<Case> cases = {
        {{}, {}, false},
        {{1}, {}, false},
        {{1, 2}, {"AB", "BA"}, true},
        {{1, 3}, {"AC", "CA"}, true},
        {{2, 3}, {"BC", "CB"}, true},
        {{1, 2, 3}, {"AB", "AC", "BA", "BC", "CB", "CA"}, true},
        // An index outside the table holds nothing.
        {{4, 1}, {}, false},
    };
    for (const auto& c : cases) {
        Ctrl fresh;
        fresh.AddTradePathData(map, Cities(c.occupied));
        EXPECT_EQ(Through(fresh), c.through) << c.occupied.size();
        EXPECT_EQ(fresh.IsSatisfyTradeCondition(), c.trade) << c.occupied.size();
    }
}

TEST_F(DungeonCityCtrlTest, NoMapAddsNothingAndTheSameCityTwiceKeepsOnePathPerId) {
    ctrl.AddTradePathData(nullptr, Cities({1, 2}));
    EXPECT_TRUE(ctrl.Paths().empty());
    ctrl.AddTradePathData(map, Cities({1}));
    ctrl.AddTradePathData(map, Cities({1}));
    ASSERT_NE(ctrl.GetPathByUserId(101), nullptr);
    // City 1 starts two paths, and adding it again leaves two, not four.
    EXPECT_EQ(ctrl.GetPathByUserId(101)->size(), 2u);
    // An owner without paths gives null, not an empty list, so callers must check before they
    // dereference.
    EXPECT_EQ(ctrl.GetPathByUserId(102), nullptr);
    // One city: no through path to start a caravan on.
    Ctrl::PathList through;
    for (const auto& p : *ctrl.GetPathByUserId(101))
        if (p->IsThrough) through.push_back(p);
    EXPECT_EQ(ctrl.RandomPath(through), nullptr);
}

TEST_F(DungeonCityCtrlTest, LookUpsByCityOwnerAndReversePath) {
    ctrl.AddTradePathData(map, Cities({1, 2, 3}));
    EXPECT_EQ(ctrl.GetCityIndexByUserId(102), 2);
    EXPECT_EQ(ctrl.GetCityIndexByUserId(999), -1);
    EXPECT_EQ(ctrl.GetUserIdByCityIndex(3), 103);
    auto& cityTwo = *ctrl.GetPathByUserId(102);
    // Searched in city 2's own list, the pair 1, 2 finds the way back from 2 to 1. The same pair
    // finds nothing in city 1's list.
    auto back = ctrl.SpecifyPath(cityTwo, 1, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Mapping->Name, "BA");
    EXPECT_EQ(ctrl.SpecifyPath(*ctrl.GetPathByUserId(101), 1, 2), nullptr);

    // Without city 2, AB and CB lose their far end although their owners stay, so just the pair
    // between 1 and 3 remains through.
    ctrl.RemoveTradePathData(102);
    EXPECT_EQ(Through(ctrl), (std::set<std::string>{"AC", "CA"}));
    EXPECT_EQ(ctrl.GetUserIdByCityIndex(2), -1);
    ctrl.RemoveTradePathData(555);
    EXPECT_EQ(ctrl.Paths().size(), 2u);
}

TEST_F(DungeonCityCtrlTest, RandomPicksStayWithinTheHeldOwnersAndAnEmptyTableGivesNone) {
    EXPECT_FALSE(ctrl.RandomUser().has_value());
    ctrl.AddTradePathData(map, Cities({1, 3}));
    std::set<int32_t> seen;
    // Fifty draws are enough for both owners to turn up with this seed.
    for (int i = 0; i < 50; ++i) seen.insert(*ctrl.RandomUser());
    EXPECT_EQ(seen, (std::set<int32_t>{101, 103}));
    ctrl.ClearTradePath();
    EXPECT_FALSE(ctrl.RandomUser().has_value());
    EXPECT_FALSE(ctrl.IsSatisfyTradeCondition());
}

TEST_F(DungeonCityCtrlTest, StopDropsOnlyItsOwnPassHandler) {
    auto& events = GameEventManager::Instance();
    int other = 0;
    // The handler holds its owner weakly, so the token must live as long as the handler is to be
    // called.
    auto token = std::make_shared<int>(0);
    GameEventHandler mine(std::weak_ptr<const void>(token), [&other](const InputPtr&) {
        ++other;
        return OutPtr{};
    });
    events.Register(GameEventConst::DUNGEON_PASS_EVENT, mine);
    ctrl.Start();
    EXPECT_EQ(events.Count(GameEventConst::DUNGEON_PASS_EVENT), 2u);
    ctrl.AddTradePathData(map, Cities({1, 2}));
    ctrl.Destroy();
    EXPECT_TRUE(ctrl.Paths().empty());
    EXPECT_EQ(events.Count(GameEventConst::DUNGEON_PASS_EVENT), 1u);
    // Without a transform or with no boss the event loads nothing (no loader is registered, so a
    // load would throw).
    ctrl.Start();
    EXPECT_NO_THROW(events.Dispatch(
        GameEventConst::DUNGEON_PASS_EVENT,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{5}, std::string("hi")})));
    EXPECT_EQ(other, 1);
    ctrl.Destroy();
    // The handler captures a local by reference and the manager outlives the test, so it must be
    // taken out here.
    events.UnRegister(GameEventConst::DUNGEON_PASS_EVENT, mine);
}

}  // namespace
}  // namespace qx::features::city::test
