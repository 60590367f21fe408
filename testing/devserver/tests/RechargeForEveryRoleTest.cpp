// The payment backend for every role that entered, not only the captain: a new player's recharge
// pack pays out into his own VIP record and purse, and each payment ends with the player told
// what came of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/RechargeInfo.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Notice = ShopWorld::PaidNotice;
// The role name is used both to ask for the recharge frame and to address payments, so a payment
// and the frame read after it meet on the same record.
constexpr const char* kNewPlayer = "player";

// The shop and the purse are two worlds joined by the callback set in the constructor: the shop
// settles a payment and the purse books its gold, so one OnPaid call exercises both.
class RechargeForEveryRoleTest : public ::testing::Test {
  protected:
    RechargeForEveryRoleTest() {
        world.PayGoldThrough(
            [this](const std::string& role, int64_t gold) { return purse.PayGold(role, gold); });
        // pushed gathers records over the whole test. It starts empty, so after a single payment
        // it can be compared whole with what OnPaid returned.
        world.OnEntered(kNewPlayer, [this](const WorldRecords& r) {
            pushed.insert(pushed.end(), r.begin(), r.end());
        });
    }
    std::shared_ptr<msg::QX8_RechargeVipAllResponse> Frame(const std::string& role) {
        WorldRecords got;
        AskWorld(world, role, ShopWorld::kRechargeRequest, msg::QX8_RechargeVipRequest(0), got);
        return FindRecord<msg::QX8_RechargeVipAllResponse>(got, ShopWorld::kRechargeAnswer);
    }
    // Declared before the two worlds that take its address, so it is built before them and
    // destroyed after them.
    GeneralsWorld generals;
    ShopWorld world{&generals};
    ArmyWorld purse{ArmyWorld::kStartGold, &generals};
    WorldRecords pushed;
};

// Empty when no record of type 27 came or it carries no text, so a payment refused by mistake
// fails the comparison instead of crashing it.
std::string Told(const WorldRecords& got) {
    auto w = FindRecord<msg::WarningResponse>(got, 27);
    return w ? w->get_WarningContent().value_or("") : std::string();
}

// The gold total as the attribute list states it; -1 when the list or its gold entry is missing,
// which differs from the total a test expects.
int32_t GoldHeld(const WorldRecords& got) {
    auto list = FindRecord<msg::UpdatePLayerAttributeListResponse>(got, ArmyWorld::kAttributeList);
    if (list && list->get_AttrList())
        for (const auto& a : *list->get_AttrList())
            if (a->get_Attribute_id() == ArmyWorld::kGoldAttribute) return a->get_Attribute_value();
    return -1;
}

TEST_F(RechargeForEveryRoleTest, ANewPlayersPackPaysOutOnHisOwnConnectionAndRecord) {
    auto before = Frame(kNewPlayer);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->get_VipLevel(), 0) << "a new player has recharged nothing";
    std::string refusal;
    auto got = world.OnPaid({"N1", 30, 7002, 0, kNewPlayer}, &refusal);
    ASSERT_FALSE(got.empty()) << refusal;
    EXPECT_EQ(RecordTypes(got), (std::vector<int16_t>{422, ArmyWorld::kAttributeList, 27}));
    EXPECT_EQ(pushed, got) << "pushed on the new player's own connection";
    auto head = FindRecord<msg::QX8_RechargeVipAllResponse>(got, ShopWorld::kRechargeAnswer);
    ASSERT_TRUE(head && head->get_RechargeInfo());
    EXPECT_EQ(head->get_RespType(), 4);
    // Experience counts the 30 x 10 and leaves the bonus out, so it ends 30 below the gold paid.
    EXPECT_EQ(head->get_Exp(), 300);
    EXPECT_EQ(head->get_RechargeInfo()->get_Id(), 7002);
    // 30 x 10 and the pack's 30 bonus.
    EXPECT_EQ(GoldHeld(got), ArmyWorld::kStartGold + 330);
    EXPECT_EQ(Told(got), "Your payment of 30 came through: 330 gold.");
    EXPECT_EQ(Frame(kNewPlayer)->get_Exp(), 300) << "the frame opens as the payment left it";
    // The captain's record also reads 300, with no payment of his in this test; had the new
    // player's 300 been added to it, it would read 600.
    EXPECT_EQ(Frame(LoginRoad::kCaptainRole)->get_Exp(), 300) << "the captain's own, untouched";
    EXPECT_EQ(Frame(LoginRoad::kCaptainRole)->get_VipLevel(), 2);
}

TEST_F(RechargeForEveryRoleTest, WhatEachPaymentTellsAndWhatIsRefused) {
    struct Case {
        const char* name;
        Notice notice;
        const char* told;  // null: refused
    };
    // The cases run in order against one world. The last sends C1 again under another role and is
    // refused because the first case was paid under that name, so the first must stay ahead of it.
    // C4 differs from the accepted C3 in its own name and its role.
    const Case cases[] = {
        {"the captain's pack",
         {"C1", 6, 7001, 0, LoginRoad::kCaptainRole},
         "Your payment of 6 came through: 60 gold."},
        {"a card, its gold at once",
         {"C2", 25, 7101, 0, kNewPlayer},
         "Your payment of 25 came through: 300 gold."},
        {"the captain's gift",
         {"C3", 12, 7201, 3101, LoginRoad::kCaptainRole},
         "Your payment of 12 came through."},
        {"a gift of the captain's shop", {"C4", 12, 7201, 3101, kNewPlayer}, nullptr},
        {"a role that never entered", {"C5", 6, 7001, 0, "Veteran"}, nullptr},
        {"paid out already", {"C1", 6, 7001, 0, kNewPlayer}, nullptr},
    };
    for (const auto& c : cases) {
        std::string refusal;
        auto got = world.OnPaid(c.notice, &refusal);
        // A refusal has two halves: no records at all, and a reason written to the string.
        if (!c.told) {
            EXPECT_TRUE(got.empty()) << c.name;
            EXPECT_FALSE(refusal.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(Told(got), c.told) << c.name << ": " << refusal;
    }
}

}  // namespace
}  // namespace qx::devserver
