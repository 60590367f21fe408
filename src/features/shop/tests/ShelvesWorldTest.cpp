// The dev server's free-buy shop, customised gifts and groceries: what each request answers, what
// a bargain, a save and a purchase change, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/CustomizeGiftInfo.h"
#include "protocol/CustomizeGiftInfoAward.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_CustomizeGiftRequest.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "protocol/QX8_GiftShopRequest.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_GroceriesShopInfoResponse.h"
#include "protocol/QX8_GroceriesShopRequest.h"
#include "protocol/QX8_GroceriesShopResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/QX8_RechargeVipResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RechargeGift.h"
#include "protocol/SpecialInfo.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ShopWorld;
// The record type the world answers with when it refuses a request.
constexpr int16_t kWarning = 27;

// Sends requests straight to the shop world, with no client screen between. The world keeps its
// state between the requests of one test, so their order matters, while each test gets a new
// fixture and with it a new world.
class ShelvesWorldTest : public ::testing::Test {
  protected:
    // Every request is made as the same role. A refusal still counts as handled, since it is
    // answered by a warning; the expectation fails only when the world does not take the request
    // at all.
    devserver::WorldRecords Ask(int16_t type, const thrift::Record& r) {
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole, type, r, got));
        return got;
    }
    // The kinds used below are 0 to open the shop, 1 to buy, 2 to report a countdown that ran out,
    // 3 to choose a gift and 4 to bargain.
    devserver::WorldRecords Gift(int8_t kind, int32_t gift,
                                 int32_t shop = ShopWorld::kFreeBuyShop) {
        msg::QX8_GiftShopRequest r(kind);
        r.set_GiftShopId(shop);
        r.set_GiftId(gift);
        return Ask(ShopWorld::kGiftRequest, r);
    }
    // Kind 0 reads the shop and kind 1 buys. The count matters for an entry sold by quantity, such
    // as 502; the other entries are asked for with 0.
    devserver::WorldRecords Grocery(int8_t kind, int32_t id, int32_t n, int32_t type = 5) {
        msg::QX8_GroceriesShopRequest r(kind);
        r.set_Shop_type(type);
        r.set_Id(id);
        r.set_BuyNum(n);
        return Ask(ShopWorld::kGroceriesRequest, r);
    }
    // Kind 0 opens the gifts, 1 lists the choices and 2 saves them. A null map leaves the field
    // unset, which is how the save without a map is tested.
    devserver::WorldRecords Custom(
        int8_t kind, int32_t id, int32_t shop,
        std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<msg::CustomizeGiftInfoAward>>> map) {
        msg::QX8_CustomizeGiftRequest r(kind);
        r.set_Id(id);
        r.set_ShopId(shop);
        if (map) r.set_ItemMap(std::move(map));
        return Ask(ShopWorld::kCustomGiftRequest, r);
    }
    // The warning has to be the only record, so a refusal that also sent a changed shop or an
    // award would not pass.
    static bool Warned(const devserver::WorldRecords& got) {
        return devserver::RecordTypes(got) == std::vector<int16_t>{kWarning};
    }

    // Declared before the world, which keeps company with its address: members are built in this
    // order and destroyed in reverse, so the generals exist for the world's whole life.
    devserver::GeneralsWorld generals;
    ShopWorld world{&generals};
};

TEST_F(ShelvesWorldTest, TheFreeBuyShopChoosesAGiftAndBargainsOnce) {
    auto open =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(0, 0), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(open && open->get_GiftInfoList());
    EXPECT_EQ(open->get_RespType(), 5);
    EXPECT_EQ(open->get_SelectedGiftShopId(), 0);
    EXPECT_EQ(open->get_GiftInfoList()->size(), 7u);
    // The shelf's price texts are whole; the chosen gift's keeps the format its panel fills.
    EXPECT_EQ((*open->get_GiftInfoList())[0]->get_UsePriceDesc().value_or(""), "100 gold");
    // Bargaining needs a chosen gift, so the same request that succeeds further down is refused
    // here.
    EXPECT_TRUE(Warned(Gift(4, 3302))) << "nothing chosen yet";
    auto chosen =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(3, 3302), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->get_RespType(), 3);
    EXPECT_EQ(chosen->get_SelectedGiftShopId(), 3302);
    // Gift 3302 is the second row, hence index 1 here and in the checks that follow.
    EXPECT_EQ((*chosen->get_GiftInfoList())[1]->get_UsePriceDesc().value_or(""), "{0} gold");
    auto bargain =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(4, 3302), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(bargain);
    EXPECT_EQ(bargain->get_RespType(), 4);
    EXPECT_EQ((*bargain->get_GiftInfoList())[1]->get_Price(), 54);
    // All four requests are sent before the first is checked: a second bargain, an unknown gift,
    // and two gifts other than the chosen one. None may disturb the choice or the price, as the
    // purchase of 3302 at 54 then confirms.
    for (const auto& refused : {Gift(4, 3302), Gift(3, 9999), Gift(1, 3303), Gift(1, 3304)})
        EXPECT_TRUE(Warned(refused));
    // Buy takes the chosen gift at its bargained price, once its limit allows: the award popup
    // confirms it and the shop's record shows one fewer left.
    const auto bought = Gift(1, 3302);
    auto after = devserver::FindRecord<msg::QX8_GiftShopResponse>(bought, ShopWorld::kGiftAnswer);
    auto award = devserver::FindRecord<msg::QX8_AwardResponse>(bought, 308);
    ASSERT_TRUE(after && award && award->get_ListResponse());
    EXPECT_EQ(after->get_RespType(), 3);
    // The bargained price is what gets charged: 1250 - 54 leaves 1196.
    EXPECT_EQ(after->get_MyResource()->get_Num(), 1250 - 54);
    EXPECT_EQ((*after->get_GiftInfoList())[1]->get_FiniteDesc().value_or(""), "Left:0");
    ASSERT_EQ(award->get_ListResponse()->size(), 1u);
    EXPECT_EQ((*award->get_ListResponse())[0]->get_Num(), 2);
    EXPECT_TRUE(Warned(Gift(1, 3302))) << "none left";
    // The gift is chosen first, so that the refusal of the purchase cannot come from its not being
    // the selected one.
    Gift(3, 3301);
    EXPECT_TRUE(Warned(Gift(1, 3301))) << "a gift with goods is paid through the platform";
    // On the shelf any row's gift is bought, and its row alone comes back.
    Gift(0, 0);
    // Opening the shop again has dropped the choice, so 3305 can be bought without being selected.
    // The answer is of type 21 with a single row, unlike the full list that follows the purchase
    // of a chosen gift.
    auto row =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(1, 3305), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(row && row->get_GiftInfoList());
    EXPECT_EQ(row->get_RespType(), 21);
    ASSERT_EQ(row->get_GiftInfoList()->size(), 1u);
    EXPECT_EQ((*row->get_GiftInfoList())[0]->get_FiniteDesc().value_or(""), "Left:0");
    // A countdown the client saw run out ends the gift's offer.
    auto expired =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(2, 3301), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(expired && expired->get_GiftInfoList());
    EXPECT_EQ((*expired->get_GiftInfoList())[0]->get_DownTime(), 0);
    // The offer has already ended, so reporting the same countdown again is refused instead of
    // being answered a second time.
    EXPECT_TRUE(Warned(Gift(2, 3301))) << "once";
    // Shop 1 stays the gift shop's.
    auto other =
        devserver::FindRecord<msg::QX8_GiftShopResponse>(Gift(0, 0, 1), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->get_GiftShopId(), 1);
}

TEST_F(ShelvesWorldTest, ACustomGiftSavesOnlyItsSlotsOfferedChoices) {
    auto open = devserver::FindRecord<msg::QX8_CustomizeGiftResponse>(Custom(0, 0, 0, nullptr),
                                                                      ShopWorld::kCustomGiftAnswer);
    ASSERT_TRUE(open && open->get_CustomizeGiftInfoList());
    EXPECT_EQ(open->get_Id(), 7);
    auto choices = devserver::FindRecord<msg::QX8_CustomizeGiftResponse>(
        Custom(1, 7, 12, nullptr), ShopWorld::kCustomGiftAnswer);
    ASSERT_TRUE(choices && choices->get_ItemAllMap());
    std::vector<int32_t> keys;
    for (const auto& [k, list] : *choices->get_ItemAllMap()) keys.push_back(k);
    // Choices for every slot of the gift, in whatever order the world lists them.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int32_t>{5, 7, 9}));
    // Picks the i-th offered choice of a slot, counting from 0. The resource is copied so that the
    // map sent to the world does not share records with the answer the choices came from.
    const auto choice = [&](int32_t key, size_t i) {
        auto award = std::make_shared<msg::CustomizeGiftInfoAward>();
        award->set_Resource((*choices->get_ItemAllMap()->at(key))[i]->DeepCopy());
        return award;
    };
    using Map = OrderedMap<int32_t, std::shared_ptr<msg::CustomizeGiftInfoAward>>;
    struct Case {
        const char* name;
        int32_t shop;
        std::shared_ptr<Map> map;
        bool saved;
    };
    // Fills slots 5 and 7 and leaves out 9, so the accepted save is also a partial one.
    auto good = std::make_shared<Map>();
    good->insert_or_assign(5, choice(5, 1));
    good->insert_or_assign(7, choice(7, 2));
    auto foreignSlot = std::make_shared<Map>();
    // The choice is a genuine one from slot 5; only the key is wrong, as 4 is not among the slots
    // 5, 7 and 9.
    foreignSlot->insert_or_assign(4, choice(5, 1));
    auto wrongCount = std::make_shared<Map>();
    // Here the slot exists but the choice was offered for slot 7, so each choice has to be checked
    // against its own slot.
    wrongCount->insert_or_assign(5, choice(7, 1));
    // The refused saves run first and the valid one last. The case with shop id 99 reuses the
    // valid map, so the id alone must cause its refusal.
    for (const auto& c : {Case{"a slot the gift lacks", 12, foreignSlot, false},
                          Case{"another slot's choice", 12, wrongCount, false},
                          Case{"another gift", 99, good, false}, Case{"no map", 12, nullptr, false},
                          Case{"offered choices", 12, good, true}}) {
        SCOPED_TRACE(c.name);
        auto got = Custom(2, 7, c.shop, c.map);
        auto saved = devserver::FindRecord<msg::QX8_CustomizeGiftResponse>(
            got, ShopWorld::kCustomGiftAnswer);
        EXPECT_EQ(bool(saved), c.saved);
        if (!saved) continue;
        const auto& gift = *(*saved->get_CustomizeGiftInfoList())[0];
        // These are the choices picked above, index 1 of slot 5 and index 2 of slot 7. Slot 9 was
        // not sent and must still hold a resource after the save.
        EXPECT_EQ(gift.get_ItemMap()->at(5)->get_Resource()->get_Resource(), "Silk bolt");
        EXPECT_EQ(gift.get_ItemMap()->at(7)->get_Resource()->get_Resource(), "Supply chest");
        EXPECT_TRUE(gift.get_ItemMap()->at(9)->get_Resource());
    }
}

TEST_F(ShelvesWorldTest, GroceriesCostTheirTokensAndAQuantityEntryItsStock) {
    struct Case {
        const char* name;
        int32_t id, n;
        bool bought;
        int32_t tokensLeft;
    };
    // The order matters, as all cases draw on the same 100 tokens. At 30 each, four of entry 502
    // cost 120 and are refused, while three cost 90 and leave 10. That remainder is then too
    // little for 501.
    for (const auto& c :
         {Case{"beyond the stock", 502, 6, false, 100},
          Case{"beyond the tokens", 502, 4, false, 100}, Case{"a count of three", 502, 3, true, 10},
          Case{"sold out", 503, 0, false, 10}, Case{"too dear now", 501, 0, false, 10},
          Case{"unknown", 599, 0, false, 10}, Case{"a count of none", 502, 0, false, 10}}) {
        SCOPED_TRACE(c.name);
        auto got = Grocery(1, c.id, c.n);
        auto answer =
            devserver::FindRecord<msg::QX8_GroceriesShopResponse>(got, ShopWorld::kGroceriesAnswer);
        EXPECT_EQ(bool(answer), c.bought);
        if (!answer) {
            EXPECT_TRUE(Warned(got));
            continue;
        }
        EXPECT_EQ(answer->get_ConsumeNum(), c.tokensLeft);
        // Reached only by the purchase of three, which leaves 2 of the entry in stock.
        EXPECT_EQ(answer->get_ShopInfo()->get_Discount_num(), "Price:30\nLeft:2");
    }
    auto shop = devserver::FindRecord<msg::QX8_GroceriesShopResponse>(Grocery(0, 0, 0),
                                                                      ShopWorld::kGroceriesAnswer);
    ASSERT_TRUE(shop);
    // Read back after the whole list, the 10 tokens show that the refusals following the purchase
    // cost nothing.
    EXPECT_EQ(shop->get_ConsumeNum(), 10);
    EXPECT_TRUE(Warned(Grocery(1, 501, 0, 6))) << "another shop type";
}

TEST_F(ShelvesWorldTest, AVipLevelsGiftsAreTakenOnceAndOnlyWhenReached) {
    // Kind 3 takes a level's free gift, 2 its special gift, and 0 only reads the record.
    const auto vip = [&](int8_t kind, int32_t level) {
        msg::QX8_RechargeVipRequest r(kind);
        r.set_VipLvl(level);
        return Ask(ShopWorld::kRechargeRequest, r);
    };
    struct Case {
        const char* name;
        int8_t kind;
        int32_t level;
        bool taken;
    };
    // The second case repeats the first and is refused because of it. Level 1 has its free gift
    // claimed from the start, yet its special gift can still be taken, so the two are tracked
    // separately.
    for (const auto& c :
         {Case{"the free gift reached", 3, 2, true}, Case{"again", 3, 2, false},
          Case{"claimed before", 3, 1, false}, Case{"a level not reached", 3, 3, false},
          Case{"the special gift", 2, 1, true}, Case{"no such level", 2, 9, false}}) {
        SCOPED_TRACE(c.name);
        auto got = vip(c.kind, c.level);
        auto answer =
            devserver::FindRecord<msg::QX8_RechargeVipAllResponse>(got, ShopWorld::kRechargeAnswer);
        EXPECT_EQ(bool(answer), c.taken);
        if (!answer) {
            EXPECT_TRUE(Warned(got));
            continue;
        }
        EXPECT_EQ(answer->get_RespType(), c.kind);
        const auto& info = answer->get_OpenMap()->at(2)->get_SpecialInfoMap()->at(c.level);
        // The kind of the request decides which of the level's two gifts must have changed; state
        // 1 marks it as taken.
        const auto& gift = c.kind == 2 ? info->get_SpecialGift() : info->get_FreeGift();
        ASSERT_TRUE(gift);
        EXPECT_EQ(gift->get_State(), 1);
    }
    // The frame's record keeps the claim.
    auto frame = devserver::FindRecord<msg::QX8_RechargeVipAllResponse>(vip(0, 0),
                                                                        ShopWorld::kRechargeAnswer);
    ASSERT_TRUE(frame);
    // A separate read shows that the claim was stored in the world, not merely written into the
    // answer to the claim.
    EXPECT_EQ(frame->get_OpenMap()->at(2)->get_SpecialInfoMap()->at(2)->get_FreeGift()->get_State(),
              1);
}

}  // namespace
}  // namespace qx::features::shop::test
