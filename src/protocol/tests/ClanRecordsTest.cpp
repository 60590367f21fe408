#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/ClanFightEventResponse.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightRanking.h"
#include "protocol/ClanRankingResponse.h"
#include "protocol/DonateForces.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/TroopsAction.h"
#include "protocol/tests/RecordFill.h"

namespace msg = com::tolvo::messages;
using namespace qx::protocol_test;

namespace {

const std::vector<RecordRow> kClanRecords = {
    {"QX8_ClanFightRequest", "request", 189},
    {"QX8_ClanFightMapResponse", "response", 353},
    {"ClanFightPointResponse", "element", -1},
    {"ClanFightTroopsResponse", "element", -1},
    {"TroopsAction", "element", -1},
    {"DonateForces", "element", -1},
    {"ClanFightEventResponse", "element", -1},
    {"ClanFightPointLeader", "element", -1},
    {"ClanFightFirstFightAward", "element", -1},
    {"ClanFightLog", "element", -1},
    {"ClanFightRanking", "element", -1},
    {"ClanFightAward", "element", -1},
    {"ClanPointUpdateInfo", "element", -1},
    {"QX8_ClanFightGarrisonRequest", "request", 227},
    {"QX8_ClanFightGarrisonResponse", "response", 392},
    {"QX8_ClanFightGarrisonPlayerInfo", "element", -1},
    {"QX8_ClanFightCopyRequest", "request", 209},
    {"QX8_ClanFightCopyResponse", "response", 373},
    {"ClanFightCopy", "element", -1},
    {"ClanFightCopyInstance", "element", -1},
    {"ClanFightCopyAward", "element", -1},
    {"QX8_ClanPointOfficialRequest", "request", 225},
    {"QX8_ClanPointOfficialResponse", "response", 390},
    {"ClanPointOfficialPositionAll", "element", -1},
    {"ClanPointOfficialPosition", "element", -1},
    {"ClanPointOfficialInfo", "element", -1},
    {"QX8_ClanCabinetRequest", "request", 193},
    {"QX8_ClanCabinetResponse", "response", 357},
    {"CabinetMemberInfo", "element", -1},
    {"CabinetPlayerInfo", "element", -1},
    {"ClanOfficerResponse", "element", -1},
    {"ClanVoteListResponse", "response", 206},
    {"ClanRequest", "request", 92},
    {"ClanListResponse", "response", 203},
    {"ClanResponse", "response", 201},
    {"DungeonAllyResponse", "element", -1},
    {"ClanInviteListResponse", "response", 202},
    {"ClanInviteResponse", "element", -1},
    {"ClanNoticeListResponse", "element", -1},
    {"ClanNoticeResponse", "element", -1},
    {"ClanRankingRequest", "request", 93},
    {"ClanRankingListResponse", "response", 204},
    {"ClanRankingResponse", "element", -1},
    {"ClanRankingDetailResponse", "element", -1},
};

}  // namespace

TEST(ClanRecordsTest, EveryRecordIsRegisteredAndRoundTrips) { CheckRecordTable(kClanRecords); }

TEST(ClanRecordsTest, GapsAndForeignWireTypesAreSkipped) {
    using qx::thrift::Kind;
    CheckSkippedFields({
        {"ClanFightPointResponse", 4, Kind::I32},
        {"ClanFightPointResponse", 11, Kind::Byte},  // a bool sent as a byte
        {"ClanFightCopyInstance", 10, Kind::I32},
        {"DungeonAllyResponse", 2, Kind::String},
        {"ClanOfficerResponse", 5, Kind::String},
    });
}

TEST(ClanRecordsTest, TextFormsStartWithoutSeparatorExceptTheLeaderAndRankingFamily) {
    msg::ClanFightPointResponse point(5);
    EXPECT_EQ(point.ToString(), "ClanFightPointResponse(Point_id: 5)");
    const std::string wire = qx::thrift::Serialize(point);
    EXPECT_EQ(wire, std::string("\x08\x00\x01\x00\x00\x00\x05\x00", 8));

    msg::QX8_ClanFightRequest request(0);
    request.set_Point_id(0);
    request.set_TroopsId(0);
    request.set_General_site(nullptr);
    request.set_TroopsIdList(nullptr);
    request.set_Quest_id(0);
    request.set_Clan_id(0);
    request.set_UserId(0);
    request.set_DonateForcesNum(0);
    EXPECT_EQ(request.ToString(),
              "QX8_ClanFightRequest(ReqType: 0, Point_id: 0, TroopsId: 0, Quest_id: 0, Clan_id: 0, "
              "UserId: 0, DonateForcesNum: 0)");

    msg::TroopsAction step;
    step.set_ActionType(3);
    EXPECT_EQ(step.ToString(), "TroopsAction(ActionType: 3)");
    EXPECT_EQ(msg::DonateForces().ToString(), "DonateForces()");

    // The event, leader, award and ranking records put ", " before every field when the first is
    // required.
    msg::ClanFightRanking ranking(3);
    EXPECT_EQ(ranking.ToString(), "ClanFightRanking(Ranking_id: 3)");
    msg::ClanFightEventResponse event;
    event.set_EventId(4);
    EXPECT_EQ(event.ToString(), "ClanFightEventResponse(EventId: 4)");

    // A required field after an optional one prints at its place.
    msg::ClanRankingResponse row(1, 2);
    EXPECT_EQ(row.ToString(), "ClanRankingResponse(Clan_ranking_id: 1, Image: 2)");
    row.set_Name(std::string("n"));
    EXPECT_EQ(row.ToString(), "ClanRankingResponse(Clan_ranking_id: 1, Name: n, Image: 2)");
}
