// The skirmish's rules apart from the engine: the formation settings' text, the choice of the
// children's and bandits' settings, the target search and the state table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/heirs/hunt/SkirmishRules.h"

namespace qx::features::heirs {
namespace {

using S = SkirmishState;
using A = SkirmishAction;
using Setting = SimulateFormationSetting;

// Fields follow the order of the literals in the parsing test below: role type, formation type,
// grid distance, second parameter, count, model, skill. Tests use the formation type of a child
// setting, or the model of a bandit one, as a tag that shows which entry was chosen.
Setting Child(int32_t count, int32_t type = 0) {
    return {Setting::Child, type, 500, 0, count, 0, 0};
}
Setting Enemy(int32_t count, int32_t model = 3001) {
    return {Setting::Enemy, 3, 800, 2, count, model, 130};
}

TEST(SkirmishRulesTest, FormationSettingsReadFromTheirJsonText) {
    const auto read = ParseFormationSettings(
        R"([{"roleType":0,"formationType":1,"gridDistance":1500,"secondParameter":60,"count":5},
            {"roleType":1,"count":10,"modelId":3001,"skillId":130}])");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at(0), (Setting{0, 1, 1500, 60, 5, 0, 0}));
    // The second entry's text leaves out three keys, and each reads as 0 instead of failing the
    // parse.
    EXPECT_EQ(read->at(1), (Setting{1, 0, 0, 0, 10, 3001, 130}));
    // Empty text is a valid empty list, while malformed text gives no value at all. Among the
    // refused numbers, 4294967301 is 2^32 + 5 and would pass as a count of 5 if cut to 32 bits;
    // -2147483649 is one below the smallest 32-bit value.
    EXPECT_TRUE(ParseFormationSettings("")->empty());
    // Numbers past 32 bits are refused, never cut.
    for (const char* bad :
         {"{", R"({"count":1})", R"([{"count":"five"}])", "[1]", R"([{"count":3e9}])",
          R"([{"count":4294967301}])", R"([{"count":-2147483649}])"})
        EXPECT_FALSE(ParseFormationSettings(bad)) << bad;
}

TEST(SkirmishRulesTest, TheChildrenTakeTheExactCountThenTheNearestThenTheFirst) {
    // The bandit setting leads the list with a count of 4, yet asking for 4 must give type 12, so
    // role comes before count. The two child settings of count 6 show that the earlier one wins.
    const std::vector<Setting> list = {Enemy(4),     Child(1, 10), Child(6, 11),
                                       Child(4, 12), Child(6, 13), Child(2, 14)};
    struct Case {
        int32_t n;
        int32_t type;
    };
    // For 5 children, counts 6 and 4 are both 1 away and the earlier entry, type 11, wins; for 3,
    // counts 4 and 2 tie and type 12 comes first. Outside the listed range the nearest end serves:
    // 0 takes count 1 and 9 takes count 6.
    for (const Case& c :
         {Case{4, 12}, Case{6, 11}, Case{5, 11}, Case{3, 12}, Case{0, 10}, Case{9, 11}})
        EXPECT_EQ(ChildFormationSetting(list, c.n)->formationType, c.type) << c.n;
    EXPECT_EQ(ChildFormationSetting({Enemy(4, 77)}, 2)->modelId, 77) << "no child setting";
    EXPECT_FALSE(ChildFormationSetting({}, 2));
}

TEST(SkirmishRulesTest, BanditWavesDrawFromTheNearCountsElseFromAll) {
    const std::vector<Setting> list = {Enemy(3, 1), Child(3), Enemy(10, 2), Enemy(8, 3)};
    auto models = [](const std::vector<Setting>& s) {
        std::vector<int32_t> m;
        for (const auto& x : s) m.push_back(x.modelId);
        return m;
    };
    // The limit is inclusive: count 10 is exactly 5 away from 5. With a limit of 2 just count 3
    // stays, as 8 is 3 away. List order is kept.
    EXPECT_EQ(models(EnemyFormationCandidates(list, 5, 5)), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(models(EnemyFormationCandidates(list, 5, 2)), (std::vector<int32_t>{1}));
    EXPECT_EQ(models(EnemyFormationCandidates(list, 30, 5)), (std::vector<int32_t>{1, 2, 3}))
        << "none near: every bandit setting";
    // The fallback to all settings still covers bandits alone, so a list of child settings yields
    // nothing.
    EXPECT_TRUE(EnemyFormationCandidates({Child(3)}, 3, 5).empty());
}

SkirmishRoleView At(int32_t team, float x, bool claimed = false, S state = S::Idle) {
    return {team, state, {x, 0, 0}, claimed};
}

TEST(SkirmishRulesTest, ChildrenPreferUnclaimedBanditsWithinSightBanditsTakeTheNearestChild) {
    struct Case {
        const char* what;
        std::vector<SkirmishRoleView> roles;
        size_t searcher;
        std::optional<size_t> target;
    };
    // The target is an index into the roles, and the searcher's own index is 0 in each row. Sight
    // is 10 and exclusive, so a bandit at exactly 10 is missed; it limits children but not
    // bandits.
    const Case cases[] = {
        {"a child takes the nearest unclaimed bandit",
         {At(1, 0), At(2, 2, true), At(2, 4), At(2, 6)},
         0,
         2},
        {"every bandit claimed: the nearest of all",
         {At(1, 0), At(2, 2, true), At(2, 4, true)},
         0,
         1},
        {"dead roles are no targets", {At(1, 0), At(2, 1, false, S::Dead), At(2, 3)}, 0, 2},
        {"at sight or beyond: nothing", {At(1, 0), At(2, 10), At(2, -12)}, 0, std::nullopt},
        {"a bandit looks at claimed children too", {At(2, 0), At(1, 5), At(1, 1, true)}, 0, 2},
        {"a bandit takes one at any distance", {At(2, 0), At(1, 500)}, 0, 1},
        {"equal distances: the later one", {At(1, 0), At(2, 3), At(2, -3)}, 0, 2},
        {"no other team", {At(1, 0), At(1, 1)}, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindSkirmishTarget(c.roles, c.searcher, 10), c.target) << c.what;
}

TEST(SkirmishRulesTest, TheStateTable) {
    struct Case {
        const char* what;
        // In order: the state, whether an action is still running, the distance from home, whether
        // the current target lives, the distance to it, and whether a search finds a usable
        // target.
        SkirmishTick tick;
        A action;
        S next;
    };
    // Stop distance 0.1, walk home from 5.
    const Case cases[] = {
        {"idle far from home", {S::Idle, false, 5, true, 1, true}, A::None, S::Revert},
        {"idle with a live target", {S::Idle, true, 1, true, 3, false}, A::ClearBusy, S::Move},
        {"idle finds one", {S::Idle, false, 1, false, 0, true}, A::ClearBusy, S::Move},
        {"idle finds none", {S::Idle, false, 1, false, 0, false}, A::ClearBusy, S::Revert},
        {"moving, target gone", {S::Move, false, 1, false, 0, true}, A::None, S::Idle},
        {"moving, in reach", {S::Move, false, 1, true, 0.1f, true}, A::PlayIdle, S::Fight},
        {"moving, out of reach", {S::Move, false, 1, true, 2, true}, A::ChaseTarget, S::Move},
        {"moving, nothing usable", {S::Move, false, 1, true, 2, false}, A::None, S::Idle},
        {"fighting, target dead", {S::Fight, true, 1, false, 0, true}, A::None, S::Idle},
        {"fighting, busy", {S::Fight, true, 1, true, 0, true}, A::Wait, S::Fight},
        {"fighting, in reach", {S::Fight, false, 1, true, 0.05f, true}, A::Attack, S::Fight},
        {"fighting, it moved", {S::Fight, false, 1, true, 1, true}, A::ChaseTarget, S::Fight},
        {"dead", {S::Dead, false, 9, true, 0, true}, A::None, S::Dead},
        {"home again", {S::Revert, false, 0.1f, false, 0, false}, A::None, S::Idle},
        {"setting off home", {S::Revert, false, 3, false, 0, false}, A::WalkHome, S::Revert},
        {"on the way, a target near home",
         {S::Revert, true, 3, false, 0, true},
         A::ClearBusy,
         S::Move},
        {"on the way, still far", {S::Revert, true, 6, true, 1, true}, A::KeepWalking, S::Revert},
        {"on the way, nothing", {S::Revert, true, 3, false, 0, false}, A::KeepWalking, S::Revert},
    };
    for (const auto& c : cases) {
        // Both limits are inclusive: a target at 0.1 is in reach, and an idle role 5 from home
        // turns back even with a live target. A returning role takes a new target at 3 from home
        // but keeps walking at 6.
        const auto step = StepSkirmishRole(c.tick, 0.1f, 5);
        EXPECT_EQ(step.action, c.action) << c.what;
        EXPECT_EQ(step.next, c.next) << c.what;
    }
}

}  // namespace
}  // namespace qx::features::heirs
