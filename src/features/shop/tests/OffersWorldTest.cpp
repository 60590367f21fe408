// The dev server's recharge offers, growth funds and recharge gift generals: what each request
// answers, what a claim changes, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/ActivityQuestResponse.h"
#include "protocol/FundInfo.h"
#include "protocol/QX8_FirstChargeRequest.h"
#include "protocol/QX8_FirstChargeResponse.h"
#include "protocol/QX8_FundRequest.h"
#include "protocol/QX8_FundResponse.h"
#include "protocol/QX8_RechargeGiveGeneralsRequest.h"
#include "protocol/QX8_RechargeGiveGeneralsResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ShopWorld;
constexpr int16_t kWarning = 27;

class OffersWorldTest : public ::testing::Test {
  protected:
    devserver::WorldRecords Ask(int16_t type, const thrift::Record& r) {
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole, type, r, got));
        return got;
    }
    devserver::WorldRecords FirstCharge(int8_t kind, int32_t id) {
        msg::QX8_FirstChargeRequest r(kind);
        r.set_Id(id);
        return Ask(ShopWorld::kFirstChargeRequest, r);
    }
    devserver::WorldRecords Fund(int8_t kind, int32_t quest, int32_t group) {
        msg::QX8_FundRequest r(kind);
        r.set_QuestId(quest);
        r.set_QuestType(21);
        r.set_GroupId(group);
        return Ask(ShopWorld::kFundRequest, r);
    }
    static bool Warned(const devserver::WorldRecords& got) {
        return devserver::RecordTypes(got) == std::vector<int16_t>{kWarning};
    }

    devserver::GeneralsWorld generals;
    ShopWorld world{&generals};
};

TEST_F(OffersWorldTest, TheFirstRechargeRewardIsClaimedOnceAfterAPayment) {
    auto open = devserver::FindRecord<msg::QX8_FirstChargeResponse>(FirstCharge(0, 0),
                                                                    ShopWorld::kFirstChargeAnswer);
    ASSERT_TRUE(open && open->get_Awards() && open->get_Awards2());
    EXPECT_EQ(open->get_RespType(), 0);
    EXPECT_EQ(open->get_State(), 0);
    EXPECT_EQ(open->get_Awards2()->size(), 3u);
    EXPECT_TRUE(Warned(FirstCharge(1, open->get_Id()))) << "before any payment";
    // The first payment (the smallest recharge pack) makes it claimable.
    ASSERT_FALSE(world.OnPaid({"T1", 6, 7001, 0, devserver::LoginRoad::kCaptainRole}).empty());
    EXPECT_EQ(world.FirstChargeState(), 1);
    EXPECT_TRUE(Warned(FirstCharge(1, 99))) << "another offer";
    auto claimed = devserver::FindRecord<msg::QX8_FirstChargeResponse>(
        FirstCharge(1, open->get_Id()), ShopWorld::kFirstChargeAnswer);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->get_RespType(), 1);
    EXPECT_EQ(claimed->get_State(), 2);
    EXPECT_EQ(world.FirstChargeState(), 2);
    for (const auto& refused : {FirstCharge(1, open->get_Id()), FirstCharge(5, open->get_Id())})
        EXPECT_TRUE(Warned(refused));
}

TEST_F(OffersWorldTest, AReachedQuestOfAnOwnedFundIsClaimedOnce) {
    auto open = devserver::FindRecord<msg::QX8_FundResponse>(Fund(0, 0, 0), ShopWorld::kFundAnswer);
    ASSERT_TRUE(open && open->get_FundMap());
    EXPECT_EQ(open->get_FundMap()->size(), 2u);
    struct Case {
        const char* name;
        int32_t quest, group;
    };
    const Case refused[] = {
        {"not reached yet", 703, 1},
        {"a fund not owned", 801, 2},
        {"the wrong fund", 701, 2},
        {"no such quest", 999, 1},
    };
    for (const auto& c : refused) EXPECT_TRUE(Warned(Fund(1, c.quest, c.group))) << c.name;
    auto claimed =
        devserver::FindRecord<msg::ActivityQuestResponse>(Fund(1, 701, 1), ShopWorld::kQuestAnswer);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->get_QuestID(), 701);
    EXPECT_TRUE(Warned(Fund(1, 701, 1))) << "claimed already";
    auto again =
        devserver::FindRecord<msg::QX8_FundResponse>(Fund(0, 0, 0), ShopWorld::kFundAnswer);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_FundMap()->at(1)->get_QuestList()->size(), 2u);
}

TEST_F(OffersWorldTest, TheRechargeGiftGeneralsArePushedWhenAsked) {
    msg::QX8_RechargeGiveGeneralsRequest open(int8_t{0});
    auto gift = devserver::FindRecord<msg::QX8_RechargeGiveGeneralsResponse>(
        Ask(ShopWorld::kRechargeGeneralsRequest, open), ShopWorld::kRechargeGeneralsAnswer);
    ASSERT_TRUE(gift && gift->get_GeneralList());
    EXPECT_EQ(gift->get_GeneralList()->size(), 3u);
    EXPECT_EQ(gift->get_State(), 1);
    msg::QX8_RechargeGiveGeneralsRequest other(int8_t{4});
    EXPECT_TRUE(Warned(Ask(ShopWorld::kRechargeGeneralsRequest, other)));
}

}  // namespace
}  // namespace qx::features::shop::test
