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
#include "protocol/tests/CityClanTournamentWire.h"

namespace msg = com::tolvo::messages;
using namespace qx::protocol_test;

namespace {

const std::vector<RecordRow> kClanRecords = {
    {"com.tolvo.messages.QX8_ClanFightRequest", "request", 189},
    {"com.tolvo.messages.QX8_ClanFightMapResponse", "response", 353},
    {"com.tolvo.messages.ClanFightPointResponse", "element", -1},
    {"com.tolvo.messages.ClanFightTroopsResponse", "element", -1},
    {"com.tolvo.messages.TroopsAction", "element", -1},
    {"com.tolvo.messages.DonateForces", "element", -1},
    {"com.tolvo.messages.ClanFightEventResponse", "element", -1},
    {"com.tolvo.messages.ClanFightPointLeader", "element", -1},
    {"com.tolvo.messages.ClanFightFirstFightAward", "element", -1},
    {"com.tolvo.messages.ClanFightLog", "element", -1},
    {"com.tolvo.messages.ClanFightRanking", "element", -1},
    {"com.tolvo.messages.ClanFightAward", "element", -1},
    {"com.tolvo.messages.ClanPointUpdateInfo", "element", -1},
    {"com.tolvo.messages.QX8_ClanFightGarrisonRequest", "request", 227},
    {"com.tolvo.messages.QX8_ClanFightGarrisonResponse", "response", 392},
    {"com.tolvo.messages.QX8_ClanFightGarrisonPlayerInfo", "element", -1},
    {"com.tolvo.messages.QX8_ClanFightCopyRequest", "request", 209},
    {"com.tolvo.messages.QX8_ClanFightCopyResponse", "response", 373},
    {"com.tolvo.messages.ClanFightCopy", "element", -1},
    {"com.tolvo.messages.ClanFightCopyInstance", "element", -1},
    {"com.tolvo.messages.ClanFightCopyAward", "element", -1},
    {"com.tolvo.messages.QX8_ClanPointOfficialRequest", "request", 225},
    {"com.tolvo.messages.QX8_ClanPointOfficialResponse", "response", 390},
    {"com.tolvo.messages.ClanPointOfficialPositionAll", "element", -1},
    {"com.tolvo.messages.ClanPointOfficialPosition", "element", -1},
    {"com.tolvo.messages.ClanPointOfficialInfo", "element", -1},
    {"com.tolvo.messages.QX8_ClanCabinetRequest", "request", 193},
    {"com.tolvo.messages.QX8_ClanCabinetResponse", "response", 357},
    {"com.tolvo.messages.CabinetMemberInfo", "element", -1},
    {"com.tolvo.messages.CabinetPlayerInfo", "element", -1},
    {"com.tolvo.messages.ClanOfficerResponse", "element", -1},
    {"com.tolvo.messages.ClanVoteListResponse", "response", 206},
    {"com.tolvo.messages.ClanRequest", "request", 92},
    {"com.tolvo.messages.ClanListResponse", "response", -1},
    {"com.tolvo.messages.ClanResponse", "response", -1},
    {"com.tolvo.messages.DungeonAllyResponse", "element", -1},
    {"com.tolvo.messages.ClanInviteListResponse", "response", -1},
    {"com.tolvo.messages.ClanInviteResponse", "element", -1},
    {"com.tolvo.messages.ClanNoticeListResponse", "element", -1},
    {"com.tolvo.messages.ClanNoticeResponse", "element", -1},
    {"com.tolvo.messages.ClanRankingRequest", "request", 93},
    {"com.tolvo.messages.ClanRankingListResponse", "response", -1},
    {"com.tolvo.messages.ClanRankingResponse", "element", -1},
    {"com.tolvo.messages.ClanRankingDetailResponse", "element", -1},
};

}  // namespace

TEST(ClanRecordsTest, EveryRecordIsRegisteredAndRoundTrips) { CheckRecordTable(kClanRecords); }

TEST(ClanRecordsTest, GapsAndForeignWireTypesAreSkipped) {
    using qx::thrift::Kind;
    CheckSkippedFields({
        {"com.tolvo.messages.ClanFightPointResponse", 4, Kind::I32},
        {"com.tolvo.messages.ClanFightPointResponse", 11, Kind::Byte},  // a bool sent as a byte
        {"com.tolvo.messages.ClanFightCopyInstance", 10, Kind::I32},
        {"com.tolvo.messages.DungeonAllyResponse", 2, Kind::String},
        {"com.tolvo.messages.ClanOfficerResponse", 5, Kind::String},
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
    EXPECT_EQ(ranking.ToString(), "ClanFightRanking(, Ranking_id: 3)");
    msg::ClanFightEventResponse event;
    event.set_EventId(4);
    EXPECT_EQ(event.ToString(), "ClanFightEventResponse(EventId: 4)");

    // A required field after an optional one prints at its place.
    msg::ClanRankingResponse row(1, 2);
    EXPECT_EQ(row.ToString(), "ClanRankingResponse(Clan_ranking_id: 1, Image: 2)");
    row.set_Name(std::string("n"));
    EXPECT_EQ(row.ToString(), "ClanRankingResponse(Clan_ranking_id: 1, Name: n, Image: 2)");
}
