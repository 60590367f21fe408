// The tutorial's first fight as the content build ships it: read back from the built table and
// played through the loader's cursor from its command skill to its last action.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "battle/engine/tables/QXFActionMgr.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "battle/engine/tests/FirstFight.h"
#include "battle/engine/tests/loader/LoaderFixture.h"
#include "network/tests/TableFiles.h"
#include "protocol/AttackTarget.h"
#include "protocol/HarmTargetResponse.h"
#include "thrift/Protocol.h"

namespace qx::battle::loadertest {
namespace {

using battletest::BuiltFirstFight;

// The fight is checked in two passes: first as plain data, to prove that it holds the kinds of
// step the loader must handle, then by stepping the loader's cursor over the same script and
// counting. The counts are compared with the script's own list, so the test needs no fixed number
// of actions.
TEST_F(LoaderTest, TheFirstFightShowsEveryKindOfStepAndEndsWithItsLastAction) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    ASSERT_TRUE(fight->get_AttackerFriend() && fight->get_TargetFriend());
    EXPECT_FALSE(fight->get_AttackerFriend()->empty());
    EXPECT_FALSE(fight->get_TargetFriend()->empty());
    ASSERT_TRUE(fight->get_FightActionList());

    std::set<int> kinds;
    // Each flag is or-ed over the whole script, so one action that moves, brings in units or
    // carries a buffer is enough to set it.
    bool moves = false, enters = false, buffers = false;
    for (const auto& a : *fight->get_FightActionList()) {
        kinds.insert(a->get_OpType());
        // The isset mark is read before the list, and an empty list does not count as a move.
        moves |= a->__isset.moveToCell && a->get_MoveToCell() && !a->get_MoveToCell()->empty();
        enters |= a->get_OpType() == 2 && a->get_Targets() && !a->get_Targets()->empty();
        // Lists are optional on an action, so a missing one skips to the next action instead of
        // being dereferenced.
        if (!a->get_AttackTargetList()) continue;
        for (const auto& t : *a->get_AttackTargetList()) {
            if (!t->get_HarmTargetList()) continue;
            for (const auto& h : *t->get_HarmTargetList())
                buffers |= h->get_BufferList() && !h->get_BufferList()->empty();
        }
    }
    // Each of these kinds has to occur at least once; other kinds may occur too without failing
    // the test.
    for (int kind : {1, 2, 4, 8, 9}) EXPECT_TRUE(kinds.contains(kind)) << "action kind " << kind;
    EXPECT_TRUE(moves);
    EXPECT_TRUE(enters);
    EXPECT_TRUE(buffers);

    // Played through the cursor: the command skills first, then every action once.
    Attach();
    loader.SetResponse(fight);
    auto cmds = loader.GetCmdSkillActions();
    ASSERT_TRUE(cmds);
    // The command skills are entries of the same action list, so they start the count. With 2 of
    // them, the current action and 7 successful steps, played is 10 and the list must hold 10.
    int played = static_cast<int>(cmds->size());
    ASSERT_TRUE(loader.CurrentAction());
    ++played;
    // Zero means that the cursor may step on. Any other value ends the loop, and the check after
    // it accepts only -2, so a stop halfway through the fight fails.
    while (loader.RoleIsFreeInNextAction() == 0) {
        // A fatal check, because a step that failed while the loop condition stayed 0 would
        // otherwise repeat forever.
        ASSERT_TRUE(loader.Next());
        ++played;
    }
    EXPECT_EQ(loader.RoleIsFreeInNextAction(), -2);
    EXPECT_EQ(played, static_cast<int>(fight->get_FightActionList()->size()));
    EXPECT_TRUE(loader.IsLastAction());
    // The last action leaves no defender standing.
    std::set<int32_t> defenders, fallen;
    for (const auto& [grid, unit] : *fight->get_TargetFriend())
        defenders.insert(unit->get_Role_instance_id());
    // Units brought in by an action count as defenders as well, so they are gathered from the
    // whole script before the comparison.
    for (const auto& a : *fight->get_FightActionList()) {
        if (a->get_Targets())
            for (const auto& [grid, unit] : *a->get_Targets())
                defenders.insert(unit->get_Role_instance_id());
        if (!a->get_AttackTargetList()) continue;
        for (const auto& t : *a->get_AttackTargetList())
            for (const auto& h : *t->get_HarmTargetList())
                if (h->get_Dead()) fallen.insert(h->get_TargetObjectID());
    }
    // Only defenders are looked up, so fallen attackers in the set do no harm.
    for (int32_t d : defenders) EXPECT_TRUE(fallen.contains(d)) << d;
}

// Every unit's model, every skill and every buffer the first fight names is a row of the built
// battle tables, so its preloading and its playback find them.
TEST(FirstFightTablesTest, ItsRolesSkillsAndBuffersAreRowsOfTheBattleTables) {
    // The tables are installed before the GetItem lookups at the end, which read from them.
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    std::set<int32_t> images, skills, buffers;
    // Used for both starting sides and for units that enter later, so all of them add to the same
    // sets.
    auto addUnit = [&](const msg::FightFriendDataResponse& u) {
        images.insert(u.get_Image());
        if (u.get_Equipment_buff())
            for (int32_t b : *u.get_Equipment_buff()) buffers.insert(b);
    };
    // The loop runs over the addresses of the two shared pointers, hence the double dereference to
    // reach the map.
    for (const auto* side : {&fight->get_AttackerFriend(), &fight->get_TargetFriend()})
        for (const auto& [grid, unit] : **side) addUnit(*unit);
    for (const auto& a : *fight->get_FightActionList()) {
        // Ids of zero or below are not looked up as skills.
        if (a->get_SkillID() > 0) skills.insert(a->get_SkillID());
        if (a->get_Targets())
            for (const auto& [grid, unit] : *a->get_Targets()) addUnit(*unit);
        if (!a->get_AttackTargetList()) continue;
        for (const auto& t : *a->get_AttackTargetList())
            for (const auto& h : *t->get_HarmTargetList())
                if (h->get_BufferList())
                    for (int32_t b : *h->get_BufferList()) buffers.insert(b);
    }
    // The sets hold each id once, and the checks are not fatal, so one run lists every missing
    // row.
    for (int32_t id : images) EXPECT_TRUE(QXFRoleMgr::Instance().GetItem(id)) << "role " << id;
    for (int32_t id : skills) EXPECT_TRUE(QXFActionMgr::Instance().GetItem(id)) << "skill " << id;
    for (int32_t id : buffers) EXPECT_TRUE(QXFBufferMgr::Instance().GetItem(id)) << "buffer " << id;
    // Without this, a fight that named no buffers would pass the loop above with nothing checked.
    EXPECT_FALSE(buffers.empty());
}

}  // namespace
}  // namespace qx::battle::loadertest
