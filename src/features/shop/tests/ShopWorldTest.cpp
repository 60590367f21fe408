// The dev server's market: what a purchase marks on its entry, and what a refresh puts back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/GenralAwardGroup.h"
#include "protocol/GenralAwardInfo.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GenralAwardRequest.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "protocol/QX8_OpenPackageRequest.h"
#include "protocol/QX8_OpenPackageResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopRequest.h"
#include "protocol/QX8_ShopResponse.h"
#include "protocol/QX8_TreasureChestRequest.h"
#include "protocol/QX8_TreasureChestResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ShopWorld;

devserver::WorldRecords Shop(ShopWorld& world, int8_t kind, int32_t id = 0, int32_t site = 0) {
    msg::QX8_ShopRequest r(kind);
    r.set_Shop_type(1);
    r.set_Id(id);
    r.set_Site(site);
    devserver::WorldRecords got;
    EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                    ShopWorld::kShopRequest, r, got));
    return got;
}

TEST(ShopWorldTest, ARefreshPutsEverySoldEntryBackOnSale) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    auto sold = devserver::FindRecord<msg::QX8_ShopInfoResponse>(
        Shop(world, ShopWorld::kShopBuy, 101, 1), ShopWorld::kShopEntry);
    ASSERT_TRUE(sold);
    EXPECT_EQ(sold->get_State(), 1);
    EXPECT_TRUE(sold->get_IsSaleOff());
    auto shelf = devserver::FindRecord<msg::QX8_ShopResponse>(Shop(world, ShopWorld::kShopRefresh),
                                                              ShopWorld::kShopAnswer);
    ASSERT_TRUE(shelf && shelf->get_ShopList());
    for (const auto& e : *shelf->get_ShopList()) {
        EXPECT_EQ(e->get_State(), 0) << e->get_Id();
        EXPECT_FALSE(e->get_IsSaleOff()) << e->get_Id();
    }
    EXPECT_EQ(world.EntryState(1, 1), 0);
}

TEST(ShopWorldTest, TheForgesRefreshesBringQualityFiveEveryThirdTime) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    std::vector<std::vector<int32_t>> seen;
    for (int n = 0; n < 3; ++n) {
        msg::QX8_ShopRequest r(ShopWorld::kShopRefresh);
        r.set_Shop_type(ShopWorld::kForgeShop);
        devserver::WorldRecords got;
        ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kShopRequest, r, got));
        auto shelf = devserver::FindRecord<msg::QX8_ShopResponse>(got, ShopWorld::kShopAnswer);
        ASSERT_TRUE(shelf && shelf->get_ShopList());
        EXPECT_EQ(shelf->get_RespType(), 36);
        seen.emplace_back();
        for (const auto& e : *shelf->get_ShopList())
            seen.back().push_back(e->get_Resource()->get_Trait());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{3, 4, 2, 3}, {4, 2, 3, 4}, {5, 3, 4, 2}}));
}

TEST(ShopWorldTest, OpeningPackagesTakesThemAndGivesTheChosenReward) {
    struct Case {
        const char* name;
        int32_t reward, number;
        bool ok;
        int32_t left;
    };
    for (const auto& c :
         {Case{"two for ore", 20103, 2, true, 1}, Case{"more than held", 20103, 4, false, 3},
          Case{"a reward it does not hold", 20199, 1, false, 3},
          Case{"none", 20105, 0, false, 3}}) {
        SCOPED_TRACE(c.name);
        devserver::GeneralsWorld generals;
        ShopWorld world(&generals);
        msg::QX8_OpenPackageRequest r(1);
        r.set_ItemId(c.reward);
        r.set_ItemNumber(c.number);
        r.set_OrginItemId(26001);
        r.set_Type(0);
        devserver::WorldRecords got;
        ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kPackageRequest, r, got));
        auto closed =
            devserver::FindRecord<msg::QX8_OpenPackageResponse>(got, ShopWorld::kPackageAnswer);
        EXPECT_EQ(static_cast<bool>(closed), c.ok);
        EXPECT_EQ(world.Counts()[606], c.left);
        if (!c.ok) continue;
        EXPECT_EQ(closed->get_RespType(), 1);
        auto added = devserver::FindRecord<msg::QX8_PlayerBagResponse>(got, ShopWorld::kBagList);
        ASSERT_TRUE(added && added->get_BagResponse());
        EXPECT_EQ(added->get_BagResponse()->get_ItemId(), 20103);
        EXPECT_EQ(added->get_BagResponse()->get_Nums(), 10);
    }
}

// The captain's treasure chests (611, five) open for a key each (612, ten): every opening
// takes both, gives a drop a chest into the bag, and the chest that fills the progress (7 of 10
// at first) wins the prize, named first among the drops; what is not held is refused.
TEST(ShopWorldTest, ChestsOpenForAKeyEachAndTheTenthOfTheProgressWinsThePrize) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    const auto ask = [&world](int8_t kind, int32_t num, int32_t chest = 26002) {
        msg::QX8_TreasureChestRequest r(kind);
        r.set_Good_id(chest);
        r.set_Num(num);
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kChestRequest, r, got));
        return got;
    };
    const auto warned = [](const devserver::WorldRecords& got) {
        return devserver::RecordTypes(got) == std::vector<int16_t>{27};
    };
    auto shown =
        devserver::FindRecord<msg::QX8_TreasureChestResponse>(ask(0, 0), ShopWorld::kChestAnswer);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_RespType(), 0);
    EXPECT_EQ(shown->get_Good_id(), 26002);
    EXPECT_EQ(shown->get_RichNum(), 7);
    ASSERT_TRUE(shown->get_ChestList() && shown->get_Consume_responseList());
    EXPECT_EQ(shown->get_ChestList()->size(), 3u);

    auto got = ask(1, 2);
    auto opened =
        devserver::FindRecord<msg::QX8_TreasureChestResponse>(got, ShopWorld::kChestAnswer);
    ASSERT_TRUE(opened && opened->get_OpenChestResponseList());
    EXPECT_EQ(opened->get_RespType(), 1);
    EXPECT_EQ(opened->get_RichNum(), 9);
    EXPECT_FALSE(opened->__isset.richState);
    EXPECT_EQ(opened->get_OpenChestResponseList()->size(), 2u);
    EXPECT_EQ(world.Counts()[611], 3);
    EXPECT_EQ(world.Counts()[612], 8);

    got = ask(1, 3);
    opened = devserver::FindRecord<msg::QX8_TreasureChestResponse>(got, ShopWorld::kChestAnswer);
    ASSERT_TRUE(opened && opened->get_OpenChestResponseList());
    EXPECT_EQ(opened->get_RichState(), 61001);
    EXPECT_EQ(opened->get_RichNum(), 2);
    EXPECT_EQ((*opened->get_OpenChestResponseList())[0]->get_Resource_id(), 61001);
    EXPECT_EQ(world.Counts().count(611), 0u) << "the last chests are gone";
    EXPECT_EQ(world.Counts()[612], 5);

    for (const auto& refused : {ask(1, 1), ask(0, 0, 27001), ask(2, 1)})
        EXPECT_TRUE(warned(refused));
}

// The general growth shop: 0 answers its packs; 1 takes a pack not paid with money once, and
// the shop answers without it afterwards.
TEST(ShopWorldTest, TheGrowthShopGivesAPackNotPaidWithMoneyOnce) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    const auto ask = [&world](int8_t kind, int32_t id, int32_t general = 1001) {
        msg::QX8_GenralAwardRequest r(kind);
        r.set_Genral_id(general);
        r.set_Id(id);
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kGrowthRequest, r, got));
        return devserver::FindRecord<msg::QX8_GenralAwardResponse>(got, ShopWorld::kGrowthAnswer);
    };
    const auto packs = [](const msg::QX8_GenralAwardResponse& shop) {
        size_t n = 0;
        for (const auto& g : *shop.get_GenralAwardGroupList())
            n += g->get_GenralAwardInfoList()->size();
        return n;
    };
    auto shop = ask(0, 0);
    ASSERT_TRUE(shop && shop->get_GenralAwardGroupList());
    EXPECT_EQ(packs(*shop), 3u);
    auto bought = ask(1, 4102);
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->get_RespType(), 1);
    EXPECT_EQ(bought->get_Id(), 4102);
    for (int32_t refused : {4102, 4101, 9999}) EXPECT_FALSE(ask(1, refused)) << refused;
    EXPECT_FALSE(ask(1, 4201, 1)) << "another general's";
    shop = ask(0, 0);
    ASSERT_TRUE(shop);
    EXPECT_EQ(packs(*shop), 2u);
}

}  // namespace
}  // namespace qx::features::shop::test
