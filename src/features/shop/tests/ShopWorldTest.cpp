// The dev server's market: what a purchase marks on its entry, and what a refresh puts back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_OpenPackageRequest.h"
#include "protocol/QX8_OpenPackageResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopRequest.h"
#include "protocol/QX8_ShopResponse.h"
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

}  // namespace
}  // namespace qx::features::shop::test
