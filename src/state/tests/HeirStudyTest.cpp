// Records that travel as JSON text: the heir study conditions as the heir record brings them and
// the clan-war formation cells of the constant dictionary, with the checks that read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ResponseFeed.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "network/tests/TableFiles.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/tables/ClanFightEmbattleCells.h"
#include "state/tables/HeirStudyConditions.h"
#include "state/tables/JsonRecord.h"
#include "staterecords/ChildStudySkillConditionItem.h"
#include "staterecords/ChildStudySkillConditionItemList.h"
#include "staterecords/ClanFightEmbattleCell.h"
#include "testing/LogCapture.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Soldiers = std::set<int32_t>;

// The one general that the condition tables are written against. Key 7 is compared with potential
// 12, key 23 with level 40, key 504 with soldier type 3, key 520 with sex 1, key 521 with clan 2
// and key 522 with the id 10003. Changing a value here changes which rows bar.
msg::QX8_GeneralResponse General() {
    msg::QX8_GeneralResponse g(900, 10003, "Corvan");
    g.set_Potential(12);
    g.set_Level(40);
    g.set_Soldiers_type(3);
    g.set_Sex(1);
    g.set_Clan(2);
    return g;
}

// The condition text as the heir record carries it, through the real response path.
std::optional<std::string> Received(const std::string& text) {
    // The response types have to be set up before anything is decoded. A failed decode comes back
    // as nullopt, which callers must tell apart from a text that was received, because a missing
    // text passes everyone.
    feed::UseContentResponseTypes();
    msg::QX8_ChildrenResponse heir(1);
    heir.set_ConditionJson(text);
    auto decoded = feed::Decode(397, heir);
    if (!decoded) return std::nullopt;
    return decoded->get_ConditionJson();
}

TEST(HeirStudyTest, ConditionsBarGeneralsWhoseValueTheyList) {
    struct Case {
        const char* text;
        bool passes;
        // Soldier types gathered from the entries with key 504, filled even when the general
        // passes: values 5 and 6 do not match type 3, so the result is true with {5, 6}. Checking
        // ends at the first entry that bars. With [5, 3] followed by [9], the whole first list is
        // reported, because 3 matches, and 9 is never reached.
        Soldiers barred;
    };
    const Case cases[] = {
        {"", true, {}},
        {"{\"Items\": []}", true, {}},
        {"{\"Items\": [{\"Key\": 23, \"Values\": [40]}]}", false, {}},
        {"{\"Items\": [{\"Key\": 23, \"Values\": [41]}]}", true, {}},
        {"{\"items\": [{\"key\": 7, \"values\": [12]}]}", false, {}},  // any letter case
        {"{\"ITEMS\": [{\"KEY\": 520, \"VALUES\": [1], \"DESC\": \"men only\"}]}", false, {}},
        {"{\"Items\": [{\"Key\": 521, \"Values\": [1, 2]}]}", false, {}},
        {"{\"Items\": [{\"Key\": 522, \"Values\": [10003]}]}", false, {}},
        {"{\"Items\": [{\"Values\": [0, 40, 12]}]}", true, {}},  // no key: 0, not known
        {"{\"Items\": [{\"Key\": 99, \"Values\": [40]}]}", true, {}},
        {"{\"Items\": [{\"Key\": 23}]}", true, {}},  // no values: skipped
        {"{\"Items\": [{\"Key\": 504, \"Values\": []}]}", true, {}},
        {"{\"Items\": [{\"Key\": 504, \"Values\": [5, 6]}]}", true, {5, 6}},
        {"{\"Items\": [{\"Key\": 504, \"Values\": [5, 3]}, {\"Key\": 504, \"Values\": [9]}]}",
         false,
         {5, 3}},  // stops at the first that bars
        {"{\"Items\": [{\"Key\": 23, \"Values\": [1]}, {\"Key\": 23, \"Values\": [40]}]}",
         false,
         {}},  // either entry of one key
        {"{\"Items\": [{\"Key\": 23, \"Values\": [40]}, {\"Key\": 504, \"Values\": [8]}]}",
         false,
         {}},  // barred before the soldier types are seen
        {"{\"Unknown\": 1}", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = Received(c.text);
        ASSERT_TRUE(text);
        // A fresh set for each row, so types collected by one condition cannot show up in the
        // next.
        Soldiers barred;
        EXPECT_EQ(HeirStudyConditions::CheckLimitJson(text, General(), barred), c.passes);
        EXPECT_EQ(barred, c.barred);
    }
    // No text at all means no condition, and the general passes.
    Soldiers barred;
    EXPECT_TRUE(HeirStudyConditions::CheckLimitJson(std::nullopt, General(), barred));
}

TEST(HeirStudyTest, TextsThatDoNotConvertPassEveryoneAndAreLogged) {
    // Each text fails at a different depth: no JSON at all, an array where an object is expected,
    // a number for the list, a word for a key, a fraction among whole numbers, and a key above
    // 2147483647, the largest 32-bit value. One bad member spoils the whole text; the entry with
    // 40.5 is not kept without its values.
    for (const char* text :
         {"not json", "[1, 2]", "{\"Items\": 5}", "{\"Items\": [{\"Key\": \"seven\"}]}",
          "{\"Items\": [{\"Key\": 23, \"Values\": [40.5]}]}",
          "{\"Items\": [{\"Key\": 3000000000}]}"}) {
        SCOPED_TRACE(text);
        // A new capture per text, so an error logged for an earlier one cannot satisfy this check.
        // The log is also read before Parse runs, which ties the message to CheckLimitJson.
        testing::LogCapture log;
        Soldiers barred;
        EXPECT_TRUE(HeirStudyConditions::CheckLimitJson(std::string(text), General(), barred));
        EXPECT_TRUE(log.Contains("Parse Json Error")) << log.All();
        EXPECT_EQ(HeirStudyConditions::Parse(text), nullptr);
    }
}

TEST(HeirStudyTest, AConditionTextWithCommentsStillBars) {
    // Written by hand on the server side, the text may carry comments; the lenient step reads them.
    const std::string text =
        "{\n  // potentials that may not teach\n  \"Items\": [{\"Key\": 7, \"Values\": [12]}]\n}";
    Soldiers barred;
    // Being barred is the proof that the commented text was read, since a text that fails to
    // convert would let this general pass.
    EXPECT_FALSE(HeirStudyConditions::CheckLimitJson(Received(text), General(), barred));
    auto lowered = General();
    // Potential 11 is not in the list [12], so the same text lets this copy through. Values are
    // matched exactly; there is no threshold.
    lowered.set_Potential(11);
    EXPECT_TRUE(HeirStudyConditions::CheckLimitJson(Received(text), lowered, barred));
}

TEST(HeirStudyTest, MembersGivenCountAsPresentAndOthersKeepTheirDefaults) {
    // The first entry names its three members and the second only its description, which separates
    // members that were given from those left at their defaults.
    auto list = HeirStudyConditions::Parse(
        "{\"Items\": [{\"Key\": 7, \"Values\": [1, 2], \"Desc\": \"low\"}, {\"Desc\": \"\"}]}");
    ASSERT_TRUE(list && list->get_Items());
    ASSERT_EQ(list->get_Items()->size(), 2u);
    const auto& full = *list->get_Items()->at(0);
    // The printed form shows a list by its element type and not by its contents, so the numbers 1
    // and 2 do not appear.
    EXPECT_EQ(full.ToString(),
              "ChildStudySkillConditionItem(Key: 7, Values: list<i32>, Desc: low)");
    const auto& bare = *list->get_Items()->at(1);
    // An absent key reads as 0, the same as a key given as 0; only the isset flags tell given
    // members from absent ones.
    EXPECT_EQ(bare.get_Key(), 0);
    EXPECT_FALSE(bare.__isset.values);
    EXPECT_TRUE(bare.__isset.desc);

    // The member name is matched without regard to case, and a cell without Index still converts
    // from JSON with 0. The Thrift form is stricter and refuses such a cell.
    auto cell = state::RecordFromJson<msg::ClanFightEmbattleCell>("{\"cellname\": \"Left\"}");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->get_Index(), 0);
    EXPECT_TRUE(cell->__isset.cellName);
    EXPECT_FALSE(cell->__isset.opRate);
    // Index is a signed byte, at most 127. A value of 200 makes the whole record null and does not
    // wrap round to -56.
    EXPECT_EQ(state::RecordFromJson<msg::ClanFightEmbattleCell>("{\"Index\": 200}"), nullptr)
        << "a byte holds no 200";
}

TEST(HeirStudyTest, TheThriftFormChecksItsRequiredFields) {
    using namespace apache::thrift::protocol;
    // Builds the shortest valid struct, one with no fields and just the stop marker. Reading it
    // gets as far as the check for required fields, so the errors below are about missing members
    // and not about broken bytes.
    auto empty = [] {
        auto out = thrift::BinaryProtocol::Writer();
        out->writeStructBegin("S");
        out->writeFieldStop();
        out->writeStructEnd();
        return out->Written();
    }();
    // Turns the outcome into text so that each record needs one comparison. A read that wrongly
    // succeeds returns "read" and fails that comparison as well.
    auto readError = [&](thrift::Record& r) -> std::string {
        try {
            thrift::Deserialize(r, empty.data(), empty.size());
        } catch (const thrift::TProtocolException& e) {
            EXPECT_EQ(e.getType(), thrift::TProtocolException::INVALID_DATA);
            return e.what();
        }
        return "read";
    };
    msg::ChildStudySkillConditionItem item;
    msg::ChildStudySkillConditionItemList list;
    msg::ClanFightEmbattleCell cell;
    EXPECT_EQ(readError(item), "required field Key not set");
    EXPECT_EQ(readError(list), "required field Items not set");
    EXPECT_EQ(readError(cell), "required field Index not set");
    // The rule holds for writing too: a list whose Items were never set cannot be serialized.
    EXPECT_THROW(thrift::Serialize(msg::ChildStudySkillConditionItemList()),
                 thrift::TProtocolException);

    // CellName is left unset to show that an optional member stays out of the bytes, out of the
    // printed form and out of the flags after a round trip.
    msg::ClanFightEmbattleCell written(4);
    written.set_OpRate(750);
    const auto bytes = thrift::Serialize(written);
    msg::ClanFightEmbattleCell back;
    thrift::Deserialize(back, bytes.data(), bytes.size());
    EXPECT_EQ(back.ToString(), "ClanFightEmbattleCell(Index: 4, OpRate: 750)");
    EXPECT_FALSE(back.__isset.cellName);
}

// Puts a hand-made constant dictionary in place of the built one, so each test decides which cell
// texts exist.
class ClanFightCellsTest : public ::testing::Test {
  protected:
    // Answers every table request with null, so content files cannot supply the dictionary; the
    // cells come from what Use installs.
    struct NoTables final : IVersionManager {
        std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const thrift::RecordInfo&) override {
            return nullptr;
        }
    };
    // Wraps the texts in the dictionary's own shape, an outer map from text group to an inner map
    // from position to JSON text. A second call replaces the whole dictionary and does not merge
    // with the first.
    void Use(std::vector<std::pair<int32_t, std::string>> texts) {
        IVersionManager::SetProvider([] { return std::make_shared<NoTables>(); });
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto maps = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        auto cells = std::make_shared<OrderedMap<int32_t, std::string>>();
        for (auto& [k, v] : texts) cells->insert_or_assign(k, v);
        maps->insert_or_assign(ClanFightEmbattleCells::CellTextsId, cells);
        dict->set_StrDDicts(maps);
        ConstDict::Instance().data = dict;
    }
    void TearDown() override { IVersionManager::SetProvider(nullptr); }
};

// A position counts its rate in thousandths of the power standing on it, cut to a whole number.
// For the mixed row this gives 10 + 100 + 1999 * 500 / 1000 = 999 + 333, which is 1442.
TEST_F(ClanFightCellsTest, TroopPowerCountsEachPositionsShare) {
    Use({{1, "{\"Index\": 1, \"OpRate\": 1000}"},
         {2, "{\"index\": 2, \"oprate\": 500}"},
         {3, "{\"Index\": 3, \"CellName\": \"Rear\", \"OpRate\": 333}"},
         {4, "broken"}});
    struct Case {
        int64_t start;
        std::vector<std::pair<int32_t, int64_t>> occupied;
        int64_t power;
    };
    // Some rows fix the arithmetic. Two troops of 2 at rate 333 give 0 + 0, while adding before
    // dividing would give 1332 / 1000 = 1. For -3 at rate 500 the result is -1, where rounding
    // down would give -2. In the last row, 2^61 times 1000 does not fit in 64 bits, yet the result
    // has to be exact.
    const Case cases[] = {
        {100, {}, 100},
        {0, {{1, 1999}}, 1999},
        {0, {{2, 1999}}, 999},
        {10, {{1, 100}, {2, 1999}, {3, 1000}}, 10 + 100 + 999 + 333},
        {0, {{3, 2}, {3, 2}}, 0},        // each term truncated before it is added
        {0, {{2, -3}}, -1},              // toward zero
        {0, {{4, 1000}, {9, 1000}}, 0},  // no cell: no share
        {0, {{1, int64_t{1} << 61}}, int64_t{1} << 61},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClanFightEmbattleCells::TroopPower(c.start, c.occupied), c.power);
    // The broken text at position 4 leaves no cell behind and does not stop its neighbours from
    // converting.
    EXPECT_EQ(ClanFightEmbattleCells::Dict().size(), 3u);
}

TEST_F(ClanFightCellsTest, TheCellsAreBuiltOnceFromTheDictionaryAsItWasThen) {
    Use({{1, "{\"Index\": 1, \"OpRate\": 1000}"}});
    EXPECT_EQ(ClanFightEmbattleCells::OpRate(1), 1000);
    // Replacing the dictionary after the first read has no effect: position 1 keeps 1000 and does
    // not drop to 10, and position 2 stays unknown with rate 0. The dictionary therefore has to be
    // in place before anything asks for a cell.
    Use({{1, "{\"Index\": 1, \"OpRate\": 10}"}, {2, "{\"Index\": 2, \"OpRate\": 20}"}});
    EXPECT_EQ(ClanFightEmbattleCells::OpRate(1), 1000);
    EXPECT_EQ(ClanFightEmbattleCells::OpRate(2), 0);
}

// The version manager over the built tables, for the constant dictionary.
struct BuiltVersions final : IVersionManager {
    // The table reader is held for the life of the provider, so repeated requests go through one
    // object over the built content directory.
    std::shared_ptr<nettest::TableFiles> tables = std::make_shared<nettest::TableFiles>(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& type) override {
        return tables->OnLoadThrfitData(name, type);
    }
};

TEST(ClanFightContentTest, EveryBuiltPositionConverts) {
    auto versions = std::make_shared<BuiltVersions>();
    // The lambda holds the shared pointer by value and hands out the same instance at each call.
    IVersionManager::SetProvider([versions] { return versions; });
    // The capture has to start before the cells are first asked for, because that is when their
    // texts are converted and errors are logged.
    testing::LogCapture log;
    const auto texts = ConstDict::Instance().GetStringDict(ClanFightEmbattleCells::CellTextsId);
    ASSERT_TRUE(texts);
    // A text that fails to convert is left out of the cells, so equal sizes mean that none was
    // lost.
    EXPECT_EQ(ClanFightEmbattleCells::Dict().size(), texts->size());
    for (const auto& [position, cell] : ClanFightEmbattleCells::Dict()) {
        // Rates run from 1 to 1000. At 0 a position would add nothing, and above 1000 it would
        // count for more than the power placed on it.
        EXPECT_GT(cell->get_OpRate(), 0) << position;
        EXPECT_LE(cell->get_OpRate(), 1000) << position;
    }
    EXPECT_FALSE(log.Contains("Parse Json Error")) << log.All();
    IVersionManager::SetProvider(nullptr);
}

}  // namespace
}  // namespace qx
