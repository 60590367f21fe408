#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/AdvanceGroup.h"
#include "protocol/GeneralPlayerRanking.h"
#include "protocol/KingsFightLogResponse.h"
#include "protocol/NewCrossScoreRankResponse.h"
#include "protocol/QX8_CompareResponse.h"
#include "protocol/RacePlayerRanking.h"
#include "protocol/tests/CityClanTournamentWire.h"

namespace msg = com::tolvo::messages;
using namespace qx::protocol_test;

namespace {

const std::vector<RecordRow> kTournamentRecords = {
    {"com.tolvo.messages.KingsFightRequest", "request", 80},
    {"com.tolvo.messages.KingsFightResponse", "response", -1},
    {"com.tolvo.messages.AdvanceGroup", "element", -1},
    {"com.tolvo.messages.AdvanceAward", "element", -1},
    {"com.tolvo.messages.EnterPlayerInfo", "element", -1},
    {"com.tolvo.messages.KingsFightTableResponse", "element", -1},
    {"com.tolvo.messages.KingsFightLogResponse", "element", -1},
    {"com.tolvo.messages.KingsResponse", "element", -1},
    {"com.tolvo.messages.KingsMoBaiResponse", "element", -1},
    {"com.tolvo.messages.BetMsgResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightRequest", "request", 97},
    {"com.tolvo.messages.NewCrossServerKingsResponse", "response", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsHonorPlayerResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsTrophyResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsUserResponse", "element", -1},
    {"com.tolvo.messages.NewCrossBetMsgResponse", "element", -1},
    {"com.tolvo.messages.NewCrossFightResultConfirmResponse", "element", -1},
    {"com.tolvo.messages.NewCrossRefreshFoeResponse", "element", -1},
    {"com.tolvo.messages.NewCrossScoreRankResponse", "element", -1},
    {"com.tolvo.messages.NewCrossPlayerFightLogResponse", "element", -1},
    {"com.tolvo.messages.QX8_RaceRankingRequest", "request", 191},
    {"com.tolvo.messages.QX8_RaceRankingResponse", "response", -1},
    {"com.tolvo.messages.RaceRankingType", "element", -1},
    {"com.tolvo.messages.RacePlayerRanking", "element", -1},
    {"com.tolvo.messages.RaceRankingAttacthInfo", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightTableListResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightTableResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerFightKonckoutMatchResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightLogResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightWeedOutResponse", "element", -1},
    {"com.tolvo.messages.NewCrossServerKingsFightWeedOutResultResponse", "element", -1},
    {"com.tolvo.messages.NewCrossWeedOutPlayerResponse", "element", -1},
    {"com.tolvo.messages.NewCrossWeedOutScoreRankPlayerResponse", "element", -1},
    {"com.tolvo.messages.TopRequest", "request", 83},
    {"com.tolvo.messages.TopResponse", "response", -1},
    {"com.tolvo.messages.TopTypeResponse", "element", -1},
    {"com.tolvo.messages.TopPlayerResponse", "element", -1},
    {"com.tolvo.messages.TopWorshipResponse", "element", -1},
    {"com.tolvo.messages.QX8_CrossServiceFightRequest", "request", 210},
    {"com.tolvo.messages.QX8_CrossServiceFightResponse", "response", 374},
    {"com.tolvo.messages.PlayerRegister", "element", -1},
    {"com.tolvo.messages.ThisServerTopPlayer", "element", -1},
    {"com.tolvo.messages.PreliminaryRound", "element", -1},
    {"com.tolvo.messages.PlayerAgainstDate", "element", -1},
    {"com.tolvo.messages.FinalsInfo", "element", -1},
    {"com.tolvo.messages.PlayerBattleReport", "element", -1},
    {"com.tolvo.messages.PlayerBattleReportInfo", "element", -1},
    {"com.tolvo.messages.PlayerCrossServiceRanking", "element", -1},
    {"com.tolvo.messages.QX8_CompareRequest", "request", 187},
    {"com.tolvo.messages.QX8_CompareResponse", "response", -1},
    {"com.tolvo.messages.QX8_CrossServiceLadderRequest", "request", 218},
    {"com.tolvo.messages.QX8_CrossServiceLadderResponse", "response", -1},
    {"com.tolvo.messages.PlayerLadderInfo", "element", -1},
    {"com.tolvo.messages.LadderRanking", "element", -1},
    {"com.tolvo.messages.FightRecord", "element", -1},
    {"com.tolvo.messages.GeneralFormation", "element", -1},
    {"com.tolvo.messages.QX8_WorldDungeonPVPRequest", "request", 178},
    {"com.tolvo.messages.QX8_WorldDungeonPVPResponse", "response", 340},
    {"com.tolvo.messages.QX8_WorldDungeonPVPAwardResponse", "element", -1},
    {"com.tolvo.messages.QX8_WorldDungeonPVPLogResponse", "element", -1},
    {"com.tolvo.messages.PlayerRankingPVPResponse", "element", -1},
    {"com.tolvo.messages.QX8_LuoyangFightRequest", "request", 247},
    {"com.tolvo.messages.QX8_LuoyangResponse", "response", -1},
    {"com.tolvo.messages.LuoyangFightRanking", "element", -1},
    {"com.tolvo.messages.PointResponse", "element", -1},
    {"com.tolvo.messages.TroopsResponse", "element", -1},
    {"com.tolvo.messages.FightWayResponse", "element", -1},
    {"com.tolvo.messages.GeneralRankingType", "element", -1},
    {"com.tolvo.messages.GeneralPlayerRanking", "element", -1},
    {"com.tolvo.messages.GeneralRankingAttacthInfo", "element", -1},
};

}  // namespace

TEST(TournamentRecordsTest, EveryRecordIsRegisteredAndRoundTrips) {
    CheckRecordTable(kTournamentRecords);
}

TEST(TournamentRecordsTest, GapsAndForeignWireTypesAreSkipped) {
    using qx::thrift::Kind;
    CheckSkippedFields({
        {"com.tolvo.messages.EnterPlayerInfo", 8, Kind::I32},
        {"com.tolvo.messages.NewCrossServerKingsFightWeedOutResultResponse", 11, Kind::I64},
        {"com.tolvo.messages.KingsFightTableResponse", 9, Kind::Bool},
        {"com.tolvo.messages.QX8_WorldDungeonPVPResponse", 7, Kind::I32},
        {"com.tolvo.messages.QX8_LuoyangResponse", 16, Kind::I32},
        {"com.tolvo.messages.QX8_LuoyangResponse", 25, Kind::String},
        {"com.tolvo.messages.PointResponse", 10, Kind::I32},
        {"com.tolvo.messages.TroopsResponse", 20, Kind::I32},
        {"com.tolvo.messages.QX8_CrossServiceLadderResponse", 13, Kind::I32},
    });
}

TEST(TournamentRecordsTest, TextFormsNeverStartWithSeparator) {
    msg::AdvanceGroup group;
    group.set_GroupId(3);
    EXPECT_EQ(group.ToString(), "AdvanceGroup(GroupId: 3)");

    msg::KingsFightLogResponse log(std::string("a"), 1, std::string("b"), 2, std::string("c"), 0,
                                   9);
    EXPECT_EQ(log.ToString(),
              "KingsFightLogResponse(Fight_name: a, User_id: 1, User_name: b, Target_user_id: 2, "
              "Target_name: c, State: 0, Fight_id: 9)");

    msg::GeneralPlayerRanking row(3);
    EXPECT_EQ(row.ToString(), "GeneralPlayerRanking(Contrast: 3)");
    row.set_Ranking(2);
    EXPECT_EQ(row.ToString(), "GeneralPlayerRanking(Ranking: 2, Contrast: 3)");

    EXPECT_EQ(msg::RacePlayerRanking().ToString(), "RacePlayerRanking()");
}

TEST(TournamentRecordsTest, RequiredListsAndTheOptionalCompareKind) {
    msg::NewCrossScoreRankResponse ranking(
        std::make_shared<
            std::vector<std::shared_ptr<msg::NewCrossWeedOutScoreRankPlayerResponse>>>(),
        nullptr);
    try {
        qx::thrift::Serialize(ranking);
        ADD_FAILURE() << "a null required list was written";
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        EXPECT_STREQ(e.what(), "required field LogList not set");
    }

    // The comparison answer may lack its kind: it reads as 0 and is written back without it.
    const std::string empty(1, '\0');
    msg::QX8_CompareResponse answer;
    qx::thrift::Deserialize(answer, empty.data(), empty.size());
    EXPECT_EQ(answer.get_RespType(), 0);
    EXPECT_EQ(qx::thrift::Serialize(answer), empty);
}
