// The ability study's working copy: master order and conditions, placing and taking out, the
// summed cost, change detection and the encoding that saving sends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/heirs/children/StudyEdit.h"
#include "features/heirs/tests/HeirsFixture.h"

namespace qx::features::heirs::test {
namespace {

// The record id is ten times the general id, so a result that mixed the two up would show: master
// 5 is record 50. Soldiers type defaults to 1, and a test passes 2 for the masters that a type
// filter or a condition should pick out.
ChildRecord Master(int32_t id, int32_t potential, int8_t soldiers = 1) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "M" + std::to_string(id));
    g->set_Potential(potential);
    g->set_Soldiers_type(soldiers);
    return g;
}

std::vector<int32_t> Ids(const std::vector<ChildRecord>& list) {
    std::vector<int32_t> out;
    for (const auto& g : list) out.push_back(g->get_General_id());
    return out;
}

// State 0 is the one that Place accepts below; states 1 to 3 are passed to be refused. The cost
// list is set even when there are no costs, so code that walks it meets an empty list and not
// null.
StudySkillRecord Ability(int32_t id, int8_t type, int32_t master, int8_t state = 0,
                         std::vector<std::pair<std::string, int32_t>> costs = {}) {
    auto s = std::make_shared<smsg::StudySkill>();
    s->set_Skill_id(id);
    s->set_Skill_type(type);
    s->set_General_id(master);
    s->set_State(state);
    s->set_Skill_name("A" + std::to_string(id));
    auto list = std::make_shared<std::vector<CostRecord>>();
    for (const auto& [key, num] : costs) {
        auto r = std::make_shared<smsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Resource(key);
        r->set_Num(num);
        list->push_back(r);
    }
    s->set_ResourceList(list);
    return s;
}

std::vector<SlotSkill> Slots(const std::vector<SkillShape>& shapes) {
    std::vector<SlotSkill> out;
    for (const auto& s : shapes) out.push_back(Skill(s));
    return out;
}

// Keys are master ids, values the ids of the abilities learned from that master.
std::shared_ptr<StudyDict> Dict(std::initializer_list<std::pair<int32_t, std::vector<int32_t>>> e) {
    auto d = std::make_shared<StudyDict>();
    for (const auto& [k, v] : e) (*d)[k] = std::make_shared<std::vector<int32_t>>(v);
    return d;
}

// Keeps the dictionary's own iteration order, so a comparison through Flat also pins the order of
// the masters. A null list comes out as an empty one.
std::vector<std::pair<int32_t, std::vector<int32_t>>> Flat(const StudyDict& d) {
    std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
    for (const auto& [k, v] : d) out.emplace_back(k, v ? *v : std::vector<int32_t>{});
    return out;
}

// Masters 2, 6 and 9 have potential 7, and 4, 5 and 8 have 3. With no learned-from masters the
// higher potential comes first and equals run by ascending id.
TEST(StudyEditTest, MastersOrderByPotentialLearnedFirstAndConditionsBar) {
    const std::vector<ChildRecord> all = {Master(5, 3),    Master(2, 7), Master(9, 7),
                                          Master(4, 3, 2), Master(8, 3), Master(6, 7, 2)};
    std::set<int32_t> barred;
    EXPECT_EQ(Ids(OrderMasters(all, -1, nullptr, "", barred)),
              (std::vector<int32_t>{2, 6, 9, 4, 5, 8}));
    // The three learned-from masters form a group of their own at the front: 9 leads with
    // potential 7, then 8 and 5 share 3. Behind them 2, 6 and 4 keep the ascending order.
    const auto learned = Dict({{8, {1}}, {5, {2}}, {9, {3}}});
    EXPECT_EQ(Ids(OrderMasters(all, -1, learned.get(), "", barred)),
              (std::vector<int32_t>{9, 8, 5, 2, 6, 4}))
        << "learned-from masters first, equal potential by id descending";
    // Type 2 leaves masters 6 and 4; the -1 of the other calls lets all types through.
    EXPECT_EQ(Ids(OrderMasters(all, 2, nullptr, "", barred)), (std::vector<int32_t>{6, 4}));
    EXPECT_TRUE(barred.empty());
    // This condition takes out masters 4 and 6, whose soldiers type is listed, and reports the
    // type itself through the last argument.
    EXPECT_EQ(
        Ids(OrderMasters(all, -1, nullptr, R"({"Items":[{"Key":504,"Values":[2]}]})", barred)),
        (std::vector<int32_t>{2, 9, 5, 8}));
    EXPECT_EQ(barred, (std::set<int32_t>{2}));
    // The set still holds 2 from the call before, yet masters 4 and 6 are back, so it is an output
    // and does not filter. Here the values are master ids, and lower-case keys are read as well.
    EXPECT_EQ(
        Ids(OrderMasters(all, -1, nullptr, R"({"items":[{"key":522,"values":[9, 5]}]})", barred)),
        (std::vector<int32_t>{2, 6, 4, 8}));
    // Conditions that cannot be parsed bar nobody.
    EXPECT_EQ(OrderMasters(all, -1, nullptr, "not json", barred).size(), all.size());
}

// The cases share one edit and run in order, so moving one changes the others. Abilities 11 and 12
// fill slots 0 and 3, the two of type 1; 13 then finds no room, while 11 again counts as already
// chosen rather than as lacking a slot. The state cases come while slot 1 is still free, so the
// state alone refuses them. Once 24 is in slot 1, 25 finds its type full, because slot 2 is not
// activated.
TEST(StudyEditTest, PlacingFindsTheFirstFreeSlotOfTheTypeOrSaysWhyNot) {
    StudyEdit edit(Slots({{0, true, 1}, {0, true, 2}, {0, false, 2}, {0, true, 1}}), Dict({}));
    struct Case {
        StudySkillRecord ability;
        bool held;
        StudyEdit::Placed outcome;
        size_t slot;
    };
    const Case cases[] = {
        {Ability(11, 1, 7), false, StudyEdit::Placed::Done, 0},
        {Ability(12, 1, 7), false, StudyEdit::Placed::Done, 3},
        {Ability(13, 1, 7), false, StudyEdit::Placed::SlotsFull, 99},
        {Ability(11, 1, 7), false, StudyEdit::Placed::AlreadyChosen, 99},
        {Ability(21, 2, 8, 2), false, StudyEdit::Placed::Locked, 99},
        {Ability(22, 2, 8, 1), false, StudyEdit::Placed::Unstudiable, 99},
        {Ability(23, 2, 8, 3), false, StudyEdit::Placed::Locked, 99},
        {Ability(24, 2, 8), true, StudyEdit::Placed::DoneHeld, 1},
        {Ability(25, 2, 8), false, StudyEdit::Placed::SlotsFull, 99},
        {Ability(31, 3, 8), false, StudyEdit::Placed::NoSlot, 99},
    };
    for (const auto& c : cases) {
        // No slot has position 99, so the value shows that a refused Place leaves the out
        // parameter untouched.
        size_t slot = 99;
        EXPECT_EQ(edit.Place(c.ability, c.held, &slot), c.outcome) << c.ability->get_Skill_id();
        EXPECT_EQ(slot, c.slot) << c.ability->get_Skill_id();
    }
    // Positions count from 0 here, as in Place and Remove, while the saved codes count slots from
    // 1.
    EXPECT_EQ(edit.FullSlotsOfType(1), (std::vector<size_t>{0, 3}));
    EXPECT_EQ(edit.Slots()[3]->get_Skill_id(), 12);
    EXPECT_EQ(edit.Slots()[3]->get_General_id(), 7);
}

TEST(StudyEditTest, SavingEncodesPlacementsAndClearedSlotsAndPuttingBackCancels) {
    // Slot 2 holds ability 50 from master 4, known to the server.
    StudyEdit edit(Slots({{0, true, 1}, {50, true, 1, 1, 4}, {0, true, 2}}), Dict({{4, {50}}}));
    EXPECT_FALSE(edit.Changed()) << "no working copy yet";
    edit.StartWorkingCopy();
    EXPECT_FALSE(edit.Changed());
    ASSERT_EQ(edit.Place(Ability(61, 2, 9), false), StudyEdit::Placed::Done);
    ASSERT_EQ(edit.Remove(1), StudyEdit::Removed::Done);
    EXPECT_TRUE(edit.Changed());
    // A code is the slot number times 1000000 plus the ability id, listed under the master.
    // Ability 61 in the third slot gives 3000061 under 9; the cleared second slot gives 2000000
    // under 0, having neither ability nor master.
    EXPECT_EQ(Flat(*edit.SaveList()), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{
                                          {9, {3000061}}, {0, {2000000}}}));
    // Ability 50 back into slot 1 of its type: placed there, slot 2's clearing stays.
    ASSERT_EQ(edit.Place(Ability(50, 1, 4), true), StudyEdit::Placed::DoneHeld);
    EXPECT_EQ(Flat(*edit.SaveList()), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{
                                          {9, {3000061}}, {4, {1000050}}, {0, {2000000}}}));
    EXPECT_EQ(edit.Remove(0), StudyEdit::Removed::Done);
    EXPECT_EQ(edit.Remove(0), StudyEdit::Removed::Empty);
    // Into slot 2 again: the clearing of slot 2 is cancelled.
    StudyEdit again(Slots({{50, true, 1, 1, 4}}), Dict({{4, {50}}}));
    again.StartWorkingCopy();
    ASSERT_EQ(again.Remove(0), StudyEdit::Removed::Done);
    ASSERT_EQ(again.Place(Ability(50, 1, 4), true), StudyEdit::Placed::DoneHeld);
    EXPECT_TRUE(again.Deleted().empty());
    EXPECT_FALSE(again.Changed());
    // The list still carries the ability that was put back, 1000050, though nothing changed.
    // Whether there is anything to save is therefore told by Changed, not by an empty list.
    EXPECT_EQ(Flat(*again.SaveList()),
              (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{4, {1000050}}}));
}

TEST(StudyEditTest, TheSummedCostAddsByResourceAndSparesHeldAbilities) {
    StudyEdit edit(Slots({{0, true, 1}, {0, true, 1}, {0, true, 1}}), Dict({}));
    edit.Place(Ability(1, 1, 7, 0, {{"Scroll", 5}, {"Silver", 100}}), false);
    edit.Place(Ability(2, 1, 7, 0, {{"Scroll", 3}}), false);
    edit.Place(Ability(3, 1, 7, 0, {{"Scroll", 9}}), true);
    // Scroll sums to 5 + 3 = 8 and silver to 100. The 9 of the third ability stays out because it
    // was placed as held.
    ASSERT_EQ(edit.CostList().size(), 2u);
    EXPECT_EQ(edit.CostList()[0]->get_Extra_num(), 8);
    EXPECT_EQ(edit.CostList()[1]->get_Extra_num(), 100);
    edit.Remove(0);
    ASSERT_EQ(edit.CostList().size(), 1u) << "silver fell to 0 and went";
    EXPECT_EQ(edit.CostList()[0]->get_Extra_num(), 3);
    // Taking out a held ability must not subtract its cost either, or scroll would drop to 3 - 9 =
    // -6.
    edit.Remove(2);
    EXPECT_EQ(edit.CostList()[0]->get_Extra_num(), 3) << "the held ability cost nothing";
    EXPECT_EQ(edit.Chosen().size(), 1u);
}

}  // namespace
}  // namespace qx::features::heirs::test
