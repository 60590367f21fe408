/*
 * Checks the tournament message records as Thrift structs: that they are registered and survive a
 * round trip, skip fields they do not know, print only what is set, and enforce required fields on
 * writing. The broad checks are driven by tables of record names handed to the shared helpers of
 * RecordFill.h. The later tests build single records by hand, where the exact text or bytes
 * matter. What ties them together is the set state of a field, which is separate from its value.
 */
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
#include "protocol/tests/RecordFill.h"

namespace msg = com::tolvo::messages;
using namespace qx::protocol_test;

namespace {

// Records are listed by name as strings, so a misspelt one is not caught by the compiler, only
// when the test runs. The number is -1 for every element, but also for two responses,
// NewCrossServerKingsResponse and QX8_LuoyangResponse, so -1 alone does not tell the role. Each
// request has a number of its own.
const std::vector<RecordRow> kTournamentRecords = {
    {"KingsFightRequest", "request", 80},
    {"KingsFightResponse", "response", 416},
    {"AdvanceGroup", "element", -1},
    {"AdvanceAward", "element", -1},
    {"EnterPlayerInfo", "element", -1},
    {"KingsFightTableResponse", "element", -1},
    {"KingsFightLogResponse", "element", -1},
    {"KingsResponse", "element", -1},
    {"KingsMoBaiResponse", "element", -1},
    {"BetMsgResponse", "element", -1},
    {"NewCrossServerKingsFightRequest", "request", 97},
    {"NewCrossServerKingsResponse", "response", -1},
    {"NewCrossServerKingsFightResponse", "element", -1},
    {"NewCrossServerKingsHonorPlayerResponse", "element", -1},
    {"NewCrossServerKingsTrophyResponse", "element", -1},
    {"NewCrossServerKingsUserResponse", "element", -1},
    {"NewCrossBetMsgResponse", "element", -1},
    {"NewCrossFightResultConfirmResponse", "element", -1},
    {"NewCrossRefreshFoeResponse", "element", -1},
    {"NewCrossScoreRankResponse", "element", -1},
    {"NewCrossPlayerFightLogResponse", "element", -1},
    {"QX8_RaceRankingRequest", "request", 191},
    {"QX8_RaceRankingResponse", "response", 550},
    {"RaceRankingType", "element", -1},
    {"RacePlayerRanking", "element", -1},
    {"RaceRankingAttacthInfo", "element", -1},
    {"NewCrossServerKingsFightTableListResponse", "element", -1},
    {"NewCrossServerKingsFightTableResponse", "element", -1},
    {"NewCrossServerFightKonckoutMatchResponse", "element", -1},
    {"NewCrossServerKingsFightLogResponse", "element", -1},
    {"NewCrossServerKingsFightWeedOutResponse", "element", -1},
    {"NewCrossServerKingsFightWeedOutResultResponse", "element", -1},
    {"NewCrossWeedOutPlayerResponse", "element", -1},
    {"NewCrossWeedOutScoreRankPlayerResponse", "element", -1},
    {"TopRequest", "request", 83},
    {"TopResponse", "response", 381},
    {"TopTypeResponse", "element", -1},
    {"TopPlayerResponse", "element", -1},
    {"TopWorshipResponse", "element", -1},
    {"QX8_CrossServiceFightRequest", "request", 210},
    {"QX8_CrossServiceFightResponse", "response", 374},
    {"PlayerRegister", "element", -1},
    {"ThisServerTopPlayer", "element", -1},
    {"PreliminaryRound", "element", -1},
    {"PlayerAgainstDate", "element", -1},
    {"FinalsInfo", "element", -1},
    {"PlayerBattleReport", "element", -1},
    {"PlayerBattleReportInfo", "element", -1},
    {"PlayerCrossServiceRanking", "element", -1},
    {"QX8_CompareRequest", "request", 187},
    {"QX8_CompareResponse", "response", 568},
    {"QX8_CrossServiceLadderRequest", "request", 218},
    {"QX8_CrossServiceLadderResponse", "response", 552},
    {"PlayerLadderInfo", "element", -1},
    {"LadderRanking", "element", -1},
    {"FightRecord", "element", -1},
    {"GeneralFormation", "element", -1},
    {"QX8_WorldDungeonPVPRequest", "request", 178},
    {"QX8_WorldDungeonPVPResponse", "response", 340},
    {"QX8_WorldDungeonPVPAwardResponse", "element", -1},
    {"QX8_WorldDungeonPVPLogResponse", "element", -1},
    {"PlayerRankingPVPResponse", "element", -1},
    {"QX8_LuoyangFightRequest", "request", 247},
    {"QX8_LuoyangResponse", "response", -1},
    {"LuoyangFightRanking", "element", -1},
    {"PointResponse", "element", -1},
    {"TroopsResponse", "element", -1},
    {"FightWayResponse", "element", -1},
    {"GeneralRankingType", "element", -1},
    {"GeneralPlayerRanking", "element", -1},
    {"GeneralRankingAttacthInfo", "element", -1},
};

}  // namespace

TEST(TournamentRecordsTest, EveryRecordIsRegisteredAndRoundTrips) {
    // A record gets this coverage by having a row in the table; no test code has to change for it.
    CheckRecordTable(kTournamentRecords);
}

TEST(TournamentRecordsTest, GapsAndForeignWireTypesAreSkipped) {
    using qx::thrift::Kind;
    // Each row gives a record, a field number and a wire kind. A Thrift reader has to step over
    // such a value by its wire type, because the type alone tells how many bytes to pass. A wrong
    // length would make it read the following fields from the wrong position. QX8_LuoyangResponse
    // appears twice, with two different field numbers and kinds.
    CheckSkippedFields({
        {"EnterPlayerInfo", 8, Kind::I32},
        {"NewCrossServerKingsFightWeedOutResultResponse", 11, Kind::I64},
        {"KingsFightTableResponse", 9, Kind::Bool},
        {"QX8_WorldDungeonPVPResponse", 7, Kind::I32},
        {"QX8_LuoyangResponse", 16, Kind::I32},
        {"QX8_LuoyangResponse", 25, Kind::String},
        {"PointResponse", 10, Kind::I32},
        {"TroopsResponse", 20, Kind::I32},
        {"QX8_CrossServiceLadderResponse", 13, Kind::I32},
    });
}

TEST(TournamentRecordsTest, TextFormsNeverStartWithSeparator) {
    // With a single field set, the text must begin with that field directly after the parenthesis,
    // with no ", " left over from unset fields.
    msg::AdvanceGroup group;
    group.set_GroupId(3);
    EXPECT_EQ(group.ToString(), "AdvanceGroup(GroupId: 3)");

    // The constructor marks its arguments as set, so State is printed although its value is 0.
    // Printing depends on whether a field was set, not on whether it differs from the default.
    msg::KingsFightLogResponse log(std::string("a"), 1, std::string("b"), 2, std::string("c"), 0,
                                   9);
    EXPECT_EQ(log.ToString(),
              "KingsFightLogResponse(Fight_name: a, User_id: 1, User_name: b, Target_user_id: 2, "
              "Target_name: c, State: 0, Fight_id: 9)");

    // The constructor argument is Contrast, the last field printed here. Ranking is set afterwards
    // and still comes first, so the order is fixed by the record and not by the order of the
    // setter calls. Contrast gains its separator only once something precedes it.
    msg::GeneralPlayerRanking row(3);
    EXPECT_EQ(row.ToString(), "GeneralPlayerRanking(Contrast: 3)");
    row.set_Ranking(2);
    EXPECT_EQ(row.ToString(), "GeneralPlayerRanking(Ranking: 2, Contrast: 3)");

    EXPECT_EQ(msg::RacePlayerRanking().ToString(), "RacePlayerRanking()");
}

TEST(TournamentRecordsTest, RequiredListsAndTheOptionalCompareKind) {
    // The first list is empty but present, the second is a null pointer. Null counts as not set
    // and stops the write with an error naming LogList, while an empty list is a valid value.
    // Callers with nothing to send must therefore pass an empty list.
    msg::NewCrossScoreRankResponse ranking(
        std::make_shared<
            std::vector<std::shared_ptr<msg::NewCrossWeedOutScoreRankPlayerResponse>>>(),
        nullptr);
    EXPECT_EQ(WriteFailure(ranking), "required field LogList not set");

    // The comparison answer may lack its kind: it reads as 0 and is written back without it.
    const std::string empty(1, '\0');
    msg::QX8_CompareResponse answer;
    // The single zero byte is Thrift's stop marker, so this is a complete record with no fields in
    // it. Reading it must succeed, which shows that no field of this answer is required on input.
    qx::thrift::Deserialize(answer, empty.data(), empty.size());
    EXPECT_EQ(answer.get_RespType(), 0);
    // Neither reading the record nor calling the getter may mark the kind as set. If it did, a
    // field header and a value would be written before the stop byte and the bytes would differ.
    EXPECT_EQ(qx::thrift::Serialize(answer), empty);
}
