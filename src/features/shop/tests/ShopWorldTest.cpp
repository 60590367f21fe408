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
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GearWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ShopWorld;

// The captain's shop request of `kind` on shop `shopType`, and what the world answered.
devserver::WorldRecords AskShop(devserver::FeatureWorld& world, int8_t kind, int8_t shopType,
                                int32_t id, int32_t site) {
    // The kind goes into the constructor and the rest through setters; id and site are sent even
    // for kinds that name no entry, where Shop passes 0 for both.
    msg::QX8_ShopRequest r(kind);
    r.set_Shop_type(shopType);
    r.set_Id(id);
    r.set_Site(site);
    devserver::WorldRecords got;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return nothing and cannot stand in
    // a function that returns a value. A failed call is reported here and the caller goes on with
    // whatever records `got` holds.
    EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                    ShopWorld::kShopRequest, r, got));
    return got;
}

// Fixed to shop type 1. A refresh names no entry, so it leaves id and site at 0; a purchase passes
// both.
devserver::WorldRecords Shop(ShopWorld& world, int8_t kind, int32_t id = 0, int32_t site = 0) {
    return AskShop(world, kind, 1, id, site);
}

// The value a pushed attribute list gives `attribute`; -1 when it names none.
int64_t Pushed(const devserver::WorldRecords& got, int16_t attribute) {
    // A missing record, a record without a list and a list without the attribute all end in -1, so
    // a caller that expects -1 is asserting that this balance was not pushed.
    auto list = devserver::FindRecord<msg::UpdatePLayerAttributeListResponse>(
        got, devserver::ArmyWorld::kAttributeList);
    if (list && list->get_AttrList())
        for (const auto& a : *list->get_AttrList())
            if (a && a->get_Attribute_id() == attribute) return a->get_Attribute_value();
    return -1;
}

// Both id and site are needed: the id names the goods and the site is the place on the shelf,
// which EntryState later takes to find the entry.
devserver::WorldRecords Buy(devserver::FeatureWorld& world, int8_t shopType, int32_t id,
                            int32_t site) {
    return AskShop(world, ShopWorld::kShopBuy, shopType, id, site);
}

// The four purchases run against one world, so the balances add up and the order of the rows
// matters. Gold falls by 60 and then by 5 more; money falls by 100 and then by 200 more. Moving,
// adding or removing a row changes the `left` of the later rows in the same currency.
TEST(ShopWorldTest, AMarketPurchaseIsPaidInTheCurrencyItsPriceShows) {
    // The vector owns the worlds and `shop` only points into it, so `worlds` has to live to the
    // end of the test.
    auto worlds = devserver::MakeFeatureWorlds();
    devserver::FeatureWorld* shop = nullptr;
    for (const auto& w : worlds)
        if (w->Name() == "shop") shop = w.get();
    ASSERT_TRUE(shop);
    constexpr int16_t kGold = devserver::ArmyWorld::kGoldAttribute;
    constexpr int16_t kMoney = devserver::GearWorld::kMoneyAttribute;
    // `left` is the whole balance expected after the purchase, not the price of that row.
    struct Case {
        int8_t shopType;
        int32_t id, site;
        int16_t currency;
        int64_t left;
    } cases[] = {
        {2, 202, 2, kGold, devserver::ArmyWorld::kStartGold - 60},            // the Bow, 60 gold
        {1, 101, 1, kMoney, devserver::GearWorld::kStartMoney - 100},         // 100 money
        {1, 103, 3, kGold, devserver::ArmyWorld::kStartGold - 60 - 5},        // 5 gold more
        {36, 201, 1, kMoney, devserver::GearWorld::kStartMoney - 100 - 200},  // the forge's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto got = Buy(*shop, c.shopType, c.id, c.site);
        EXPECT_EQ(devserver::WarningText(got), "");
        EXPECT_EQ(Pushed(got, c.currency), c.left);
        // A purchase must push just the purse it was paid from; -1 from Pushed means the other one
        // was not named.
        EXPECT_EQ(Pushed(got, c.currency == kGold ? kMoney : kGold), -1) << "the other purse";
        EXPECT_TRUE(devserver::FindRecord<msg::QX8_PlayerBagResponse>(got, ShopWorld::kBagList));
    }
}

// A purse of 50 meets a price of 60 and then one of 30. The first purchase must leave gold, bag
// and shelf as they were; the second shows that the refusal did not block later purchases, and 50
// - 30 leaves the 20 checked at the end.
TEST(ShopWorldTest, AMarketPurchaseBeyondThePurseIsRefusedAndTakesNothing) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    int64_t gold = 50;
    // The test supplies the purse itself and keeps it in a local, so it can read the gold after
    // each purchase. An empty optional refuses the price; a pair means it was paid.
    world.ChargeGoldThrough(
        [&gold](const std::string&,
                int64_t price) -> std::optional<std::pair<int16_t, std::string>> {
            // The comparison comes before the subtraction, so a refused price leaves the purse
            // untouched; a price equal to the purse is paid.
            if (price > gold) return std::nullopt;
            gold -= price;
            return std::pair<int16_t, std::string>{devserver::ArmyWorld::kAttributeList, ""};
        });
    auto got = Buy(world, 2, 202, 2);
    EXPECT_EQ(devserver::WarningText(got), "You do not have enough gold.");
    EXPECT_FALSE(devserver::FindRecord<msg::QX8_PlayerBagResponse>(got, ShopWorld::kBagList));
    EXPECT_EQ(gold, 50);
    // EntryState is asked by shop type and site, not by id: entry 202 was ordered at site 2 of
    // shop 2.
    EXPECT_EQ(world.EntryState(2, 2), 0) << "still for sale";
    // One the purse can pay goes through.
    got = Buy(world, 2, 201, 1);
    EXPECT_EQ(devserver::WarningText(got), "");
    EXPECT_EQ(gold, 20);
    EXPECT_EQ(world.EntryState(2, 1), 1);
}

TEST(ShopWorldTest, ARefreshPutsEverySoldEntryBackOnSale) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    // The purchase answers with a record for the one entry bought, apart from the full shelf that
    // a refresh sends.
    auto sold = devserver::FindRecord<msg::QX8_ShopInfoResponse>(
        Shop(world, ShopWorld::kShopBuy, 101, 1), ShopWorld::kShopEntry);
    ASSERT_TRUE(sold);
    EXPECT_EQ(sold->get_State(), 1);
    EXPECT_TRUE(sold->get_IsSaleOff());
    // The refresh runs on the same world as the purchase, otherwise there would be no sold entry
    // to put back.
    auto shelf = devserver::FindRecord<msg::QX8_ShopResponse>(Shop(world, ShopWorld::kShopRefresh),
                                                              ShopWorld::kShopAnswer);
    ASSERT_TRUE(shelf && shelf->get_ShopList());
    for (const auto& e : *shelf->get_ShopList()) {
        EXPECT_EQ(e->get_State(), 0) << e->get_Id();
        EXPECT_FALSE(e->get_IsSaleOff()) << e->get_Id();
    }
    // The shelf above is what the client is told; this asks the world itself, so an answer that
    // merely looked fresh would not pass.
    EXPECT_EQ(world.EntryState(1, 1), 0);
}

// The qualities run through 3, 4, 2 over and over, and the run carries on from one refresh to the
// next: 3 4 2 3, then 4 2 3 4. The third shelf would start with 2, but its first place holds 5,
// and 3 4 2 follow. All three refreshes must therefore reach the same world.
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
        // The answer carries the shop type back as its RespType; 36 is also the type the forge's
        // row uses in the purchase test.
        EXPECT_EQ(shelf->get_RespType(), 36);
        // One row for each refresh, added before its entries are read so that back() is the row
        // being filled.
        seen.emplace_back();
        for (const auto& e : *shelf->get_ShopList())
            seen.back().push_back(e->get_Resource()->get_Trait());
    }
    // Compared as nested lists, so the order on the shelf counts as well as the qualities.
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{3, 4, 2, 3}, {4, 2, 3, 4}, {5, 3, 4, 2}}));
}

// Three packages are held at the start of each case, because each case builds its own world.
// Opening two leaves 3 - 2 = 1; asking for four, for an unknown reward or for none leaves all
// three.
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
        // The request names the package by 26001, while the bag counts it under 606, the key read
        // below.
        r.set_OrginItemId(26001);
        r.set_Type(0);
        devserver::WorldRecords got;
        ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kPackageRequest, r, got));
        auto closed =
            devserver::FindRecord<msg::QX8_OpenPackageResponse>(got, ShopWorld::kPackageAnswer);
        // A refused opening sends no package answer at all, so the presence of the record is the
        // verdict.
        EXPECT_EQ(static_cast<bool>(closed), c.ok);
        EXPECT_EQ(world.Counts()[606], c.left);
        // The refused cases have no record to read further.
        if (!c.ok) continue;
        EXPECT_EQ(closed->get_RespType(), 1);
        auto added = devserver::FindRecord<msg::QX8_PlayerBagResponse>(got, ShopWorld::kBagList);
        ASSERT_TRUE(added && added->get_BagResponse());
        EXPECT_EQ(added->get_BagResponse()->get_ItemId(), 20103);
        // One bag record covers both packages: 10 of the reward for the two.
        EXPECT_EQ(added->get_BagResponse()->get_Nums(), 10);
    }
}

// The captain's treasure chests (611, five) open for a key each (612, ten): every opening
// takes both, gives a drop a chest into the bag, and the chest that fills the progress (7 of 10
// at first) wins the prize, named first among the drops; what is not held is refused.
TEST(ShopWorldTest, ChestsOpenForAKeyEachAndTheTenthOfTheProgressWinsThePrize) {
    devserver::GeneralsWorld generals;
    ShopWorld world(&generals);
    // The chest defaults to the one the captain holds; only the refusal at the end names another.
    // Kind 0 shows the chests and kind 1 opens `num` of them.
    const auto ask = [&world](int8_t kind, int32_t num, int32_t chest = 26002) {
        msg::QX8_TreasureChestRequest r(kind);
        r.set_Good_id(chest);
        r.set_Num(num);
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kChestRequest, r, got));
        return got;
    };
    // The whole answer must be one record of type 27, so a refusal that also sent a bag or chest
    // record would fail.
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

    // 7 + 2 = 9 stays under 10, so no prize falls and richState must be unset, not merely zero.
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

    // 9 + 3 = 12 passes 10: the first of these three chests fills the progress, and the two after
    // it start the next round at 2.
    got = ask(1, 3);
    opened = devserver::FindRecord<msg::QX8_TreasureChestResponse>(got, ShopWorld::kChestAnswer);
    ASSERT_TRUE(opened && opened->get_OpenChestResponseList());
    EXPECT_EQ(opened->get_RichState(), 61001);
    EXPECT_EQ(opened->get_RichNum(), 2);
    EXPECT_EQ((*opened->get_OpenChestResponseList())[0]->get_Resource_id(), 61001);
    // Indexing a map reads a missing key as 0, so count() is what tells an entry that is gone from
    // one kept at zero.
    EXPECT_EQ(world.Counts().count(611), 0u) << "the last chests are gone";
    EXPECT_EQ(world.Counts()[612], 5);

    // These come last because the first needs the chests used up: five keys remain but no chest.
    // The others name a different chest id and a different kind.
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
        // Null when the world sent no growth answer, which is how the refusals below are
        // recognised.
        return devserver::FindRecord<msg::QX8_GenralAwardResponse>(got, ShopWorld::kGrowthAnswer);
    };
    // Packs sit inside groups, so the total is summed over the groups; a pack may leave its group
    // without changing the number of groups.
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
    // 4102 has just been taken, so asking for it again tests the once-only rule.
    for (int32_t refused : {4102, 4101, 9999}) EXPECT_FALSE(ask(1, refused)) << refused;
    EXPECT_FALSE(ask(1, 4201, 1)) << "another general's";
    shop = ask(0, 0);
    ASSERT_TRUE(shop);
    // 3 - 1 = 2: the one purchase removed its pack, and none of the refused requests removed
    // another.
    EXPECT_EQ(packs(*shop), 2u);
}

}  // namespace
}  // namespace qx::features::shop::test
