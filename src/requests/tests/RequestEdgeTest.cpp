// The builders that choose a record, a type or which fields go: what reaches the wire.
#include <gtest/gtest.h>

#include "RequestFixture.h"
#include "protocol/DataCollectionRequest.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "requests/RequestFactory.h"

namespace qx::requests::testing {
namespace {
namespace RF = qx::RequestFactory;
namespace M = com::tolvo::messages;
using Fields = std::map<std::string, std::string>;

using RequestEdgeTest = RequestFixture;

// The maps are compared whole, so a field that should have been left out fails a case just as a
// missing one does. In the second case the ids 0, -5, 0 and -1 leave just User_id and Fight_id,
// each "0", beside the type and the check.
TEST_F(RequestEdgeTest, CrossServerFightLeavesNegativeIdsAndANullListOffTheWire) {
    struct Case {
        const char* what;
        std::function<void()> call;
        Fields wire;
    } cases[] = {
        {"every id negative, no list",
         [] { RF::SendNewCrossServerKingsFightRequest(3, -1, -1, -1, -1, nullptr, -1); },
         {{"ReqType", "3"}, {"Check", "-1"}}},
        {"zero counts as a value",
         [] { RF::SendNewCrossServerKingsFightRequest(3, 0, -5, 0, -1, nullptr, 9); },
         {{"ReqType", "3"}, {"User_id", "0"}, {"Fight_id", "0"}, {"Check", "9"}}},
        {"no opponent: no bet fields",
         [] { RF::SendNewCrossServerKingsFightRequest16(4, 11, -12, 0, 13, 14); },
         {{"ReqType", "4"}, {"War_zone", "11"}, {"Fight_id", "-12"}}},
        {"an opponent brings the bet",
         [] { RF::SendNewCrossServerKingsFightRequest16(4, 11, 12, 1, -1, 14); },
         {{"ReqType", "4"},
          {"War_zone", "11"},
          {"Fight_id", "12"},
          {"Against_id", "1"},
          {"Bet_user_id", "-1"},
          {"Bet_money", "14"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call must queue one request, which WireFields then reads, so the cases do not run
        // into each other.
        c.call();
        EXPECT_EQ(WireFields("NewCrossServerKingsFightRequest"), c.wire);
    }
}

// Each builder gets null for its one container argument. The other arguments are distinct numbers,
// so a value written to the wrong field would show up too.
TEST_F(RequestEdgeTest, NullContainersStayOffTheWire) {
    struct Case {
        const char* what;
        const char* record;
        std::function<void()> call;
        Fields wire;
    } cases[] = {
        {"buy",
         "BuyRequest",
         [] { RF::SendBuyRequest(1, 2, nullptr, 3, 4); },
         {{"ReqType", "1"}, {"Number", "2"}, {"Resource_id", "3"}, {"Resource_type", "4"}}},
        {"customised gift",
         "QX8_CustomizeGiftRequest",
         [] { RF::SendQX8_CustomizeGiftRequest(1, 2, 3, nullptr); },
         {{"ReqType", "1"}, {"Id", "2"}, {"ShopId", "3"}}},
        {"activity ids",
         "QX8_ActivityActiveRequest",
         [] { RF::SendQX8_ActivityActiveRequest(1, 2, nullptr, 3); },
         {{"ReqType", "1"}, {"Active_id", "2"}, {"Type_id", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(WireFields(c.record), c.wire);
    }
}

// Formation maps follow the opposite rule to the containers above: a null map is sent as an empty
// one, "{}", while the missing text is left out.
TEST_F(RequestEdgeTest, FormationWritesFourMapsAndKeepsTheCallersMap) {
    RF::SendNewPlayerEmbattleRequest(0, 1, 2, std::nullopt, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(WireFields("NewPlayerEmbattleRequest"), (Fields{{"ReqType", "0"},
                                                              {"Embattle_type", "1"},
                                                              {"Sequence_id", "2"},
                                                              {"General_site", "{}"},
                                                              {"General_site2", "{}"},
                                                              {"General_site3", "{}"},
                                                              {"General_site4", "{}"}}));

    // Second half: one real map among null ones. It must land in the second site field, with the
    // first still present and empty.
    auto site = Map32({{5, 6}});
    RF::SendNewPlayerEmbattleRequest(0, 1, 2, "line", nullptr, site, nullptr, nullptr);
    auto rw = TakeOnly();
    ASSERT_TRUE(rw);
    auto& record = static_cast<M::NewPlayerEmbattleRequest&>(*rw->request);
    // Compares the pointers, so the record has to hold the caller's own map and not an equal copy.
    EXPECT_EQ(record.get_General_site2(), site);
    ASSERT_TRUE(record.get_General_site());
    EXPECT_TRUE(record.get_General_site()->empty());
}

TEST_F(RequestEdgeTest, TheRequestCodeChoosesTheRecordAndAnUnknownOneSendsNothing) {
    // The neighbours of 212 and 230 and the negated 230 catch a range test or a lost sign in the
    // choice of record.
    for (int16_t code : {0, 1, 211, 213, 229, 231, -230}) {
        SCOPED_TRACE(code);
        RF::SendQX8_ChimenRequest(code, 1, 2, 3);
        EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 0u);
    }
    struct Case {
        int16_t code;
        const char* record;
    } cases[] = {{230, "QX8_MedalRequest"}, {212, "QX8_ChimenRequest"}};
    for (const auto& c : cases) {
        RF::SendQX8_ChimenRequest(c.code, 1, 2, 3);
        // Starts at 0, which matches neither expected code, so a type that is never filled in
        // fails the check below.
        int16_t type = 0;
        EXPECT_EQ(WireFields(c.record, &type),
                  (Fields{{"ReqType", "1"}, {"ChimenId", "2"}, {"Id", "3"}}));
        EXPECT_EQ(type, c.code);
    }
}

// Kinds -1 and 127 show that everything but 0 shares type 82. The field map is the same for all
// four cases, which proves that the kind never enters the record and that the short overload sends
// server id 0.
TEST_F(RequestEdgeTest, TheFightKindChoosesTheTypeAndFillsNoField) {
    struct Case {
        int8_t kind;
        int16_t type;
    } cases[] = {{0, 80}, {1, 82}, {-1, 82}, {127, 82}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        RF::SendKingsFightRequest(1, 2, 3, 4, c.kind);
        int16_t type = 0;
        EXPECT_EQ(WireFields("KingsFightRequest", &type), (Fields{{"ReqType", "1"},
                                                                  {"Against_id", "2"},
                                                                  {"Bet_user_id", "3"},
                                                                  {"Bet_money", "4"},
                                                                  {"Bet_user_server_id", "0"}}));
        EXPECT_EQ(type, c.type);
    }
    // This sibling builder takes no part in the choice by kind and is expected to use type 80. Its
    // fields are not checked here.
    RF::SendQX8_KingsFightRequest(1, 2, 3, 4, 5, 6, nullptr);
    int16_t type = 0;
    WireFields("KingsFightRequest", &type);
    EXPECT_EQ(type, 80);
}

// The two calls differ only in the fourth argument, true and then false, and must give the same
// fields.
TEST_F(RequestEdgeTest, TheIgnoredBattleFlagChangesNothing) {
    RF::SendDungeonRequest(11, 1, 2, true, 3, true, 4, nullptr);
    const Fields withFlag = WireFields("RpgDungeonRequest");
    RF::SendDungeonRequest(11, 1, 2, false, 3, true, 4, nullptr);
    EXPECT_EQ(WireFields("RpgDungeonRequest"), withFlag);
    // Without a size check, two equally empty maps would pass the comparison above.
    EXPECT_EQ(withFlag.size(), 6u);
}

// The report is left unfilled on purpose of the check: the same object must come out of the queue,
// by pointer, under type 57.
TEST_F(RequestEdgeTest, TheDeviceReportGoesAsTheCallerFilledIt) {
    auto report = std::make_shared<M::DataCollectionRequest>();
    RF::SendDataCollectionRequest(report);
    auto rw = TakeOnly();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->requestType, 57);
    EXPECT_EQ(rw->request, report);
}

}  // namespace
}  // namespace qx::requests::testing
