// General and heir records: registration, the codec over every class, and the departures of
// these records from the common record shape.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/GeneralStarResponse.h"
#include "protocol/GenralMedalSkill.h"
#include "protocol/ProtocolRegistry.h"
#include "protocol/QX8_AdvPropertyResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralAdvanceTupoResponse.h"
#include "protocol/QX8_GeneralAwakenRequest.h"
#include "protocol/QX8_GeneralCategoryRequest.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GenralMedalResponse.h"
#include "protocol/UpdateGeneralAttributeListResponse.h"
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

// One row per class: its name, its role and its message number. Records with the role element have
// -1, while requests and responses have a number of their own, so a request and its answer differ
// (231 and 396 for the first pair). The names are plain strings that the compiler cannot check,
// and their spelling must match the class exactly, including forms such as Genral. A class without
// a row is left out of the table-driven tests below.
const std::vector<RecordRow> kGeneralRecords = {
    {"QX8_FamilyRequest", "request", 231},
    {"QX8_FamilyResponse", "response", 396},
    {"BelleData", "element", -1},
    {"BelleEvent", "element", -1},
    {"QX8_ChildrenRequest", "request", 232},
    {"QX8_ChildrenResponse", "response", 397},
    {"QX8_ChildrenSuitRequest", "request", 239},
    {"QX8_ChildrenSuitResponse", "response", 405},
    {"QX8_ChildrenBanditRequest", "request", 233},
    {"QX8_ChildrenBanditResponse", "response", 580},
    {"QX8_ChildrenSuitBattleRequest", "request", 240},
    {"QX8_ChildrenSuitBattleResponse", "response", 586},
    {"QX8_GeneralAdvanceRequest", "request", 152},
    {"QX8_GeneralAdvanceAllResponse", "response", 313},
    {"QX8_GeneralAdvanceInfoResponse", "element", -1},
    {"QX8_GeneralAdvanceTupoResponse", "element", -1},
    {"QX8_GeneralAdvanceTupoSpecialResponse", "element", -1},
    {"QX8_GeneralAwakenRequest", "request", 188},
    {"QX8_GeneralAwakenResponse", "response", 352},
    {"QX8_GeneralCategoryRequest", "request", 156},
    {"QX8_GeneralCategoryAllResponse", "response", 317},
    {"QX8_GeneralCategoryResponse", "element", -1},
    {"QX8_GeneralCategoryEffectInfoResponse", "element", -1},
    {"QX8_GeneralCategoryEffectResponse", "element", -1},
    {"QX8_GeneralCategoryChangeResponse", "element", -1},
    {"QX8_AdvPropertyResponse", "element", -1},
    {"QX8_GeneralResponse", "response", 309},
    {"QX8_GeneralListResponse", "response", 305},
    {"QX8_GeneralFetterRequest", "request", 153},
    {"QX8_GeneralFetterAllResponse", "response", 314},
    {"QX8_GeneralFetterResponse", "element", -1},
    {"QX8_GeneralGrowthLineRequest", "request", 229},
    {"QX8_GeneralHexagramRequest", "request", 211},
    {"QX8_GeneralHexagramResponse", "response", 375},
    {"QX8_GeneralLotteryRequest", "request", 172},
    {"QX8_GeneralLotteryAllResponse", "response", 334},
    {"QX8_GeneralLotteryResponse", "element", -1},
    {"QX8_GeneralMasteryRequest", "request", 241},
    {"QX8_GeneralMasteryResponse", "response", 407},
    {"QX8_GeneralOfficialRequest", "request", 151},
    {"QX8_GeneralOfficialAllResponse", "response", 312},
    {"QX8_GeneralOfficialResponse", "element", -1},
    {"QX8_GeneralSkillResponse", "element", -1},
    {"QX8_GeneralSkillRequest", "request", 150},
    {"QX8_GeneralSkillAllResponse", "response", 311},
    {"QX8_GeneralRankingRequest", "request", 246},
    {"QX8_GeneralRankingResponse", "response", 382},
    {"QX8_GeneralSoulRequest", "request", 154},
    {"QX8_GeneralSoulAllResponse", "response", 315},
    {"QX8_GeneralSoulResponse", "element", -1},
    {"QX8_GeneralSoulSkillResponse", "element", -1},
    {"QX8_GeneralSwapRequest", "request", 216},
    {"QX8_GeneralSwapResponse", "response", 378},
    {"QX8_GeneralVisitRequest", "request", 160},
    {"QX8_GeneralVisitAllResponse", "response", 321},
    {"QX8_GeneralVisitResponse", "element", -1},
    {"QX8_GenralMedalRequest", "request", 219},
    {"QX8_GenralMedalResponse", "response", 383},
    {"GenralMedalSkill", "element", -1},
    {"GeneralStarResponse", "element", -1},
    {"GeneralSwapInfo", "element", -1},
    {"GenralAwardGroup", "element", -1},
    {"GenralAwardInfo", "element", -1},
    {"QX8_GrowthLineResponse", "response", 394},
    {"GrowthLineResponse", "element", -1},
    {"QX8_NewGeneralSkillResponse", "element", -1},
    {"GeneralMasterySkill", "element", -1},
    {"HexagramInfo", "element", -1},
    {"HexagramAttributesAll", "element", -1},
    {"ChildrenAdvanceInfo", "element", -1},
    {"ChildrenCultureInfo", "element", -1},
    {"StudySkill", "element", -1},
    {"ChildrenData", "element", -1},
    {"ChildrenInfo", "element", -1},
    {"Teacher", "element", -1},
    {"ChildrenSuitInfo", "element", -1},
    {"ChildrenSuitAttributesAll", "element", -1},
    {"ChildrenSuitMap", "element", -1},
    {"ChildrenSuitBattle", "element", -1},
    {"ChildrenKillBandit", "element", -1},
    {"ChildrenTask", "element", -1},
    {"FamilyChallengeResponse", "element", -1},
    {"EventAward", "element", -1},
    {"UpdateBelleResource", "element", -1},
    {"PlayerWeaponRequest", "request", 106},
    {"PlayerWeaponResponse", "response", 245},
    {"PlayerWeaponBagResponse", "element", -1},
    {"PlayerGeneralWeaponBagResponse", "element", -1},
    {"DeletePlayerGeneralWeaponBagResponse", "element", -1},
    {"WeaponBagResponse", "element", -1},
    {"WeaponDetailResponse", "element", -1},
    {"UpdateGeneralAttributeResponse", "response", 41},
    {"UpdateGeneralAttributeListResponse", "response", 102},
    {"UpdateGeneralPropertyResponse", "response", 108},
    {"UpdateGeneralPropertyListResponse", "response", 109},
    {"CompareGeneralMsg", "element", -1},
    {"CompareMsg", "element", -1},
    {"GeneralArtifactGroup", "element", -1},
    {"GeneralArtifactInfo", "element", -1},
    {"RenownInfo", "element", -1},
    {"SoulFullView", "element", -1},
    {"SpecialAttribute", "element", -1},
    {"NewGeneralRequest", "request", 107},
};

TEST(GeneralRecords, EveryClassIsRegisteredWithItsRoleAndType) {
    qx::protocol_test::CheckRegistered(kGeneralRecords);
}

// Every field of every class set, read through the codec and written back: the bytes must come
// out as they went in, and a deep copy must write the same bytes.
TEST(GeneralRecords, EveryClassRoundTripsWithEveryFieldSet) {
    qx::protocol_test::CheckRoundTrips(kGeneralRecords);
    // The round trip sets every field and so cannot show what happens when one is absent. This
    // second pass over the same table covers the required fields.
    qx::protocol_test::CheckRequiredFieldsNamed(kGeneralRecords);
}

// The two records use the same field ids 7 to 9 with different types, so bytes meant for one do
// not read as the other. Each failing case sends field 7 in the type that the other record uses,
// and the error names AddHp because it is the first required field left without a value.
TEST(GeneralRecords, AdvanceBonusesAreDoublesAndTheBreakthroughOnesI32) {
    // An i32 where the advance record declares a double is skipped, and the required field then
    // counts as missing, in field order.
    EXPECT_EQ(ReadFailure<QX8_GeneralAdvanceInfoResponse>(
                  Wire().I32(2, 3).I32(7, 10).Dbl(8, 1.5).Dbl(9, 2.5).Done()),
              "required field AddHp not set");
    auto advance = ReadAs<QX8_GeneralAdvanceInfoResponse>(
        Wire().I32(2, 3).Dbl(7, 0.125).Dbl(8, 1.5).Dbl(9, 2.5).Done());
    // 0.125 has an exact binary form and passes through the codec as a double without arithmetic,
    // so a plain equality check is sound.
    EXPECT_EQ(advance->get_AddHp(), 0.125);
    EXPECT_EQ(ReadFailure<QX8_GeneralAdvanceTupoResponse>(
                  Wire().I32(2, 3).Dbl(7, 1.0).I32(8, 1).I32(9, 2).Done()),
              "required field AddHp not set");
    // With nothing sent, the error names the required field with the lowest id, here field 2, and
    // not a list of all the missing ones.
    EXPECT_EQ(ReadFailure<QX8_GeneralAdvanceInfoResponse>(Wire().Done()),
              "required field Advance_level not set");
}

TEST(GeneralRecords, RequiredFieldsAndTheRequestsWithoutThem) {
    EXPECT_EQ(ReadFailure<QX8_AdvPropertyResponse>(Wire().Done()),
              "required field Potential not set");
    // Fields 1 to 18 are sent and field 19 is left out, so the check must reach the very last
    // field. Together with the empty record above, this covers both ends of the required range.
    Wire all;
    for (int16_t id = 1; id <= 18; ++id) all.I32(id, id);
    EXPECT_EQ(ReadFailure<QX8_AdvPropertyResponse>(all.Done()),
              "required field Attack_range not set");
    EXPECT_EQ(
        ReadFailure<GeneralStarResponse>(Wire().I32(1, 1).I32(2, 1).Byte(3, 1).I32(4, 1).Done()),
        "required field RequiredLevel not set");
    // The two ids are present and Name, the third required field, is not. The same three values
    // are what the constructor takes in the text form test below.
    EXPECT_EQ(ReadFailure<QX8_GeneralResponse>(Wire().I32(1, 1).I32(2, 1).Done()),
              "required field Name not set");
    EXPECT_EQ(ReadFailure<UpdateGeneralAttributeListResponse>(Wire().Done()),
              "required field AttrList not set");
    // These requests carry their sub-command as an optional field.
    EXPECT_EQ(Serialize(QX8_GeneralAwakenRequest()), Wire().Done());
    EXPECT_EQ(Serialize(QX8_GeneralCategoryRequest()), Wire().Done());
    EXPECT_EQ(Serialize(QX8_GeneralLotteryRequest()), Wire().Done());
    QX8_GeneralResponse general;
    // Required fields are enforced on writing as well as on reading: a default-constructed record
    // has none of them set, so it throws instead of sending an incomplete message.
    EXPECT_THROW(Serialize(general), TProtocolException);
}

TEST(GeneralRecords, TextFormLeadsWithASeparatorOnlyAfterARequiredFirstField) {
    QX8_AdvPropertyResponse property(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                     19);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. The remaining seventeen fields are not compared.
    EXPECT_EQ(property.ToString().rfind("QX8_AdvPropertyResponse(Potential: 1, Power: 2, ", 0), 0u);
    // Name is the one field set here, and the text opens with it directly, without a leading
    // comma. Fields that are not set leave no trace in the text.
    GenralMedalSkill skill;
    skill.set_Name(std::string("medal"));
    EXPECT_EQ(skill.ToString(), "GenralMedalSkill(Name: medal)");
    QX8_GeneralResponse general(11, 1201, std::string("Guan"));
    // Level is optional and follows the three required fields after a comma. Optional fields that
    // stay unset do not appear, so the text ends right after it.
    general.set_Level(30);
    EXPECT_EQ(
        general.ToString(),
        "QX8_GeneralResponse(General_instance_id: 11, General_id: 1201, Name: Guan, Level: 30)");
}

// The pairs arrive as (9, 1), (3, 2), (9, 7). The second 9 overwrites the value but keeps the
// place of the first, which gives (9, 7), (3, 2). A sorted map would put 3 first, and a map that
// keeps the first value would hold 1.
TEST(GeneralRecords, AttributeMapsKeepArrivalOrderAndTheLaterValue) {
    auto bytes = Wire()
                     .Byte(1, 0)
                     .Field(5, TType::T_MAP,
                            [](auto& p) {
                                // The count covers the pairs as sent, the repeated key included.
                                // It must match the three pairs written below, because the reader
                                // relies on it to know where the map ends.
                                p.writeMapBegin(TType::T_BYTE, TType::T_I32, 3);
                                p.writeByte(9);
                                p.writeI32(1);
                                p.writeByte(3);
                                p.writeI32(2);
                                p.writeByte(9);
                                p.writeI32(7);
                                p.writeMapEnd();
                            })
                     .Done();
    auto medal = ReadAs<QX8_GenralMedalResponse>(bytes);
    std::vector<std::pair<int, int>> seen;
    // Walks the map in its own iteration order and copies it to a vector, so that the comparison
    // below is sensitive to order as well as to values.
    for (const auto& [key, value] : *medal->get_AttributeMap()) seen.emplace_back(key, value);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{9, 7}, {3, 2}}));
}

}  // namespace
