// The dev server's recharge offers, growth funds and recharge gift generals: what each request
// answers, what a claim changes, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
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
// Questions the dev shop world directly, with no client or screen in between, and checks the
// records it answers with. Small helpers build a request, Ask sends it as the captain, and
// FindRecord picks the typed answer out of what came back. A refusal is an answer too: a single
// record of this type and nothing else. The world remembers payments and claims, so the order of
// calls within a test matters, while the fixture gives every test fresh worlds. The last test
// places a second world behind the shop to see which quest requests are passed on.
constexpr int16_t kWarning = 27;

class OffersWorldTest : public ::testing::Test {
  protected:
    // Expects the world to take the request at all; a refused one still counts as taken and comes
    // back as a warning. The check is non-fatal because GoogleTest's fatal ones can't be used in a
    // function that returns a value.
    devserver::WorldRecords Ask(int16_t type, const thrift::Record& r) {
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole, type, r, got));
        return got;
    }
    // Kind 0 asks for the offer and kind 1 claims it; the id matters to the claim.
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
    // Compares the whole list of record types, so a warning that comes along with any other record
    // is not counted as a refusal.
    static bool Warned(const devserver::WorldRecords& got) {
        return devserver::RecordTypes(got) == std::vector<int16_t>{kWarning};
    }

    // Declared before world, which is built with its address.
    devserver::GeneralsWorld generals;
    ShopWorld world{&generals};
};

TEST_F(OffersWorldTest, TheFirstRechargeRewardIsClaimedOnceAfterAPayment) {
    auto open = devserver::FindRecord<msg::QX8_FirstChargeResponse>(FirstCharge(0, 0),
                                                                    ShopWorld::kFirstChargeAnswer);
    ASSERT_TRUE(open && open->get_Awards() && open->get_Awards2());
    EXPECT_EQ(open->get_RespType(), 0);
    // The state runs from 0, not paid, through 1, claimable, to 2, claimed. The test follows it in
    // that order.
    EXPECT_EQ(open->get_State(), 0);
    EXPECT_EQ(open->get_Awards2()->size(), 3u);
    EXPECT_TRUE(Warned(FirstCharge(1, open->get_Id()))) << "before any payment";
    // The first payment (the smallest recharge pack) makes it claimable.
    ASSERT_FALSE(world.OnPaid({"T1", 6, 7001, 0, devserver::LoginRoad::kCaptainRole}).empty());
    EXPECT_EQ(world.FirstChargeState(), 1);
    // Asked while the reward is claimable, so the wrong id alone causes the refusal. The real
    // claim that follows still succeeds, so a refused one uses nothing up.
    EXPECT_TRUE(Warned(FirstCharge(1, 99))) << "another offer";
    auto claimed = devserver::FindRecord<msg::QX8_FirstChargeResponse>(
        FirstCharge(1, open->get_Id()), ShopWorld::kFirstChargeAnswer);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->get_RespType(), 1);
    EXPECT_EQ(claimed->get_State(), 2);
    EXPECT_EQ(world.FirstChargeState(), 2);
    // Two reasons in one loop: the reward has already been claimed, and 5 is not a kind the world
    // answers.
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
    // Runs before the good claim. Quest 701 is refused here under fund 2 and then accepted under
    // fund 1, so a claim must name the fund its quest belongs to.
    const Case refused[] = {
        {"not reached yet", 703, 1},
        {"a fund not owned", 801, 2},
        {"the wrong fund", 701, 2},
        {"no such quest", 999, 1},
    };
    for (const auto& c : refused) EXPECT_TRUE(Warned(Fund(1, c.quest, c.group))) << c.name;
    // A fund claim is answered with a quest record, not a fund record, hence the different type
    // and answer number from the listing above.
    auto claimed =
        devserver::FindRecord<msg::ActivityQuestResponse>(Fund(1, 701, 1), ShopWorld::kQuestAnswer);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->get_QuestID(), 701);
    EXPECT_TRUE(Warned(Fund(1, 701, 1))) << "claimed already";
    // The claim's answer carries no fund map, so the funds are asked for again to see the quests
    // after it.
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
    // Kind 0 is answered with the generals; another kind gets the warning.
    msg::QX8_RechargeGiveGeneralsRequest other(int8_t{4});
    EXPECT_TRUE(Warned(Ask(ShopWorld::kRechargeGeneralsRequest, other)));
}

// Takes the quest requests the shop leaves to the activities.
class ActivityQuests final : public devserver::FeatureWorld {
  public:
    std::vector<int32_t> asked;
    std::string Name() const override { return "activities"; }
    std::vector<int16_t> RequestTypes() const override {
        return {ShopWorld::kActivityQuestRequest};
    }
    bool OnRequest(const std::string&, const ParsedRequest& request,
                   const devserver::Reply& reply) override {
        auto r = devserver::ReadRequest<msg::ActivityQuestRequest>(request);
        // Packs type and kind into one number, type * 100 + kind: a list request of type 0 gives 0
        // and a claim of type 0 gives 1. A request that can't be read is noted as -1.
        asked.push_back(r ? r->get_QuestType() * 100 + r->get_ReqType() : -1);
        // An empty reply still answers the request, and it holds no warning, so a request passed
        // on can be told from a refused one.
        reply({});
        return true;
    }
};

TEST_F(OffersWorldTest, TheRechargeShopActivityListsItsQuestsAndClaimsOnceOthersGoOn) {
    ActivityQuests activities;
    // A shop of its own with the activities behind it. The fixture's world has none and serves for
    // the last check.
    ShopWorld shop{&generals, &activities};
    auto ask = [&](int8_t kind, int32_t quest, int32_t type) {
        msg::ActivityQuestRequest r(kind);
        r.set_QuestID(quest);
        r.set_QuestType(type);
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(shop, devserver::LoginRoad::kCaptainRole,
                                        ShopWorld::kActivityQuestRequest, r, got));
        return got;
    };
    auto list = devserver::FindRecord<msg::ActivityQuestResponse>(
        ask(0, 0, ShopWorld::kRechargeActivityQuests), ShopWorld::kQuestAnswer);
    ASSERT_TRUE(list && list->get_ActivityQuestMsgList());
    EXPECT_EQ(list->get_QuestType(), ShopWorld::kRechargeActivityQuests);
    EXPECT_GT(list->get_Cd_time(), 0);
    std::vector<std::pair<int32_t, int>> quests;
    for (const auto& q : *list->get_ActivityQuestMsgList())
        quests.emplace_back(q->get_QuestID(), q->get_QuestState());
    // State 2 is the claimable one here, as the claims below show: 6201 is granted and 6202, at 1,
    // is refused. The first recharge reward counts differently, with 1 claimable and 2 claimed.
    EXPECT_EQ(quests, (std::vector<std::pair<int32_t, int>>{{6201, 2}, {6202, 1}, {6203, 1}}));

    // The claim is sent with quest type 0, not the activity's own type, so the shop has to know
    // its quest by the id.
    auto claimed =
        devserver::FindRecord<msg::ActivityQuestResponse>(ask(1, 6201, 0), ShopWorld::kQuestAnswer);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->get_QuestID(), 6201);
    EXPECT_FALSE(claimed->get_ActivityQuestMsgList());
    EXPECT_TRUE(Warned(ask(1, 6202, 0))) << "not reached yet";
    auto after = devserver::FindRecord<msg::ActivityQuestResponse>(
        ask(0, 0, ShopWorld::kRechargeActivityQuests), ShopWorld::kQuestAnswer);
    ASSERT_TRUE(after && after->get_ActivityQuestMsgList());
    EXPECT_EQ(after->get_ActivityQuestMsgList()->size(), 2u) << "the claimed quest left";
    // Nothing has been passed on so far, not even the refused claim of 6202: the shop answers for
    // its own unclaimed quests itself.
    EXPECT_TRUE(activities.asked.empty());

    // The hub's list, a claim of a quest not the activity's and the claimed one again go on.
    ask(0, 0, 0);
    ask(1, 5001, 0);
    ask(1, 6201, 0);
    // The quest id is not part of the noted number, so the claims of 5001 and 6201 both read 1.
    // Quest 6201 is passed on now because, once claimed, it has left the shop's list.
    EXPECT_EQ(activities.asked, (std::vector<int32_t>{0, 1, 1}));
    // Without the activities' world they are refused.
    msg::ActivityQuestRequest hub(0);
    hub.set_QuestType(0);
    devserver::WorldRecords got;
    ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                    ShopWorld::kActivityQuestRequest, hub, got));
    EXPECT_TRUE(Warned(got));
}

}  // namespace
}  // namespace qx::features::shop::test
