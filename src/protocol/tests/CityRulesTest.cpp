#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonBuildBuffResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/city/CityRules.h"

namespace msg = com::tolvo::messages;
using namespace qx::city;

TEST(CityRulesTest, BuildingPlaceOnTheMap) {
    EXPECT_EQ(BuildPosId(10023, 2), 20023);
    EXPECT_EQ(BuildPosId(23, 2), 20023);
    EXPECT_EQ(BuildPosId(9999, 1), 19999);
    EXPECT_EQ(BuildPosId(10000, 3), 30000);
}

TEST(CityRulesTest, BuildingStates) {
    msg::QX8_DungeonBuildResponse b;
    b.set_Id(7);
    b.set_User_id(7);
    b.set_Build_type(0);
    EXPECT_TRUE(IsOwnBuilding(b, 7));
    EXPECT_TRUE(IsOwnMainHall(b, 7));
    b.set_Build_type(3);
    EXPECT_FALSE(IsOwnMainHall(b, 7));
    EXPECT_FALSE(IsOwnBuilding(b, 8));

    // Collection needs a positive period that the gathered time has reached.
    EXPECT_FALSE(IsCollectable(b));
    b.set_Output_cd_time(60);
    EXPECT_FALSE(IsCollectable(b));  // period 0: never collectable
    b.set_Output_period(60);
    EXPECT_TRUE(IsCollectable(b));
    b.set_Output_cd_time(59);
    EXPECT_FALSE(IsCollectable(b));

    EXPECT_FALSE(HasDisaster(b));
    b.set_BuffList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonBuildBuffResponse>>>());
    EXPECT_FALSE(HasDisaster(b));  // set but empty
    b.get_BuffList()->push_back(std::make_shared<msg::QX8_DungeonBuildBuffResponse>());
    EXPECT_TRUE(HasDisaster(b));

    b.set_Level(5);
    EXPECT_TRUE(AtUpgradeLimit(b, 5));
    EXPECT_FALSE(AtUpgradeLimit(b, 6));
    b.set_Build_type(0);
    EXPECT_FALSE(AtUpgradeLimit(b, 5));  // the main hall leads, it has no such limit
}

TEST(CityRulesTest, AwardBoxAndSweepFood) {
    msg::QX8_DungeonMapResponse map;
    map.set_AwardTemplateId(3);
    EXPECT_FALSE(HasAwardBox(map));
    map.set_Award(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
    EXPECT_TRUE(HasAwardBox(map));  // no generals needed
    map.set_AwardTemplateId(0);
    EXPECT_FALSE(HasAwardBox(map));

    msg::QX8_DungeonGeneralClearResponse offer;
    offer.set_Food(6);
    EXPECT_TRUE(CanPaySweeps(offer, 5, 30));
    EXPECT_FALSE(CanPaySweeps(offer, 6, 30));
    offer.set_Food(0);
    EXPECT_TRUE(CanPaySweeps(offer, 1000000, 0));
    offer.set_Food(1 << 20);
    EXPECT_FALSE(CanPaySweeps(offer, 1 << 12, 1000));  // the product does not wrap
}

TEST(CityRulesTest, AllianceLogTextIsNewestFirstAndLeavesTheListAlone) {
    std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>> log;
    for (auto [time, text] : {std::pair{"09:00", "A joined"}, {"10:30", "B helped"}}) {
        auto e = std::make_shared<msg::QX8_DungeonAllyLogResponse>();
        e->set_Time(std::string(time));
        e->set_Msg(std::string(text));
        log.push_back(e);
    }
    EXPECT_EQ(AllyLogText(log),
              "[DFBBB1FF]10:30\nB helped[-]\n"
              "[DFBBB1FF]09:00\nA joined[-]\n");
    EXPECT_EQ(log.front()->get_Time(), "09:00");
    EXPECT_EQ(AllyLogText({}), "");
}

TEST(CityRulesTest, BarbarianBar) {
    msg::QX8_ClanFightBarbariansInfo side;
    side.set_State(2);
    EXPECT_TRUE(ShowsBarbarianBar(side));
    side.set_State(1);
    side.set_Npc_num(10);
    side.set_Npc_max_num(10);
    EXPECT_FALSE(ShowsBarbarianBar(side));
    side.set_Npc_num(9);
    EXPECT_TRUE(ShowsBarbarianBar(side));
    side.set_State(3);
    EXPECT_FALSE(ShowsBarbarianBar(side));
}

TEST(CityRulesTest, EscortUpdateReplacesOnlyTheJourneyFieldsItCarries) {
    msg::QX8_PlayerEscortTroops known(5, std::string("Owner"));
    known.set_IsType(2);
    known.set_SurplusTime(10);
    known.set_AllSurplusTime(100);
    known.set_TroopsNum(3);
    auto goods = std::make_shared<msg::QX8_PlayerEscortGoods>(1, 5);
    known.set_Goods(goods);
    known.set_LineIndex(4);

    msg::QX8_PlayerEscortTroops update(5, std::string("Renamed"));
    update.set_IsType(9);
    update.set_SurplusTime(40);
    update.set_LineIndex(1);
    update.set_Goods(nullptr);
    MergeEscort(known, update);

    EXPECT_EQ(known.get_SurplusTime(), 40);
    EXPECT_EQ(known.get_AllSurplusTime(), 100);
    EXPECT_EQ(known.get_TroopsNum(), 3);
    EXPECT_EQ(known.get_Goods(), goods);
    EXPECT_EQ(known.get_IsType(), 2);
    EXPECT_EQ(known.get_LineIndex(), 4);
    EXPECT_EQ(known.get_User_name(), "Owner");
    EXPECT_EQ(EscortTimeLeft(known), 60);
}
