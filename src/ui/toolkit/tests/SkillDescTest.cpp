// Skill descriptions: the look-up and fill rules of both tables over small tables written per
// test, and the built content as the client reads it.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "network/tests/TableFiles.h"
#include "staterecords/SkillDescItem.h"
#include "staterecords/SkillDescItemList.h"
#include "staterecords/SkillDescItemList2.h"
#include "staterecords/SkillDescLevelItem.h"
#include "staterecords/SkillDescStarLevelItem.h"
#include "testing/LogCapture.h"
#include "thrift/Protocol.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/text/SkillDescManager.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// One level entry: fixed numbers, formulas, or (older table) a cost.
struct Level {
    // Each field is optional because unset and empty are different cases: a present but empty list
    // of numbers is handled in its own way, and differently by the two tables.
    std::optional<std::vector<int32_t>> numbers;
    std::optional<std::vector<std::string>> formulas;
    std::optional<int32_t> cost;
};
using Stars = std::map<int32_t, std::map<int32_t, Level>>;

Level N(std::vector<int32_t> numbers) { return {std::move(numbers), std::nullopt, std::nullopt}; }
Level F(std::vector<std::string> formulas) {
    return {std::nullopt, std::move(formulas), std::nullopt};
}

std::shared_ptr<msg::SkillDescItem> Skill(std::optional<std::string> desc,
                                          std::optional<Stars> stars) {
    auto item = std::make_shared<msg::SkillDescItem>();
    // A missing description or star map leaves the record's field unset, which is not the same as
    // setting an empty one.
    if (desc) item->set_Desc(*desc);
    if (!stars) return item;
    auto starMap =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SkillDescStarLevelItem>>>();
    // The nested maps mirror the record: star to levels, level to entry. std::map walks its keys
    // in ascending order, so entries are inserted from the lowest star and level up.
    for (const auto& [star, levels] : *stars) {
        auto starItem = std::make_shared<msg::SkillDescStarLevelItem>();
        auto levelMap =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SkillDescLevelItem>>>();
        for (const auto& [level, l] : levels) {
            auto entry = std::make_shared<msg::SkillDescLevelItem>();
            if (l.numbers) entry->set_I32Vals(std::make_shared<std::vector<int32_t>>(*l.numbers));
            if (l.formulas)
                entry->set_StrVals(std::make_shared<std::vector<std::string>>(*l.formulas));
            if (l.cost) entry->set_Cost(*l.cost);
            levelMap->insert_or_assign(level, entry);
        }
        starItem->set_Levels(levelMap);
        starMap->insert_or_assign(star, starItem);
    }
    item->set_Stars(starMap);
    return item;
}

using Skills = std::map<int32_t, std::shared_ptr<msg::SkillDescItem>>;

// Both root records are built from the same item map, so one set of sample skills can be written
// as either table.
template <class Root>
Root Table(const Skills& skills) {
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SkillDescItem>>>();
    for (const auto& [id, item] : skills) items->insert_or_assign(id, item);
    return Root(items);
}

// The skills both tables are asked about.
Skills SampleSkills() {
    // Fixed numbers are in ten-thousandths: 15000 is shown as 1.5. In formulas x is the level
    // asked for, so "100+5*x" gives 120 at level 4. Skill 11 has numbers, formulas and a cost
    // together to show which of them wins.
    return {
        {1, Skill("Damage {0}", Stars{{1, {{1, N({10000})}, {5, N({15000})}, {10, N({20000})}}},
                                      {5, {{1, N({30000})}, {10, N({50000})}}}})},
        {2, Skill("Heal {0} for {1}",
                  Stars{{1, {{1, F({"100+5*x", "2.346"})}, {10, F({"100+5*x", "3.0"})}}}})},
        {3, Skill("No stars", std::nullopt)},
        {4, Skill("Only star 3 {0}", Stars{{3, {{1, N({10000})}}}})},
        {5, Skill("Empty levels", Stars{{1, {}}})},
        {6, Skill("Own format {0:F3} and wide {0,6}", Stars{{1, {{1, N({15000})}}}})},
        {7, Skill("Seven digits {0}", Stars{{1, {{1, N({123456789})}}}})},
        {8, Skill("Too few {0} {1}", Stars{{1, {{1, N({10000})}}}})},
        {9,
         Skill("Trims {0} {1} {2} {3}", Stars{{1, {{1, F({"1.50", "2.00", "10.00", "0.05"})}}}})},
        {10, Skill("Bad formula {0}", Stars{{1, {{1, F({"1.2.3"})}}}})},
        {11,
         Skill("Value {0}",
               Stars{{1,
                      {{1, Level{std::vector<int32_t>{25000}, std::vector<std::string>{"x"}, 70}},
                       {2, Level{std::vector<int32_t>{}, std::vector<std::string>{"2*x"}, 90}}}}})},
        {12, Skill(std::nullopt, Stars{{1, {{1, N({10000})}}}})},
    };
}

class SkillDescTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The table files are installed before anything is written, and both tables get the same
        // skills so that their answers can be compared.
        tables_ = nettest::InstallTableFiles();
        tables_->Write("SkillDescItemList2", Table<msg::SkillDescItemList2>(SampleSkills()));
        tables_->Write("SkillDescItemList", Table<msg::SkillDescItemList>(SampleSkills()));
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto maps =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        auto costs = std::make_shared<OrderedMap<int32_t, int32_t>>();
        costs->insert_or_assign(5, 800);
        costs->insert_or_assign(6, 1200);
        // The current table's costs are not in its rows but in the constant dictionary, as a map
        // from level to cost under this id. Levels 5 and 6 are the ones filled here.
        maps->insert_or_assign(SkillDescManager2::CostDictId, costs);
        dict->set_I32DDicts(maps);
        toolkittest::UseConstants(dict);
    }
    std::shared_ptr<nettest::TableFiles> tables_;
};

TEST_F(SkillDescTest, DescriptionsComeFromTheNearestEntryAndFillTheirFormat) {
    struct Case {
        int32_t skill, level, star;
        std::optional<std::string> text;
    };
    // Level and star fall back separately. Skill 1 at level 12, star 7 reads star 5 and then its
    // level 10 entry, 50000, giving "Damage 5". A missing star 3 falls back to star 1, but skill
    // 4, which has nothing except star 3, gives no text for star 1.
    const Case cases[] = {
        {1, 12, 1, "Damage 2"},   // nearest lower level 10
        {1, 7, 1, "Damage 1.5"},  // level 5 answers for 7
        {1, 5, 1, "Damage 1.5"},
        {1, 0, 1, std::nullopt},  // below 1 only the level itself
        {1, -3, 1, std::nullopt},
        {1, INT_MAX, 1, "Damage 2"},
        {1, 12, 7, "Damage 5"},  // star 7 reads star 5
        {1, 1, 5, "Damage 3"},
        {1, 1, 3, "Damage 1"},  // no star 3: star 1
        {2, 4, 1, "Heal 120 for 2.35"},
        {2, 12, 1, "Heal 160 for 3"},  // entry 10, x is still 12
        {3, 1, 1, std::nullopt},
        {4, 1, 1, std::nullopt},  // neither star 1 nor a fallback
        {4, 1, 3, "Only star 3 1"},
        {5, 1, 1, std::nullopt},
        {404, 1, 1, std::nullopt},
        {6, 1, 1, "Own format 1.500 and wide    1.5"},
        {7, 1, 1, "Seven digits 12345.68"},
        {9, 1, 1, "Trims 1.5 2 10 0.05"},
        {11, 1, 1, "Value 2.5"},
        {11, 2, 1, "Value 4"},  // empty numbers give way to the formulas
        {11, 3, 1, "Value 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " level " + std::to_string(c.level) + " star " +
                     std::to_string(c.star));
        // The comparison is between optionals, so a missing text must come back as nullopt; an
        // empty string would not match. For skill 6 the explicit F3 gives "1.500", while "{0,6}"
        // keeps its width and pads "1.5" with three spaces. Skill 7 is 12345.6789, cut to seven
        // significant digits as 12345.68.
        EXPECT_EQ(SkillDescManager2::Instance().GetDesc(c.skill, c.level, c.star), c.text);
    }
}

TEST_F(SkillDescTest, TextsThatDoNotFillAreLoggedAndGiveNone) {
    // The capture has to exist before the calls, since it is what the log checks below read.
    testing::LogCapture log;
    // Skill 8 has one value for two placeholders, skill 10 has "1.2.3", which is no number, and
    // skill 12 has values but no description. Each returns none and throws nothing.
    EXPECT_EQ(SkillDescManager2::Instance().GetDesc(8, 1, 1), std::nullopt);
    EXPECT_EQ(SkillDescManager2::Instance().GetDesc(10, 1, 1), std::nullopt);
    EXPECT_EQ(SkillDescManager2::Instance().GetDesc(12, 1, 1), std::nullopt);
    EXPECT_TRUE(log.Contains("Skill 8 level 1")) << log.All();
    EXPECT_TRUE(log.Contains("Skill 10 level 1")) << log.All();
}

TEST_F(SkillDescTest, CountsAndCostsOfBothTables) {
    struct Case {
        int32_t skill, level, star;
        int32_t count, oldCount, oldCost;
    };
    // Counting is stricter than describing: skill 1 at level 7 has a description, borrowed from
    // level 5, but a count of 0. Stars above 5 still read star 5. Where no cost was set, as for
    // skill 1, the older table answers 0.
    const Case cases[] = {
        {1, 5, 1, 1, 1, 0},   {1, 7, 1, 0, 0, 0},  // exact level only
        {1, 1, 7, 1, 1, 0},                        // star capped at 5
        {1, 1, 3, 0, 0, 0},                        // no fallback to star 1
        {2, 1, 1, 2, 2, 0},   {11, 1, 1, 1, 1, 70},
        {11, 2, 1, 1, 1, 90},  // empty numbers: the formulas count
        {3, 1, 1, 0, 0, 0},   {404, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " level " + std::to_string(c.level) + " star " +
                     std::to_string(c.star));
        EXPECT_EQ(SkillDescManager2::Instance().GetParamCount(c.skill, c.level, c.star), c.count);
        EXPECT_EQ(SkillDescManager::Instance().GetParamCount(c.skill, c.level, c.star), c.oldCount);
        EXPECT_EQ(SkillDescManager::Instance().GetCost(c.skill, c.level, c.star), c.oldCost);
    }
    // The current table's cost is the constant map's entry of the level, whatever the skill.
    EXPECT_EQ(SkillDescManager2::Instance().GetCost(1, 6, 1), 1200);
    // An unknown skill and an arbitrary star still give the price of level 6, because the level
    // alone is looked up.
    EXPECT_EQ(SkillDescManager2::Instance().GetCost(404, 6, 9), 1200);
    EXPECT_EQ(SkillDescManager2::Instance().GetCost(1, 5, 1), 800);
    // The constant map has no entry for level 7, and a missing entry costs 0.
    EXPECT_EQ(SkillDescManager2::Instance().GetCost(1, 7, 1), 0);
}

TEST_F(SkillDescTest, TheOlderTableLooksUpExactlyAndLeavesFormulasAsWritten) {
    struct Case {
        int32_t skill, level, star;
        std::optional<std::string> text;
    };
    // There is no nearest-level search here, so level 7 has no text, though star 9 is still read
    // as star 5 and gives 30000, or 3. Formulas go into the text unevaluated: "2.346" is not
    // rounded to 2.35 as it is in the current table.
    const Case cases[] = {
        {1, 5, 1, "Damage 1.5"},
        {1, 7, 1, std::nullopt},
        {1, 1, 3, std::nullopt},
        {1, 1, 9, "Damage 3"},
        {2, 1, 1, "Heal 100+5*x for 2.346"},
        {11, 1, 1, "Value 2.5"},
        {6, 1, 1, "Own format 1.5 and wide    1.5"},  // texts, so the number format is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " level " + std::to_string(c.level));
        EXPECT_EQ(SkillDescManager::Instance().GetDesc(c.skill, c.level, c.star), c.text);
    }
    // An entry whose numbers are present but empty fills nothing, formulas or not.
    EXPECT_EQ(SkillDescManager::Instance().GetDesc(11, 2, 1), std::nullopt);
}

TEST(SkillDescTextTest, ShortDecimalsAndDefaultFormats) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c :
         {Case{1.5f, "1.5"}, Case{2.0f, "2"}, Case{10.0f, "10"}, Case{0.05f, "0.05"},
          Case{2.346f, "2.35"}, Case{-1.25f, "-1.25"}, Case{0.001f, "0"}, Case{100.0f, "100"}}) {
        // Values are rounded to two decimals and then lose trailing zeros: 2.346 becomes "2.35"
        // and 0.001 becomes "0". Zeros before the decimal point must survive, which 10 and 100
        // check.
        EXPECT_EQ(skilldesc::ShortDecimal(c.value), c.text) << c.value;
    }
    struct Format {
        const char* in;
        const char* out;
    };
    for (const Format& f : {Format{"{0}", "{0:G7}"}, Format{"a {1,4} b", "a {1,4:G7} b"},
                            Format{"{0:F2}", "{0:F2}"}, Format{"{{0}} {0}", "{{0}} {0:G7}"},
                            Format{"plain", "plain"}, Format{"open {0", "open {0"}}) {
        // G7 is added where a placeholder has no format of its own, after any width: "{1,4}"
        // becomes "{1,4:G7}". Escaped braces are not placeholders and stay as they are, and so
        // does one that is never closed.
        EXPECT_EQ(skilldesc::WithDefaultFloatFormat(f.in), f.out) << f.in;
    }
}

// The version manager over the built tables, for the constant dictionary.
struct BuiltVersions final : IVersionManager {
    // Has to be set before the first look-up, which uses the pointer without checking it.
    std::shared_ptr<nettest::TableFiles> tables;
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& type) override {
        return tables->OnLoadThrfitData(name, type);
    }
};

TEST(SkillDescContentTest, TheBuiltTablesDescribeAndPriceSkills) {
    auto versions = std::make_shared<BuiltVersions>();
    versions->tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    // The lambda holds its own shared pointer, so the version manager lives for as long as the
    // provider is installed.
    IVersionManager::SetProvider([versions] { return versions; });
    auto& skills = SkillDescManager2::Instance();
    EXPECT_EQ(skills.GetDesc(1001, 7, 1), "Strikes the front enemy for 1.5 times attack damage.");
    EXPECT_EQ(skills.GetDesc(1001, 3, 2), "Strikes the front enemy for 1.2 times attack damage.");
    EXPECT_EQ(skills.GetDesc(1002, 4, 1), "Raises the defence of all allies by 120 for 2 rounds.");
    // Star 6 is above the highest star, 5, and is answered from a lower one.
    EXPECT_EQ(skills.GetDesc(1003, 3, 6),
              "Heals the weakest ally for 36.75% of the caster's intelligence.");
    EXPECT_EQ(skills.GetDesc(1004, 1, 1), std::nullopt);
    EXPECT_EQ(skills.GetParamCount(1002, 10, 1), 2);
    // This price comes from the constant dictionary by level, while the older table's price on the
    // next line comes from the skill's own row.
    EXPECT_EQ(skills.GetCost(1001, 6, 1), 1200);
    EXPECT_EQ(SkillDescManager::Instance().GetCost(1001, 2, 1), 200);
    EXPECT_EQ(SkillDescManager::Instance().GetDesc(1002, 2, 1),
              "Raises the defence of all allies by 110 for 2 rounds.");
    // Removes the provider, and with it the reference to the built tables, so that later tests do
    // not go on reading them.
    IVersionManager::SetProvider(nullptr);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(SkillDescRecordsTest, RootsNeedTheirItemsAndRowsPrintWithoutALeadingSeparator) {
    msg::SkillDescLevelItem level;
    level.set_Cost(5);
    level.set_StrVals(std::make_shared<std::vector<std::string>>());
    // Fields that were never set are left out. I32Vals is unset here, so StrVals comes first and
    // must not be preceded by a comma. Lists and maps print their type, not their contents.
    EXPECT_EQ(level.ToString(), "SkillDescLevelItem(StrVals: list<string>, Cost: 5)");
    msg::SkillDescItem item;
    item.set_Desc(std::string("d"));
    EXPECT_EQ(item.ToString(), "SkillDescItem(Desc: d)");
    // An empty map still counts as set, so Items is printed.
    EXPECT_EQ(Table<msg::SkillDescItemList2>({}).ToString(),
              "SkillDescItemList2(Items: map<i32,SkillDescItem>)");
    for (const thrift::Record* root :
         {static_cast<const thrift::Record*>(new msg::SkillDescItemList2()),
          static_cast<const thrift::Record*>(new msg::SkillDescItemList())}) {
        // Takes ownership of the raw pointer from the list at the start of each pass, so the
        // record is freed even when a check below fails.
        std::unique_ptr<const thrift::Record> owned(root);
        try {
            thrift::Serialize(*root);
            // Reached only if Serialize returns normally; a root without Items must be refused
            // before that.
            ADD_FAILURE() << "written";
        } catch (const thrift::TProtocolException& e) {
            EXPECT_EQ(std::string(e.what()), "required field Items not set");
        }
        const std::string empty(1, '\0');  // a struct with no fields: just the stop
        // Creates an empty record of the same type through its type information, so one loop body
        // can read both roots.
        auto fresh = root->GetInfo().create();
        try {
            // The input is well formed but carries no fields, so what has to fail is the check for
            // required fields, with the same message as on writing.
            thrift::Deserialize(*fresh, empty.data(), empty.size());
            ADD_FAILURE() << "read";
        } catch (const thrift::TProtocolException& e) {
            EXPECT_EQ(std::string(e.what()), "required field Items not set");
        }
    }
}

}  // namespace
}  // namespace qx
