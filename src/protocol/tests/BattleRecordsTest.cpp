// Battle and campaign records: registration, the codec over every class, and the departures of
// these records from the common record shape.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/AttackTarget.h"
#include "protocol/BossFightRankingResponse.h"
#include "protocol/BossFightResponse.h"
#include "protocol/ChildFightAgainst.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FamousGeneralResponse.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "protocol/ListPlayerBossFightResponse.h"
#include "protocol/ProtocolRegistry.h"
#include "protocol/QX8_ChimenResponse.h"
#include "protocol/QX8_DungeonTrialsListResponse.h"
#include "protocol/QX8_MedalResponse.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "protocol/RpgFightResponse.h"
#include "protocol/tests/BattleGeneralWire.h"
#include "protocol/tests/RecordFill.h"
#include "thrift/Protocol.h"

namespace {

using namespace com::tolvo::messages;
using qx::protocol_test::ReadAs;
using qx::protocol_test::ReadFailure;
using qx::protocol_test::Wire;
using qx::thrift::Deserialize;
using qx::thrift::Serialize;
using qx::thrift::TProtocolException;
using qx::thrift::TType;

using qx::protocol_test::RecordRow;

// Each row holds the class name, its role and its message type. Elements carry -1, but so do the
// responses WorldBossFightResponse and ListPlayerBossFightResponse, so -1 alone does not mark an
// element. The table drives both the registration and the round-trip test, so a class without a
// row gets neither.
const std::vector<RecordRow> kBattleRecords = {
    {"FightActionResponse", "element", -1},
    {"AttackTarget", "element", -1},
    {"FightFriendDataResponse", "element", -1},
    {"QX8_UrlResponse", "response", 387},
    {"QX8_FormationRequset", "request", 204},
    {"QX8_FormationAllResponse", "response", 368},
    {"QX9_MapLevelNode", "element", -1},
    {"QX9_MapLevelBackground", "element", -1},
    {"QX9_MapLevelItem", "element", -1},
    {"QX9_MapLevelAttachData", "element", -1},
    {"QX8_DungeonTrialsRequest", "request", 170},
    {"QX8_DungeonTrialsListResponse", "response", 492},
    {"QX8_DungeonTrialsResponse", "element", -1},
    {"QX8_DungeonTrialsGeneralResponse", "element", -1},
    {"QX8_DungeonTrialsMonsterResponse", "element", -1},
    {"QX8_DungeonEliteTrialRequest", "request", 217},
    {"QX8_DungeonEliteTrialResponse", "response", 494},
    {"DungeonEliteGroup", "element", -1},
    {"EliteTrialInfo", "element", -1},
    {"QX8_ExpeditionRequset", "request", 202},
    {"QX8_ExpeditionAllReponse", "response", 495},
    {"QX8_ExpeditionDungeonPassItem", "element", -1},
    {"FamousGeneralRequest", "request", 165},
    {"FamousGeneralResponse", "response", 326},
    {"FamousGeneral", "element", -1},
    {"QX8_AwardBoxRensponse", "element", -1},
    {"QX8_ChimenRequest", "request", 212},
    {"QX8_ChimenResponse", "response", 497},
    {"ChimenInfo", "element", -1},
    {"ChimenCheckpointInfo", "element", -1},
    {"QX8_MedalResponse", "response", 498},
    {"QX8_BiographiesEventRequest", "request", 182},
    {"QX8_BiographiesEventResponse", "response", 500},
    {"BiographiesEvent", "element", -1},
    {"BossFightMenuResponse", "element", -1},
    {"BossFightMenuInspireResponse", "element", -1},
    {"BossFightResponse", "element", -1},
    {"BossFightRankingResponse", "element", -1},
    {"BossFightTheEndResponse", "element", -1},
    {"BossFightAwardResponse", "element", -1},
    {"BossInfoResponse", "element", -1},
    {"QX8_HuarongRoadRequest", "request", 200},
    {"QX8_HuarongRoadAllResponse", "response", 491},
    {"QX8_HuarongRoad", "element", -1},
    {"Ally_Invite", "element", -1},
    {"ChildFamousGeneral", "element", -1},
    {"ChildFightAgainst", "element", -1},
    {"RpgFightResponse", "response", 231},
    {"RpgDungeonRequest", "request", 98},
    {"FightPlayerData", "element", -1},
    {"FightRoleData", "element", -1},
    {"GeneralFightCount", "element", -1},
    {"FightAgainst", "element", -1},
    {"HarmTargetResponse", "element", -1},
    {"SkillData", "element", -1},
    {"UseSkill", "element", -1},
    {"Strategy", "element", -1},
    {"PlayerFightScoreResponse", "element", -1},
    {"PlayerFightRerunRequest", "request", 23},
    {"NewPlayerEmbattleRequest", "request", 110},
    {"NewPlayerEmbattleResponse", "response", 251},
    {"NewPlayerEmbattleSequenceResponse", "element", -1},
    {"Formation", "element", -1},
    {"GeneralOneVsOneRequest", "request", 169},
    {"GeneralOneVsOneResponse", "response", 493},
    {"HeapAward", "element", -1},
    {"HuntingMonster", "element", -1},
    {"OutputData", "element", -1},
    {"RobberInfo", "element", -1},
    {"MagicCaveRequest", "request", 173},
    {"MagicCaveResponse", "response", 490},
    {"MagicCaveLayer", "element", -1},
    {"MagicCaveGeneral", "element", -1},
    {"MagicCaveQuest", "element", -1},
    {"MagicCaveRanking", "element", -1},
    {"WorldBossFightRequest", "request", 46},
    {"WorldBossFightResponse", "response", -1},
    {"WorldBossMenuResponse", "element", -1},
    {"PlayerBossFightResponse", "element", -1},
    {"PlayerBossFightHarmResponse", "element", -1},
    {"ListPlayerBossFightResponse", "response", -1},
    {"QX8_MedalRequest", "request", 230},
};

TEST(BattleRecords, EveryClassIsRegisteredWithItsRoleAndType) {
    qx::protocol_test::CheckRegistered(kBattleRecords);
}

// Every field of every class set, read through the codec and written back: the bytes must come
// out as they went in, and a deep copy must write the same bytes.
TEST(BattleRecords, EveryClassRoundTripsWithEveryFieldSet) {
    qx::protocol_test::CheckRoundTrips(kBattleRecords);
    qx::protocol_test::CheckRequiredFieldsNamed(kBattleRecords);
}

// Puts a stray field between two known ones, once for each pairing of three ids and three wire
// types. The reader has to step over the value by its wire type alone, since the record has no use
// for these ids.
TEST(BattleRecords, FightActionSkipsTheUnusedIdsWhateverTheirWireType) {
    const std::vector<std::function<void(qx::thrift::TProtocol&)>> values = {
        [](auto& p) { p.writeI32(9); },
        [](auto& p) { p.writeString("x"); },
        [](auto& p) {
            // The header count must match the elements that follow, because a reader skipping the
            // list relies on it to find the next field.
            p.writeListBegin(TType::T_I64, 1);
            p.writeI64(1);
            p.writeListEnd();
        },
    };
    // Runs parallel to values: entry i must name the type that values[i] writes. Out of step, the
    // skip would consume the wrong number of bytes and field 14 would be misread.
    const std::vector<TType> types = {TType::T_I32, TType::T_STRING, TType::T_LIST};
    // Holds the same record without the stray field. Equal bytes after a rewrite show that the
    // stray value was dropped and that field 14, which follows it, was still read correctly.
    const std::string expected = Wire().Byte(1, 4).I32(14, 2).Done();
    for (int16_t id : {7, 8, 9}) {
        for (std::size_t i = 0; i < types.size(); ++i) {
            auto action = ReadAs<FightActionResponse>(
                Wire().Byte(1, 4).Field(id, types[i], values[i]).I32(14, 2).Done());
            EXPECT_EQ(action->get_OpType(), 4);
            EXPECT_TRUE(action->__isset.action_id);
            EXPECT_EQ(Serialize(*action), expected) << "id " << id;
        }
    }
    // The constructor argument alone puts just field 1 on the wire, so no optional field counts as
    // set in a new action.
    EXPECT_EQ(Serialize(FightActionResponse(4)), Wire().Byte(1, 4).Done());
}

TEST(BattleRecords, RequiredFieldsFailByTheirPropertyNames) {
    // Field 14 is present but the required field 1 is not. The message uses the property name
    // OpType, so a rename there changes the text that callers see.
    EXPECT_EQ(ReadFailure<FightActionResponse>(Wire().I32(14, 1).Done()),
              "required field OpType not set");
    EXPECT_EQ(ReadFailure<FightFriendDataResponse>(Wire().Str(2, "a").Done()),
              "required field Role_instance_id not set");
    // The jungle-trial answer's case is an i32: a byte in field 1 is skipped, so it is missing.
    EXPECT_EQ(ReadFailure<QX8_DungeonTrialsListResponse>(Wire().Byte(1, 0).Done()),
              "required field RespType not set");
    // The same field id sent as an i32 is accepted, which shows that the failure above came from
    // the wire type and not from the id.
    EXPECT_EQ(ReadAs<QX8_DungeonTrialsListResponse>(Wire().I32(1, 2).Done())->get_RespType(), 2);
    // The famous-general answer does not require its echo; its general skips ids 5 and 6.
    EXPECT_EQ(ReadFailure<FamousGeneralResponse>(Wire().I32(3, 5).Done()), "");
    auto general = ReadAs<FamousGeneral>(
        Wire().I32(1, 9).Str(2, "n").Str(3, "d").I32(4, 1).I32(5, 7).Str(6, "x").Done());
    EXPECT_EQ(Serialize(*general), Wire().I32(1, 9).Str(2, "n").Str(3, "d").I32(4, 1).Done());

    // Nothing has been filled in, yet the write complains about the null Role_name and not about
    // Role_instance_id, which the read above insisted on. Reading checks which fields arrived,
    // while this write fails over a null reference.
    FightFriendDataResponse unit;
    try {
        Serialize(unit);
        // Reached only if the write did not throw. Without it the test would pass silently,
        // because the message check sits in the catch block.
        ADD_FAILURE() << "a null Role_name must not be written";
    } catch (const TProtocolException& e) {
        EXPECT_STREQ(e.what(), "required field Role_name not set");
    }
    ListPlayerBossFightResponse players;
    EXPECT_THROW(Serialize(players), TProtocolException);
}

TEST(BattleRecords, BossFightNumbersKeepTheirWireTypes) {
    // number_of_people is an i16 in the fight state; an i32 there is skipped.
    auto fight = ReadAs<BossFightResponse>(Wire().I32(1, 300).I32(4, 5).Done());
    EXPECT_FALSE(fight->__isset.number_of_people);
    // 300 does not fit one byte, so getting it back whole shows that both bytes of the i16 were
    // read.
    EXPECT_EQ(ReadAs<BossFightResponse>(Wire().I16(1, 300).Done())->get_Number_of_people(), 300);

    BossFightRankingResponse row(3, std::string("n"));
    row.set_Harm_percent(12.345);
    auto back = ReadAs<BossFightRankingResponse>(Serialize(row));
    // Exact comparison is right here, since a double crosses the wire with all its bits. A detour
    // through float would change 12.345 and fail.
    EXPECT_EQ(back->get_Harm_percent(), 12.345);
    EXPECT_TRUE(back->__isset.harm_percent);
}

// Levels is a list of pairs and not a real map, because its keys are records. This test guards
// against merging keys that merely look alike.
TEST(BattleRecords, MapLevelPagesKeyedByRecordKeepEveryPair) {
    auto page = [](int8_t index) {
        auto background = std::make_shared<QX9_MapLevelBackground>();
        background->set_BgIndex(index);
        background->set_ImgID(7);
        return background;
    };
    // Returns a list with a single item, whose id later tells which pair it came from.
    auto points = [](int32_t id) {
        auto item = std::make_shared<QX9_MapLevelItem>();
        item->set_Id(id);
        return std::make_shared<std::vector<std::shared_ptr<QX9_MapLevelItem>>>(1, item);
    };
    // Both keys hold index 1 and image 7, so a container comparing keys by content would keep one
    // pair. Ids 10 and 11 show that both survive, in the order given.
    QX9_MapLevelNode node;
    node.set_Levels(
        std::make_shared<std::vector<
            std::pair<std::shared_ptr<QX9_MapLevelBackground>,
                      std::shared_ptr<std::vector<std::shared_ptr<QX9_MapLevelItem>>>>>>(
            std::vector<std::pair<std::shared_ptr<QX9_MapLevelBackground>,
                                  std::shared_ptr<std::vector<std::shared_ptr<QX9_MapLevelItem>>>>>{
                {page(1), points(10)}, {page(1), points(11)}}));
    const std::string bytes = Serialize(node);
    auto back = ReadAs<QX9_MapLevelNode>(bytes);
    ASSERT_EQ(back->get_Levels()->size(), 2u);
    EXPECT_EQ((*back->get_Levels())[0].second->at(0)->get_Id(), 10);
    EXPECT_EQ((*back->get_Levels())[1].second->at(0)->get_Id(), 11);
    EXPECT_EQ(Serialize(*back), bytes);
}

TEST(BattleRecords, RepeatedMapKeyKeepsItsFirstPlaceAndLastValue) {
    auto bytes = Wire()
                     .Byte(1, 1)
                     .Field(32, TType::T_MAP,
                            [](auto& p) {
                                // The count is of pairs written, not of distinct keys: 5 to 1, 6
                                // to 2, then 5 to 3.
                                p.writeMapBegin(TType::T_I32, TType::T_I32, 3);
                                p.writeI32(5);
                                p.writeI32(1);
                                p.writeI32(6);
                                p.writeI32(2);
                                p.writeI32(5);
                                p.writeI32(3);
                                p.writeMapEnd();
                            })
                     .Done();
    auto action = ReadAs<FightActionResponse>(bytes);
    const auto& moves = *action->get_MoveToCell();
    // The second 5 overwrites the value 1 with 3 but does not move the key behind 6, so two
    // entries remain and 5 still comes first.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves.begin()->first, 5);
    EXPECT_EQ(moves.begin()->second, 3);
}

TEST(BattleRecords, MedalRecordsDifferFromTheAnecdoteTwinsOnlyInName) {
    QX8_ChimenResponse chimen(4);
    chimen.set_SweepNum(2);
    QX8_MedalResponse medal(4);
    medal.set_SweepNum(2);
    // The two classes give identical bytes for equal values, so the bytes alone cannot tell a
    // reader which class was meant. Only the text form names it.
    EXPECT_EQ(Serialize(chimen), Serialize(medal));
    EXPECT_EQ(chimen.ToString(), "QX8_ChimenResponse(RespType: 4, SweepNum: 2)");
    EXPECT_EQ(medal.ToString(), "QX8_MedalResponse(RespType: 4, SweepNum: 2)");
}

TEST(BattleRecords, TextFormLeadsWithASeparatorOnlyAfterARequiredFirstField) {
    EXPECT_EQ(ChildFightAgainst(7, 3, 1).ToString(),
              "ChildFightAgainst(General_id: 7, Parent_general_id: 3, State: 1)");
    QX9_MapLevelItem item;
    item.set_Id(4);
    item.set_X(2);
    // Fields that were never set are left out of the text, and the first one shown has no comma
    // before it.
    EXPECT_EQ(item.ToString(), "QX9_MapLevelItem(Id: 4, X: 2)");
}

// Nested data hangs on shared pointers, so copying the pointers would leave source and copy
// editing the same objects. The test changes the copy at each level and then looks at the source.
TEST(BattleRecords, DeepCopiesShareNothingWithTheirSource) {
    auto harm = std::make_shared<HarmTargetResponse>(12);
    harm->set_DamageHp_long(-500);
    AttackTarget target(12);
    target.set_HarmTargetList(
        std::make_shared<std::vector<std::shared_ptr<HarmTargetResponse>>>(1, harm));
    auto copy = target.DeepCopy();
    EXPECT_EQ(Serialize(*copy), Serialize(target));
    // The set flags travel with the copy as they were, both the raised one and the lowered one.
    // Otherwise the copy could write different fields.
    EXPECT_TRUE(copy->__isset.harmTargetList);
    EXPECT_FALSE(copy->__isset.attackerEffect);
    // Two separate levels are tested: this edit would reach the source if the elements were
    // shared, and the push below would if the list were shared.
    copy->get_HarmTargetList()->at(0)->set_DamageHp_long(-1);
    copy->get_HarmTargetList()->push_back(std::make_shared<HarmTargetResponse>(13));
    EXPECT_EQ(harm->get_DamageHp_long(), -500);
    EXPECT_EQ(target.get_HarmTargetList()->size(), 1u);

    // A map of lists has the same two levels. A shared inner list would grow to 2 lines with the
    // added one, and a shared map would grow to 2 languages.
    FightActionResponse action(1);
    auto logs =
        std::make_shared<qx::OrderedMap<std::string, std::shared_ptr<std::vector<std::string>>>>();
    (*logs)["en"] = std::make_shared<std::vector<std::string>>(1, "hit");
    action.set_Fight_log_map(logs);
    auto actionCopy = action.DeepCopy();
    (*actionCopy->get_Fight_log_map())["en"]->push_back("miss");
    (*actionCopy->get_Fight_log_map())["fr"] = nullptr;
    EXPECT_EQ(logs->size(), 1u);
    EXPECT_EQ((*logs)["en"]->size(), 1u);
}

// A collection assigned null is treated as absent: the bytes hold only field 1 and the text names
// only RespType. Code that writes these records must therefore test the pointer before walking the
// list.
TEST(BattleRecords, FlaggedNullCollectionsAreLeftOut) {
    RpgFightResponse fight(0);
    fight.set_FightActionList(nullptr);
    fight.set_AttackerFriend(nullptr);
    EXPECT_EQ(Serialize(fight), Wire().Byte(1, 0).Done());
    EXPECT_EQ(fight.ToString(), "RpgFightResponse(RespType: 0)");
}

}  // namespace
