// The dev server's market: what a purchase marks on its entry, and what a refresh puts back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

}  // namespace
}  // namespace qx::features::shop::test
