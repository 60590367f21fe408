// Rules that the general and heir records carry beyond plain data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "protocol/general/GeneralRecordRules.h"

namespace {

using namespace com::tolvo::messages;
using namespace qx::protocol;

std::shared_ptr<UpdateGeneralAttributeResponse> Entry(int16_t id, int32_t value) {
    auto entry = std::make_shared<UpdateGeneralAttributeResponse>(1201, id);
    entry->set_Attribute_value(value);
    return entry;
}

// Sets the 64-bit value and leaves the 32-bit flag unset, the reverse of Entry. Show relies on
// that flag to choose which value to read.
std::shared_ptr<UpdateGeneralAttributeResponse> LongEntry(int16_t id, int64_t value) {
    auto entry = std::make_shared<UpdateGeneralAttributeResponse>(1201, id);
    entry->set_Attribute_value_long(value);
    return entry;
}

struct Shown {
    int id;
    bool has32;
    int64_t value;
    bool operator==(const Shown&) const = default;
};

// Flattens the entries into comparable values. has32 records which of the two values an entry
// carries, so a folded entry that kept its old 32-bit value would fail the comparison.
std::vector<Shown> Show(const AttributeList& list) {
    std::vector<Shown> shown;
    for (const auto& e : list) {
        shown.push_back({e->get_Attribute_id(), e->__isset.attribute_value,
                         e->__isset.attribute_value ? e->get_Attribute_value()
                                                    : e->get_Attribute_value_long()});
    }
    return shown;
}

TEST(GeneralRules, LongAttributesFoldIntoTheirPositiveEntries) {
    // 77309411328, too large for 32 bits, so a fold that narrowed the value would be noticed.
    const int64_t big = int64_t{9} << 33;
    struct Case {
        const char* what;
        AttributeList list;
        std::vector<Shown> expected;
    };
    // A 64-bit value travels under the negated id: -4 belongs to entry 4, whose 32-bit value it
    // replaces.
    const std::vector<Case> cases = {
        {"entry 4 then its 64-bit value",
         {Entry(4, 100), LongEntry(-4, big), Entry(7, 3)},
         {{4, false, big}, {7, true, 3}}},
        {"a 64-bit entry first becomes the entry",
         {LongEntry(-4, big), Entry(4, 1)},
         {{4, false, big}}},
        {"a 64-bit entry without its entry is dropped",
         {Entry(7, 3), LongEntry(-4, big)},
         {{7, true, 3}}},
        {"only the first of two equal ids counts",
         {Entry(4, 1), Entry(4, 2), LongEntry(-4, 5), LongEntry(-4, 6)},
         {{4, false, 5}}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(FoldLongAttributes(c.list)), c.expected) << c.what;
    }
}

std::shared_ptr<qx::OrderedMap<int8_t, int32_t>> Map32(
    std::initializer_list<std::pair<const int8_t, int32_t>> entries) {
    return std::make_shared<qx::OrderedMap<int8_t, int32_t>>(entries);
}
std::shared_ptr<qx::OrderedMap<int8_t, int64_t>> Map64(
    std::initializer_list<std::pair<const int8_t, int64_t>> entries) {
    return std::make_shared<qx::OrderedMap<int8_t, int64_t>>(entries);
}

TEST(GeneralRules, PropertyPushMergesTheSixtyFourBitMap) {
    const int64_t big = int64_t{5} << 32;
    UpdateGeneralPropertyResponse push(1201);
    push.set_AttributeMap(Map32({{31, 5}, {4, 700}}));
    // -31 finds its partner 31 and replaces the 5. -9 has no partner and is dropped. -128 is the
    // edge case of the key type, since 128 does not fit into int8_t; it is dropped as well.
    push.set_AttributeMap_long(Map64({{-31, big}, {-9, 1}, {-128, 2}}));
    auto changes = PropertyPushAttributes(push);
    EXPECT_EQ(Show(changes), (std::vector<Shown>{{31, false, big}, {4, true, 700}}));
    for (const auto& change : changes) EXPECT_EQ(change->get_General_id(), 1201);

    UpdateGeneralPropertyResponse only64(1201);
    only64.set_AttributeMap_long(Map64({{-31, big}}));
    // Without a 32-bit map there is nothing to fold into, so the 64-bit map alone yields no
    // changes.
    EXPECT_TRUE(PropertyPushAttributes(only64).empty());

    UpdateGeneralPropertyResponse expOnly(1201);
    expOnly.set_Exp(50);
    EXPECT_TRUE(PropertyPushAttributes(expOnly).empty());
}

TEST(GeneralRules, DescriptionTextsSplitIntoLinesOfParts) {
    // The middle line has one part instead of four and is skipped without stopping the rest. The
    // final line break does not add an empty line.
    const std::string soul = "101#1#Fire soul#Burns\nbroken line\n102#2#Ice soul#Freezes\n";
    auto lines = GeneralTextLines(soul, kSoulTextParts);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"101", "1", "Fire soul", "Burns"}));
    EXPECT_EQ(lines[1][2], "Ice soul");
    EXPECT_EQ(GeneralTextLines(std::string("icon_a#Awakened"), kAwakenTextParts).size(), 1u);
    EXPECT_EQ(GeneralTextLines(std::string("a#b#c#d"), kOfficialTextParts).size(), 0u);
    EXPECT_TRUE(GeneralTextLines(std::nullopt, kMedalTextParts).empty());
}

TEST(GeneralRules, LearntSkillEntriesCodeSlotAndSkill) {
    EXPECT_EQ(SkillIdOfEntry(3000123), 123);
    // An entry is slot * 1000000 + skill, so slot 2 with skill 123 gives 2000123. 999999 is the
    // largest skill id that does not spill into the slot.
    EXPECT_EQ(SkillEntry(2, 123), 2000123);
    EXPECT_EQ(SkillIdOfEntry(SkillEntry(7, 999999)), 999999);
}

TEST(GeneralRules, AwakeningLevelsStagesAndTexts) {
    auto map = std::make_shared<AwakenMap>();
    EXPECT_EQ(AwakenLevel(nullptr), 0);
    EXPECT_EQ(AwakenLevel(map), 0);
    (*map)["attack"] = "Attack+120\n";
    (*map)["talent"] = "Iron will";
    (*map)["level"] = "11";
    (*map)["defence"] = "Defence+80\n";
    EXPECT_EQ(AwakenLevel(map), 11);
    // The order is attack, defence, talent, although talent was added before defence, and the
    // level is left out of the text.
    EXPECT_EQ(AwakenLevelText(map), "Attack+120\nDefence+80\nIron will");
    EXPECT_EQ(SplitAwakenLine("Attack+120\n"),
              (std::pair<std::string, std::string>{"Attack", "120"}));
    // The split happens at the first plus sign, so later ones stay in the value.
    EXPECT_EQ(SplitAwakenLine("Crit+5+2"), (std::pair<std::string, std::string>{"Crit", "5+2"}));
    (*map)["level"] = "eleven";
    // Text that is not a number counts as level 0, like a null map or a missing level.
    EXPECT_EQ(AwakenLevel(map), 0);
    struct Case {
        int32_t level, stage, marks;
    };
    // Five levels make a stage, and a full stage shows five marks, not zero of the next: level 10
    // is stage 2 with 5 marks, level 11 is stage 3 with 1.
    for (const Case c : {Case{10, 2, 5}, Case{11, 3, 1}, Case{5, 1, 5}, Case{0, 0, 0}}) {
        EXPECT_EQ(AwakenStage(c.level), c.stage) << c.level;
        EXPECT_EQ(AwakenMarks(c.level), c.marks) << c.level;
    }
}

}  // namespace
