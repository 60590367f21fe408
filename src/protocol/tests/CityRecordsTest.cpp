#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/AllyChatResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyAfkAllResponse.h"
#include "protocol/QX8_DungeonInfoRequest.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/tests/RecordFill.h"

namespace msg = com::tolvo::messages;
using namespace qx::protocol_test;

namespace {

const std::vector<RecordRow> kCityRecords = {
    {"QX8_DungeonRequest", "request", 158},
    {"QX8_DungeonInfoRequest", "request", 196},
    {"QX8_DungeonInfoResponse", "response", 354},
    {"QX8_DungeonAllResponse", "response", 319},
    {"QX8_DungeonResponse", "element", -1},
    {"QX8_DungeonBuildResponse", "element", -1},
    {"QX8_DungeonBuildBuffResponse", "element", -1},
    {"QX8_DungeonMapResponse", "element", -1},
    {"QX8_DungeonGeneralResponse", "element", -1},
    {"QX8_DungeonGeneralEliteResponse", "element", -1},
    {"QX8_DungeonPathResponse", "element", -1},
    {"QX8_DungeonGeneralClearResponse", "element", -1},
    {"QX8_DungeonGeneralClearResultResponse", "element", -1},
    {"QX8_DungeonAllyRequest", "request", 161},
    {"QX8_DungeonAllyAllResponse", "response", 322},
    {"QX8_DungeonAllyUserResponse", "element", -1},
    {"QX8_DungeonAllyQueryResponse", "element", -1},
    {"QX8_DungeonAllyMatchingResponse", "element", -1},
    {"QX8_DungeonAllyLogResponse", "element", -1},
    {"AllyChatResponse", "element", -1},
    {"QX8_DungeonAllyAfkRequest", "request", 174},
    {"QX8_DungeonAllyAfkAllResponse", "response", -1},
    {"QX8_DungeonAllyAfkResponse", "element", -1},
    {"QX8_DungeonAllyAfkUserResponse", "element", -1},
    {"QX8_DungeonAllyAfkLogResponse", "element", -1},
    {"QX8_DungeonAllyAfkMenuResponse", "element", -1},
    {"QX8_DungeonAllyAfkMenuUserResponse", "element", -1},
    {"QX8_BuildFunctionRequest", "request", 185},
    {"QX8_BuildFunctionResponse", "response", 349},
    {"QX8_BonfireBarbecueRequest", "request", 215},
    {"QX8_BonfireBarbecueResponse", "response", 380},
    {"AllyBonfireInfo", "element", -1},
    {"BarbecueTypeInfo", "element", -1},
    {"BarbecueRefreshInfo", "element", -1},
    {"QX8_AnnihilateRobberRequest", "request", 228},
    {"QX8_AnnihilateRobberResponse", "response", 393},
    {"QX8_ClanFightBarbariansRequest", "request", 222},
    {"QX8_ClanFightBarbariansResponse", "response", 386},
    {"QX8_ClanFightBarbariansInfo", "element", -1},
    {"QX8_HunsRequest", "request", 220},
    {"QX8_HunsResponse", "response", 480},
    {"QX8_PlayerEscortRequest", "request", 248},
    {"QX8_PlayerEscortResponse", "response", 415},
    {"QX8_PlayerEscortTroops", "element", -1},
    {"QX8_PlayerEscortGoods", "element", -1},
    {"QX8_EscortTroops", "element", -1},
    {"QX8_EscortWarReport", "element", -1},
    {"QX8_EscortTomb", "element", -1},
    {"QX8_TradeCaravanRequest", "request", 177},
    {"QX8_TradeCaravanListResponse", "response", 339},
    {"QX8_TradeCaravanResponse", "element", -1},
};

}  // namespace

TEST(CityRecordsTest, EveryRecordIsRegisteredAndRoundTrips) { CheckRecordTable(kCityRecords); }

// Ids that a record leaves free, and declared ids arriving with another wire type, are skipped.
TEST(CityRecordsTest, GapsAndForeignWireTypesAreSkipped) {
    using qx::thrift::Kind;
    CheckSkippedFields({
        {"QX8_DungeonResponse", 11, Kind::I32},
        {"QX8_DungeonGeneralResponse", 7, Kind::String},
        {"QX8_DungeonGeneralClearResultResponse", 2, Kind::String},
        {"QX8_DungeonGeneralClearResultResponse", 5, Kind::I32},
        {"QX8_DungeonAllyAfkResponse", 12, Kind::I64},
        {"QX8_DungeonAllyAfkUserResponse", 5, Kind::I32},
        {"AllyBonfireInfo", 5, Kind::I32},
        {"AllyChatResponse", 1, Kind::I32},
        {"QX8_EscortTroops", 7, Kind::String},
        {"QX8_TradeCaravanResponse", 13, Kind::Bool},
    });
}

// Field names on the wire are the properties with a lower-case first letter, except three.
TEST(CityRecordsTest, WireNamesKeepTheirCapitalsWhereTheProtocolDoes) {
    struct Case {
        const qx::thrift::RecordInfo& info;
        const char* property;
        const char* wire;
    };
    const Case cases[] = {
        {msg::QX8_DungeonResponse::Info(), "Prosperity", "Prosperity"},
        {msg::QX8_DungeonResponse::Info(), "Max_forces", "max_forces"},
        {msg::QX8_DungeonAllyAfkAllResponse::Info(), "AfkResponse", "AfkResponse"},
        {msg::QX8_DungeonAllyAfkAllResponse::Info(), "MenuResponse", "MenuResponse"},
        {msg::QX8_DungeonAllyAfkAllResponse::Info(), "Refresh_time", "refresh_time"},
    };
    for (const auto& c : cases) {
        const auto* field = c.info.FindProperty(c.property);
        ASSERT_NE(field, nullptr) << c.property;
        EXPECT_STREQ(field->wireName, c.wire);
    }
}

// Records whose first field is required put ", " before every field; the others start plainly.
TEST(CityRecordsTest, TextForms) {
    msg::AllyChatResponse chat(std::string("hello"), 5);
    EXPECT_EQ(chat.ToString(), "AllyChatResponse(Content: hello, User_id: 5)");

    msg::QX8_TradeCaravanRequest request(4);
    request.set_Dungeon_id(0);
    request.set_User_id(0);
    EXPECT_EQ(request.ToString(), "QX8_TradeCaravanRequest(ReqType: 4, Dungeon_id: 0, User_id: 0)");

    msg::QX8_TradeCaravanListResponse list(1);
    auto caravan = std::make_shared<msg::QX8_TradeCaravanResponse>();
    EXPECT_EQ(caravan->ToString(), "QX8_TradeCaravanResponse()");
    list.set_TradeCaravanResponse(caravan);
    caravan->set_Dungeon_id(3);
    caravan->set_State(1);
    EXPECT_EQ(list.ToString(),
              "QX8_TradeCaravanListResponse(RespType: 1, "
              "TradeCaravanResponse: QX8_TradeCaravanResponse(Dungeon_id: 3, State: 1))");
    list.set_TradeCaravanResponse(nullptr);
    EXPECT_EQ(list.ToString(), "QX8_TradeCaravanListResponse(RespType: 1)");

    msg::QX8_DungeonInfoRequest info(0);
    EXPECT_EQ(info.ToString(), "QX8_DungeonInfoRequest(ReqType: 0)");
}

TEST(CityRecordsTest, OptionalKindsAndIdsStillGoOnTheWireAsZero) {
    // The city request carries every id, 0 included, and the all-in-one answer may lack its kind.
    msg::QX8_DungeonRequest request;
    request.set_ReqType(0);
    request.set_Dungeon_id(12);
    request.set_Dungeon_map_id(0);
    request.set_Num(0);
    msg::QX8_DungeonRequest back;
    const std::string wire = qx::thrift::Serialize(request);
    qx::thrift::Deserialize(back, wire.data(), wire.size());
    EXPECT_TRUE(back.__isset.dungeon_map_id);
    EXPECT_TRUE(back.__isset.num);
    EXPECT_FALSE(back.__isset.build_id);

    const std::string empty = qx::thrift::Serialize(msg::QX8_DungeonAllResponse());
    EXPECT_EQ(empty, std::string(1, '\0'));  // the field stop alone
    msg::QX8_DungeonAllResponse answer;
    qx::thrift::Deserialize(answer, empty.data(), empty.size());
    EXPECT_EQ(answer.get_RespType(), 0);
    EXPECT_FALSE(answer.__isset.respType);
}
