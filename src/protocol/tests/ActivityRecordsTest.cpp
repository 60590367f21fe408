/*
 * Tests the activity records of the protocol and the rules computed from them. One table of record
 * names drives the shared checks for registration, round trips and required fields, and the later
 * tests pin single records: their text form, the spelling of wire names, and how an empty list
 * differs from an absent one. The last two tests build records by hand and pass them to the
 * functions of qx::activity. Each test makes its own records, so the tests depend on no order.
 */
#include <gtest/gtest.h>

#include "protocol/ActiveAwardResponse.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityRequest.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/PickPeachResponse.h"
#include "protocol/QX8_SevenTargetResponse.h"
#include "protocol/QianDaoResponse.h"
#include "protocol/TimingStrengthListResponse.h"
#include "protocol/TimingStrengthResponse.h"
#include "protocol/TurnplateRankingListResponse.h"
#include "protocol/TurnplateResourceResponse.h"
#include "protocol/TurnplateResponse.h"
#include "protocol/activity/ActivityRules.h"
#include "protocol/tests/RecordFill.h"

namespace qx::protocol_test {
namespace {

namespace msg = com::tolvo::messages;
using thrift::Deserialize;
using thrift::Serialize;

// Each row gives a record name, its role and a number. Rows with the role "element" all carry -1,
// and so do some requests and responses, such as QX8_MonthReviewRequset and StoreListResponse.
// Among the other rows a number is unique within its role but not across roles: 78 stands at both
// ListActivityResponse and TurnplateRequest. The names are plain strings that the compiler cannot
// check, so a mistyped one can only show up when the tests run.
const std::vector<RecordRow>& ActivityRecords() {
    // Built on the first call and kept for the whole run, so the tests that ask for the table
    // share one copy and the returned reference stays valid.
    static const std::vector<RecordRow> rows = {
        {"ActiveDegreeRequest", "request", 90},
        {"ActiveDegreeResponse", "response", 199},
        {"ActiveMsgResponse", "element", -1},
        {"ActiveAwardResponse", "element", -1},
        {"ActiveDegreeAdditionResponse", "response", -1},
        {"ActiveExchangeRequest", "request", 103},
        {"PlayerActiveExchangeResponse", "response", -1},
        {"ActiveExchangeResponse", "element", -1},
        {"ActivityRequest", "request", 45},
        {"ListActivityResponse", "response", 78},
        {"ActivityResponse", "element", -1},
        {"ActivityQuestRequest", "request", 124},
        {"ActivityQuestResponse", "response", 440},
        {"ActivityQuestMsgResponse", "element", -1},
        {"HunsProgressAward", "element", -1},
        {"HunsRanking", "element", -1},
        {"EntertainRequest", "request", 175},
        {"EntertainResponse", "response", 338},
        {"QX8_ActivityLinkupRequest", "request", 236},
        {"QX8_ActivityLinkupResponse", "response", 573},
        {"LinkupInfo", "element", -1},
        {"ChallengeRequest", "request", 166},
        {"ChallengeAllResponse", "response", 328},
        {"ChallengeResponse", "element", -1},
        {"QX8_ActivityActiveRequest", "request", 235},
        {"QX8_ActivityActiveResponse", "response", 576},
        {"ActiveList", "element", -1},
        {"ActiveInfo", "element", -1},
        {"CustomizeGiftInfo", "element", -1},
        {"CustomizeGiftInfoAward", "element", -1},
        {"FundInfo", "element", -1},
        {"MarchNumAward", "element", -1},
        {"MarchRanking", "element", -1},
        {"PayGoldProgress", "element", -1},
        {"QX8_FishingRequest", "request", 250},
        {"QX8_FishingResponse", "response", 571},
        {"FishingInfo", "element", -1},
        {"FishingNumberRewardInfo", "element", -1},
        {"QX8_FortuneGodRequset", "request", 206},
        {"QX8_FortuneGodResponse", "response", 370},
        {"QX8_GeneralTargetRequest", "request", 179},
        {"QX8_GeneralTargetResponse", "response", 578},
        {"QX8_GeneralTarget", "element", -1},
        {"GiftInfo", "element", -1},
        {"GiftShopGroup", "element", -1},
        {"QX8_GoldConsumeRankRequest", "request", 223},
        {"QX8_GoldConsumeRankResponse", "response", 551},
        {"GoldConsumeRankInfo", "element", -1},
        {"HoverResource", "element", -1},
        {"QX8_MilitaryFlagRequest", "request", 242},
        {"QX8_MilitaryFlagResponse", "response", 585},
        {"MilitaryFlagInfo", "element", -1},
        {"MilitaryFlagBlockedInfo", "element", -1},
        {"MilitaryFlagBufferInfo", "element", -1},
        {"MilitaryFlagIntegralInfo", "element", -1},
        {"MilitaryFlagEventInfo", "element", -1},
        {"MilitaryFlagBossInfo", "element", -1},
        {"MilitaryFlagDrawInfo", "element", -1},
        {"DrawResourceResponse", "element", -1},
        {"QX8_MonthReviewRequset", "request", -1},
        {"QX8_MonthReviewResponse", "response", -1},
        {"MonthQianDaoRequest", "request", 136},
        {"MonthQianDaoResponse", "response", 288},
        {"MonthQianDao", "element", -1},
        {"QX9_NewspaperRequest", "request", 251},
        {"QX9_NewspaperResponse", "response", 574},
        {"NewspaperInfo", "element", -1},
        {"NewspaperPlateInfo", "element", -1},
        {"PayRequest", "request", 141},
        {"PayResponse", "response", 293},
        {"PayRecordListResponse", "response", -1},
        {"PickPeachRequest", "request", 76},
        {"PickPeachResponse", "response", 496},
        {"PickPeachPoint", "element", -1},
        {"QX8_ActivityQuestRequest", "request", 234},
        {"QX8_ActivityQuestResponse", "response", 575},
        {"QuestInfo", "element", -1},
        {"RechargeInfo", "element", -1},
        {"SpecialInfo", "element", -1},
        {"RechargeGift", "element", -1},
        {"MonthCardRenewResponse", "response", -1},
        {"QX8_RedPacketsRequset", "request", 205},
        {"QX8_RedPacketsResponse", "response", 369},
        {"RedPacketsInfo", "element", -1},
        {"RedPacketsReceive", "element", -1},
        {"ReceivePlayer", "element", -1},
        {"QX8_SevenTargetRequest", "request", 186},
        {"QX8_SevenTargetResponse", "response", 350},
        {"QX8_SevenTargetMsgResponse", "element", -1},
        {"QianDaoRequest", "request", 60},
        {"QianDaoResponse", "element", -1},
        {"QianDaoAwardResponse", "element", -1},
        {"ResourceListResponse", "element", -1},
        {"StoreRequest", "request", 59},
        {"StoreListResponse", "response", -1},
        {"StoreResponse", "element", -1},
        {"TimingStrengthRequest", "request", 119},
        {"TimingStrengthListResponse", "response", 266},
        {"TimingStrengthResponse", "element", -1},
        {"QX8_TreasureRequest", "request", 192},
        {"QX8_TreasureResponse", "response", 570},
        {"LatticeItemResponse", "element", -1},
        {"MainItemResponse", "element", -1},
        {"ReceiveAwardResponse", "element", -1},
        {"LuckyHeroResponse", "element", -1},
        {"LuckyHeroQuest", "element", -1},
        {"TurnplateRequest", "request", 78},
        {"TurnplateResponse", "response", -1},
        {"TurnplateResourceResponse", "element", -1},
        {"TurnplateRankingListResponse", "element", -1},
        {"TurnplateRankingResponse", "element", -1},
        {"TurntableRequest", "request", 91},
        {"TurntableResponse", "response", 577},
        {"QX8_ZodiacRequset", "request", 207},
        {"QX8_ZodiacResponse", "response", 371},
        {"ZodiacAwardResponse", "element", -1},
        {"SpecialGoodsResponse", "element", -1},
    };
    return rows;
}

// Both checks take the whole table, so a new record joins them, and the required-field test below,
// by gaining a row.
TEST(ActivityRecords, EveryClassIsRegisteredAndRoundTrips) {
    CheckRegistered(ActivityRecords());
    CheckRoundTrips(ActivityRecords());
}

TEST(ActivityRecords, MissingRequiredFieldIsNamed) { CheckRequiredFieldsNamed(ActivityRecords()); }

// Pins the exact text of ToString: the record name, then "name: value" pairs in parentheses.
// Optional fields that were not set are left out, as the bare "TurnplateResponse()" shows.
TEST(ActivityRecords, TextForms) {
    msg::ActivityRequest request(1, 3);
    EXPECT_EQ(request.ToString(), "ActivityRequest(ReqType: 1, ActivityId: 3)");

    // Only RespType is set, so the text must hold that one field and no trace of the others.
    msg::ChallengeAllResponse challenges;
    challenges.set_RespType(2);
    EXPECT_EQ(challenges.ToString(), "ChallengeAllResponse(RespType: 2)");

    EXPECT_EQ(msg::TurnplateResponse().ToString(), "TurnplateResponse()");
    EXPECT_EQ(msg::TurnplateResourceResponse(1, 5).ToString(),
              "TurnplateResourceResponse(Type: 1, Num: 5)");

    // First field optional, second required: ", " before the required one only after a field.
    msg::PickPeachResponse peach(5);
    // rfind with position 0 can match at the very start only, so this is a "begins with" test;
    // whatever follows the Id is left open. On failure the full text is printed.
    EXPECT_EQ(peach.ToString().rfind("PickPeachResponse(Id: 5", 0), 0u) << peach.ToString();
    // Setting the optional field that comes before Id must put "RespType: 1, " in front of it.
    // Without the field, as tested above, no stray ", " may appear after the opening parenthesis.
    peach.set_RespType(1);
    EXPECT_EQ(peach.ToString().rfind("PickPeachResponse(RespType: 1, Id: 5", 0), 0u)
        << peach.ToString();
}

// Checks the spelling at each place where it shows: the registry's field lookup, the property
// name, the set flag, the ToString text and the message for a missing required field. A change
// that lowers the first letter in one of them fails here.
TEST(ActivityRecords, WireNamesThatBeginWithACapitalKeepIt) {
    const auto& registry = com::tolvo::messages::ProtocolRegistry();
    struct Case {
        const char* record;
        int16_t id;
        const char* wire;
    };
    // Each case names a record, the id of one field and the spelling of that field on the wire;
    // the same spelling is expected as its property name.
    for (Case c : {Case{"ActiveDegreeResponse", 6, "ActiveAwardResponse"},
                   Case{"TurnplateRankingListResponse", 1, "Ranking_type"},
                   Case{"QX8_SevenTargetResponse", 3, "QX8_SevenTargetMsgResponse"}}) {
        // The registry is searched by full name, so the namespace is put in front of the short
        // record name.
        const auto* info = registry.Find(std::string("com.tolvo.messages.") + c.record);
        // ASSERT rather than EXPECT, because info is dereferenced next; a null pointer has to end
        // the test here. The same holds for field below.
        ASSERT_NE(info, nullptr) << c.record;
        const auto* field = info->FindWireName(c.wire);
        ASSERT_NE(field, nullptr) << c.record << "." << c.wire;
        EXPECT_EQ(field->id, c.id) << c.record;
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(field->propertyName, c.wire);
    }
    msg::ActiveDegreeResponse degree(0);
    // Here one name serves as both the field and the type of its value.
    degree.set_ActiveAwardResponse(std::make_shared<msg::ActiveAwardResponse>(1, 2, 3, true));
    EXPECT_TRUE(degree.__isset.ActiveAwardResponse);
    // The name is therefore expected twice, first as the field and then as the nested record's own
    // heading. The leading ", " also shows that the field is separated from the one before it.
    EXPECT_NE(degree.ToString().find(", ActiveAwardResponse: ActiveAwardResponse(Id: 1"),
              std::string::npos);
    // A single zero byte is Thrift's stop marker, that is, a record without fields, so reading it
    // must fail on the required field. The string is built by count because the literal "\0" would
    // convert to an empty std::string.
    EXPECT_EQ(ReadFailure<msg::TurnplateRankingListResponse>(std::string(1, '\0')),
              "required field Ranking_type not set");
}

// An optional list has two states that must survive the wire: set but empty, and not set. The test
// sends the first through a full round trip and compares the second at the end.
TEST(ActivityRecords, EmptyOptionalListIsPresentAndWrittenAgain) {
    msg::TimingStrengthListResponse list;
    // The list has no elements, but setting it marks the field as present.
    list.set_ListStrength(
        std::make_shared<std::vector<std::shared_ptr<msg::TimingStrengthResponse>>>());
    std::string bytes = Serialize(list);
    msg::TimingStrengthListResponse back;
    // The size is passed along because the bytes may contain zeros, which would cut short a text
    // measured by its terminator.
    Deserialize(back, bytes.data(), bytes.size());
    EXPECT_TRUE(back.__isset.listStrength);
    // ASSERT guards the next line, which dereferences the list pointer.
    ASSERT_TRUE(back.get_ListStrength());
    EXPECT_TRUE(back.get_ListStrength()->empty());
    // Writing the record read back must give the same bytes, so nothing was added or lost on the
    // way.
    EXPECT_EQ(Serialize(back), bytes);
    // A list that was never set writes no field at all, leaving only the stop byte; this is what
    // keeps it apart from the empty list above.
    EXPECT_EQ(Serialize(msg::TimingStrengthListResponse()), std::string(1, '\0'));
}

// Two calendars built with the same arguments differ only in their day map. With days 1 and 2 at
// state 1 and days 3 to 7 at state 0 the badge count is 1; without a map it is 0.
TEST(ActivityRules, SignInBadgeOfACalendar) {
    msg::QianDaoResponse calendar(0, 3, 0);
    auto states = std::make_shared<qx::OrderedMap<int8_t, int8_t>>();
    const int8_t week[] = {1, 1, 0, 0, 0, 0, 0};
    // Days are keyed from 1 while the array starts at 0, hence day - 1: day 1 reads week[0] and
    // day 7 reads week[6].
    for (int8_t day = 1; day <= 7; ++day) states->insert_or_assign(day, week[day - 1]);
    calendar.set_DayStateMap(states);
    EXPECT_EQ(qx::activity::SignInBadgeCount(calendar), 1);
    EXPECT_EQ(qx::activity::SignInBadgeCount(msg::QianDaoResponse(0, 3, 0)), 0);
}

// Follows one quest through three states of its recharge data: not set, complete and cut short.
// Only the complete text may give a purchase.
TEST(ActivityRules, QuestPurchaseComesFromItsRechargeData) {
    msg::ActivityQuestMsgResponse quest(9, "Buy");
    EXPECT_FALSE(qx::activity::QuestPurchase(quest).ok());
    quest.set_RechargeData("600:12");
    auto purchase = qx::activity::QuestPurchase(quest);
    // Stops the test before the lines below read amount and goodsId from a result that holds no
    // purchase.
    ASSERT_TRUE(purchase.ok());
    EXPECT_EQ(purchase->amount, 600);
    EXPECT_EQ(purchase->goodsId, 12);
    // The amount alone is not enough: without ":" and a goods id the text must be refused, not
    // read as 600 with goods id 0.
    quest.set_RechargeData("600");
    EXPECT_FALSE(qx::activity::QuestPurchase(quest).ok());
}

}  // namespace
}  // namespace qx::protocol_test
