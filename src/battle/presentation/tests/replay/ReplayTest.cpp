// Recorded fights replayed headless through the response route of 231, the battle field
// controller and the roles: the trace follows the record (HP after each harm, deaths, the
// result 3.2 s after the last action's report) and two runs give the same text.
#include <algorithm>
#include <optional>
#include <string>

#include "battle/presentation/tests/replay/ReplayFixture.h"

namespace qx::battle::presentation::replaytest {
namespace {

// The harm the trace saw against the record's harm entries of the actions played (a skipped
// action lands none).
void ExpectHarmFollowsTheRecord(const Fight& fight, const ReplayTest::Run& run) {
    std::vector<int32_t> landed;
    for (int32_t id : run.played)
        if (std::find(run.skipped.begin(), run.skipped.end(), id) == run.skipped.end())
            landed.push_back(id);
    const auto expected = HarmsOf(*fight, landed);
    ASSERT_EQ(run.harms.size(), expected.size()) << run.text;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("harm " + std::to_string(i) + " of action " +
                     std::to_string(expected[i].actionId));
        EXPECT_EQ(run.harms[i].target, expected[i].target);
        EXPECT_EQ(run.harms[i].hp, expected[i].hp);
        EXPECT_EQ(run.harms[i].dead, expected[i].dead);
    }
}

std::vector<int32_t> IdsOf(const Fight& fight) {
    std::vector<int32_t> ids;
    for (const auto& a : *fight->get_FightActionList()) ids.push_back(a->get_Action_id());
    return ids;
}

// The result's screen opens 0.7 + 0.5 + 2 s of game time after the last action's report, which
// the test role gives kStateSeconds after the action starts; one frame of slack.
void ExpectResultAfterTheLastAction(const ReplayTest::Run& run, float frame) {
    ASSERT_TRUE(run.lastActionAt && run.resultAt) << run.text;
    EXPECT_NEAR(*run.resultAt - *run.lastActionAt, TestRole::kStateSeconds + 3.2, frame + 1e-3)
        << run.text;
}

TEST_F(ReplayTest, TheFirstFightPlaysToItsResultAsTheRecordSays) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    QXFReplayOptions options;
    const auto run = Replay(fight, options);
    ASSERT_EQ(run.outcome, QXFReplay::Outcome::Result) << run.text;
    EXPECT_EQ(run.played, IdsOf(fight));
    EXPECT_TRUE(run.skipped.empty()) << run.text;
    ExpectHarmFollowsTheRecord(fight, run);
    ExpectResultAfterTheLastAction(run, options.frameSeconds);
    // Nothing the fight asked for was left to go out.
    EXPECT_EQ(run.requestsLeft, 0u);
    // The revived general stands again with the record's HP, the defenders are all down.
    EXPECT_NE(run.text.find("harm 1002: role 1002 team 1 hp 1500/3000"), std::string::npos)
        << run.text;
    EXPECT_NE(run.text.find("harm 2003: role 2003 team 2 hp 0/3500 dander 0 dead"),
              std::string::npos)
        << run.text;
}

TEST_F(ReplayTest, TheSameFightAndSeedGiveTheSameTraceByteForByte) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    const auto first = Replay(fight);
    const auto second = Replay(FirstFight());
    ASSERT_EQ(first.outcome, QXFReplay::Outcome::Result);
    EXPECT_EQ(first.text, second.text);
    auto fight2 = LongFight(FirstFight(), 30, 6);
    ASSERT_TRUE(fight2);
    QXFReplayOptions seeded;
    seeded.seed = 77;
    EXPECT_EQ(Replay(fight2, seeded).text, Replay(LongFight(FirstFight(), 30, 6), seeded).text);
    // The client's own role models, their kinds' machines and effects, which draw from the
    // random source: the same again, and the fight reaches its result.
    const auto real = Replay(FirstFight(), {}, false, /*realRoles=*/true);
    EXPECT_EQ(real.outcome, QXFReplay::Outcome::Result) << real.text;
    EXPECT_EQ(real.text, Replay(FirstFight(), {}, false, /*realRoles=*/true).text);
}

// Fights built here from the first fight's units: each plays to its result, harm as recorded.
TEST_F(ReplayTest, BuiltFightsFollowTheirRecords) {
    struct Case {
        const char* name;
        int actions, perSide;
    };
    for (const Case& c :
         {Case{"one a side", 4, 1}, Case{"six a side", 40, 6}, Case{"twelve a side", 60, 12}}) {
        SCOPED_TRACE(c.name);
        auto fight = LongFight(FirstFight(), c.actions, c.perSide);
        ASSERT_TRUE(fight);
        QXFReplayOptions options;
        const auto run = Replay(fight, options);
        ASSERT_EQ(run.outcome, QXFReplay::Outcome::Result) << run.text;
        EXPECT_EQ(run.played, IdsOf(fight));
        ExpectHarmFollowsTheRecord(fight, run);
        ExpectResultAfterTheLastAction(run, options.frameSeconds);
    }
}

// Actions the controller cannot play are skipped with their reason, and the fight goes on to its
// result; a role hit twice in one action takes its hits in the record's order.
TEST_F(ReplayTest, UnplayableActionsAreSkippedAndTheFightGoesOn) {
    auto fight = LongFight(FirstFight(), 6, 2);
    ASSERT_TRUE(fight);
    auto& list = *fight->get_FightActionList();
    list[1]->set_AttackerObjectID(9999);  // nobody
    list[2]->set_SkillID(0);              // no skill
    // Two hits on one role in one action: 2100 falls to 5000, then to 2000.
    auto twice = Strike(list[3]->get_Action_id(), 1100, 1,
                        {HarmTo(2100, 995000, 5000, 1000000), HarmTo(2100, 3000, 2000, 1000000)});
    list[3] = twice;
    const auto run = Replay(fight);
    ASSERT_EQ(run.outcome, QXFReplay::Outcome::Result) << run.text;
    EXPECT_EQ(run.skipped,
              (std::vector<int32_t>{list[1]->get_Action_id(), list[2]->get_Action_id()}))
        << run.text;
    ExpectHarmFollowsTheRecord(fight, run);
    EXPECT_NE(run.text.find("skip " + std::to_string(list[1]->get_Action_id()) + " kind 1: "),
              std::string::npos)
        << run.text;
}

// An opening skill whose attacker is missing starts and is skipped, as any other action is; the
// fight goes on to its result.
TEST_F(ReplayTest, AnOpeningSkillWithoutItsAttackerStartsAndIsSkipped) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    auto opening = std::find_if(
        fight->get_FightActionList()->begin(), fight->get_FightActionList()->end(),
        [](const auto& a) { return a->get_OpType() == QXFightLoader::kOpCommandSkill; });
    ASSERT_NE(opening, fight->get_FightActionList()->end());
    (*opening)->set_AttackerObjectID(9999);  // nobody
    const int32_t id = (*opening)->get_Action_id();
    const auto run = Replay(fight);
    ASSERT_EQ(run.outcome, QXFReplay::Outcome::Result) << run.text;
    EXPECT_EQ(run.skipped, std::vector<int32_t>{id}) << run.text;
    EXPECT_NE(std::find(run.played.begin(), run.played.end(), id), run.played.end()) << run.text;
    const auto started = run.text.find("action " + std::to_string(id) + " kind 8 attacker 9999");
    const auto skipped = run.text.find("skip " + std::to_string(id) +
                                       " kind 8: the opening skill's attacker is missing");
    ASSERT_NE(started, std::string::npos) << run.text;
    EXPECT_GT(skipped, started) << run.text;
}

// Machines that never report: the controller gives them up and forces the result, which counts as
// a failed replay; a replay whose own watchdog runs out first ends as failed too, its last line
// saying so.
TEST_F(ReplayTest, SilentMachinesEndInAWatchdog) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    const auto forced = Replay(fight, {}, /*silentRoles=*/true);
    EXPECT_EQ(forced.outcome, QXFReplay::Outcome::ForcedResult) << forced.text;
    EXPECT_EQ(replay::ExitStatus(forced.outcome), 1);
    EXPECT_NE(forced.text.find("result (forced)"), std::string::npos) << forced.text;

    QXFReplayOptions shortWatch;
    shortWatch.watchdogSeconds = 5;
    const auto cut = Replay(FirstFight(), shortWatch, /*silentRoles=*/true);
    EXPECT_EQ(cut.outcome, QXFReplay::Outcome::Watchdog);
    EXPECT_EQ(replay::ExitStatus(cut.outcome), 1);
    EXPECT_FALSE(cut.resultAt);
    const auto last = cut.text.substr(cut.text.rfind('\n', cut.text.size() - 2) + 1);
    EXPECT_NE(last.find("watchdog: no result after 5.0"), std::string::npos) << cut.text;
}

// With an idle watch, a fight in which no action starts for that long ends there, long before its
// watchdog; a fight that goes on plays as it does without one.
TEST_F(ReplayTest, AFightInWhichNoActionStartsForItsIdleTimeEnds) {
    QXFReplayOptions idle;
    idle.idleSeconds = 2;
    const auto stalled = Replay(FirstFight(), idle, /*silentRoles=*/true);
    EXPECT_EQ(stalled.outcome, QXFReplay::Outcome::Watchdog) << stalled.text;
    EXPECT_FALSE(stalled.resultAt);
    const auto last = stalled.text.substr(stalled.text.rfind('\n', stalled.text.size() - 2) + 1);
    EXPECT_NE(last.find(", no action started in the last 2.0"), std::string::npos) << stalled.text;

    const auto plain = Replay(FirstFight());
    // The stage serves no fight HUD: the controller waits 10 s for it before the first action.
    idle.idleSeconds = 12;
    const auto watched = Replay(FirstFight(), idle);
    ASSERT_EQ(watched.outcome, QXFReplay::Outcome::Result) << watched.text;
    EXPECT_EQ(watched.text, plain.text);
}

}  // namespace
}  // namespace qx::battle::presentation::replaytest
