// The dev server's payment backend: which paid orders pay out, what each one pushes, and the
// notices it refuses (an order matching no offer on sale, a trade paid out already, another role).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/CustomizeGiftInfo.h"
#include "protocol/FundInfo.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "protocol/QX8_FirstChargeResponse.h"
#include "protocol/QX8_FundResponse.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/RechargeInfo.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ShopWorld;
using Notice = ShopWorld::PaidNotice;
// Shared by the notices below as the paying role; the refusal test swaps in "Veteran" to show that
// the role on the order is checked.
constexpr const char* kCaptain = devserver::LoginRoad::kCaptainRole;

// Feeds paid notices straight into a dev world and compares the records it answers with.
// GoogleTest builds a fresh fixture for each test, so trade numbers such as T1 can be used again
// from one test to the next, but within a test a number that has paid out is spent.
class PaymentsWorldTest : public ::testing::Test {
  protected:
    // The reason is cleared before each notice, so whatever refusal holds afterwards belongs to
    // this notice and not to an earlier one. A notice reads trade, amount, goods, shop, role. An
    // empty result means that nothing was paid out.
    devserver::WorldRecords Pay(const Notice& n) {
        refusal.clear();
        return world.OnPaid(n, &refusal);
    }
    // Declared before world, which takes its address: members are built in this order and
    // destroyed in reverse, so the pointer stays valid for as long as world exists.
    devserver::GeneralsWorld generals;
    ShopWorld world{&generals};
    std::string refusal;
};

// One world takes all the payments in turn, so their order matters: the first case is the one that
// brings the 566 record, and every amount adds to the VIP total checked further down. A payment
// added or moved here changes those expected numbers.
TEST_F(PaymentsWorldTest, EachOfferOnSalePaysOutWithItsOwnPush) {
    struct Case {
        const char* name;
        Notice notice;
        std::vector<int16_t> types;
    };
    const Case cases[] = {
        // The first payment also makes the first-recharge offer claimable; each ends with the
        // player told that the payment came through (27).
        {"recharge pack", {"T1", 30, 7002, 0, kCaptain}, {422, 566, 27}},
        {"fund on sale", {"T2", 30, 7102, 0, kCaptain}, {567, 422, 27}},
        {"gift paid with money", {"T3", 12, 7201, 3101, kCaptain}, {565, 422, 27}},
        {"value gift", {"T4", 6, 7301, 3201, kCaptain}, {565, 422, 27}},
        {"customised gift", {"T5", 30, 7501, 11, kCaptain}, {562, 422, 27}},
    };
    for (const auto& c : cases) {
        auto got = Pay(c.notice);
        // Compares the whole list, so an extra, missing or reordered record fails. The refusal is
        // printed because a refused notice would otherwise show up as nothing but an empty list.
        EXPECT_EQ(devserver::RecordTypes(got), c.types) << c.name << ": " << refusal;
    }
    // What each push says.
    auto fund = devserver::FindRecord<msg::QX8_FundResponse>(Pay({"T6", 128, 7004, 0, kCaptain}),
                                                             ShopWorld::kFundAnswer);
    // This payment still matters later: its 128 is part of the sum that gives the VIP level.
    EXPECT_FALSE(fund) << "a pack pushes no fund";
    // 300 + 10 x (30 + 30 + 12 + 6 + 30 + 128 + 6) = 2720: two levels up from VIP 2.
    auto head = devserver::FindRecord<msg::QX8_RechargeVipAllResponse>(
        Pay({"T7", 6, 7001, 0, kCaptain}), ShopWorld::kRechargeAnswer);
    // Stops the test here when the record or its nested info is missing, since the checks below
    // dereference both.
    ASSERT_TRUE(head && head->get_RechargeInfo());
    EXPECT_EQ(head->get_RespType(), 4);
    EXPECT_EQ(head->get_VipLevel(), 4);
    // What is left of the 2720 after the level-ups: 2720 - 720 = 2000 went into the two levels.
    EXPECT_EQ(head->get_Exp(), 720);
    EXPECT_EQ(head->get_NextVipLevel(), 5);
    EXPECT_EQ(head->get_RechargeInfo()->get_Id(), 7001);
    // Still 1 after seven payments, so the later ones did not move the state on from where the
    // first put it.
    EXPECT_EQ(world.FirstChargeState(), 1);
    // A growth pack paid with money leaves the shop ("bought", 385 kind 1), once.
    auto growth = Pay({"T8", 30, 7401, 4101, kCaptain});
    EXPECT_EQ(devserver::RecordTypes(growth), (std::vector<int16_t>{385, 422, 27})) << refusal;
    auto bought = devserver::FindRecord<msg::QX8_GenralAwardResponse>(growth, 385);
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->get_RespType(), 1);
    EXPECT_EQ(bought->get_Id(), 4101);
    // The trade number is new, so the refusal cannot come from a repeated trade; it has to come
    // from the pack having been sold by T8.
    EXPECT_TRUE(Pay({"T9", 30, 7401, 4101, kCaptain}).empty()) << "the pack is gone";
    // A free-buy gift paid with money: its shelf row (one fewer left) and the award popup.
    auto gift = Pay({"T10", 100, 7401, 3301, kCaptain});
    // The goods id is 7401, as for the growth pack above, but with shop 3301 and amount 100. The
    // shop id therefore takes part in choosing the offer, and the goods id alone does not identify
    // it.
    EXPECT_EQ(devserver::RecordTypes(gift), (std::vector<int16_t>{565, 308, 422, 27})) << refusal;
    auto row = devserver::FindRecord<msg::QX8_GiftShopResponse>(gift, ShopWorld::kGiftAnswer);
    ASSERT_TRUE(row && row->get_GiftInfoList());
    // The text is optional; value_or turns a missing one into an empty string, which fails the
    // comparison with a readable message.
    EXPECT_EQ((*row->get_GiftInfoList())[0]->get_FiniteDesc().value_or(""), "Left:1");
}

TEST_F(PaymentsWorldTest, ThePushesSayWhatWasBought) {
    auto fund = devserver::FindRecord<msg::QX8_FundResponse>(Pay({"T1", 30, 7102, 0, kCaptain}),
                                                             ShopWorld::kFundAnswer);
    // The key is tested before at(2) is called below, because at throws on a missing key.
    ASSERT_TRUE(fund && fund->get_FundMap() && fund->get_FundMap()->contains(2));
    EXPECT_EQ(fund->get_RespType(), 2);
    EXPECT_EQ(fund->get_FundMap()->at(2)->get_State(), 1);
    auto gift = devserver::FindRecord<msg::QX8_GiftShopResponse>(
        Pay({"T2", 12, 7201, 3101, kCaptain}), ShopWorld::kGiftAnswer);
    ASSERT_TRUE(gift && gift->get_GiftInfoList());
    EXPECT_EQ(gift->get_RespType(), 1);
    // The state is checked twice, in the pushed row and then in the world's own record, so the two
    // cannot drift apart unnoticed.
    EXPECT_EQ(gift->get_GiftInfoList()->front()->get_State(), 4);
    EXPECT_EQ(world.GiftState(3101), 4);
    auto value = devserver::FindRecord<msg::QX8_GiftShopResponse>(
        Pay({"T3", 68, 7311, 3211, kCaptain}), ShopWorld::kGiftAnswer);
    // A value gift comes back under the same record type as the ordinary gift above; the response
    // type tells them apart, 10 here against 1 there.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->get_RespType(), 10);
    EXPECT_EQ(value->get_Id(), 3211);
    EXPECT_EQ(value->get_GroupId(), 2);
    auto custom = devserver::FindRecord<msg::QX8_CustomizeGiftResponse>(
        Pay({"T4", 60, 7502, 12, kCaptain}), ShopWorld::kCustomGiftAnswer);
    ASSERT_TRUE(custom && custom->get_CustomizeGiftInfoList());
    EXPECT_EQ(custom->get_RespType(), 3);
    EXPECT_EQ(custom->get_CustomizeGiftInfoList()->front()->get_ShopId(), 12);
    // Nothing is left after one purchase. The refusal test relies on this when it buys shop 12
    // first and then expects a second order to fail.
    EXPECT_EQ(custom->get_CustomizeGiftInfoList()->front()->get_OverNum(), 0);
}

TEST_F(PaymentsWorldTest, OrdersMatchingNoOfferOnSaleAreRefused) {
    // Bought out first: the owned fund's and the sold customised gift's orders are no longer open.
    ASSERT_FALSE(Pay({"T0", 60, 7502, 12, kCaptain}).empty());
    struct Case {
        const char* name;
        Notice notice;
    };
    // Most rows spoil one part of an order that would otherwise match, such as amount 7 instead of
    // 6 for goods 7001. The T0 row is a correct order except for its number, which the purchase
    // above has used up. Rows need trade numbers of their own, or they would be refused for the
    // wrong reason.
    const Case cases[] = {
        {"no trade", {"", 6, 7001, 0, kCaptain}},
        {"another role", {"T1", 6, 7001, 0, "Veteran"}},
        {"paid out already", {"T0", 6, 7001, 0, kCaptain}},
        {"another amount", {"T2", 7, 7001, 0, kCaptain}},
        {"unknown goods", {"T3", 6, 7999, 0, kCaptain}},
        {"a pack under a shop", {"T4", 6, 7001, 3101, kCaptain}},
        {"a gift under the wrong shop", {"T5", 12, 7201, 3102, kCaptain}},
        {"the fund owned already", {"T6", 12, 7101, 0, kCaptain}},
        {"a value gift not on sale", {"T7", 30, 7303, 3203, kCaptain}},
        {"a customised gift sold out", {"T8", 60, 7502, 12, kCaptain}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Pay(c.notice).empty()) << c.name;
        // Pay cleared the text beforehand, so a non-empty one shows that this very notice was
        // given a reason.
        EXPECT_FALSE(refusal.empty()) << c.name;
    }
    // The T0 purchase put the state at 1, and ten refused notices leave it there.
    EXPECT_EQ(world.FirstChargeState(), 1) << "only the first, real payment counted";
}

TEST_F(PaymentsWorldTest, ThePushesReachTheCaptainsConnection) {
    devserver::WorldRecords captain, veteran;
    // Veteran is connected first and stays connected through both payments, so a push sent to
    // everyone would land in this list.
    world.OnEntered("Veteran", [&veteran](const devserver::WorldRecords& r) {
        veteran.insert(veteran.end(), r.begin(), r.end());
    });
    auto got = Pay({"T1", 6, 7001, 0, kCaptain});
    EXPECT_FALSE(got.empty()) << "answered without a connection too";
    world.OnEntered(kCaptain, [&captain](const devserver::WorldRecords& r) {
        captain.insert(captain.end(), r.begin(), r.end());
    });
    got = Pay({"T2", 30, 7002, 0, kCaptain});
    // Equality with the second payment's records alone also shows that the first payment, made
    // before the captain had a connection, is not sent again on entering.
    EXPECT_EQ(captain, got);
    EXPECT_TRUE(veteran.empty());
}

}  // namespace
}  // namespace qx::features::shop::test
