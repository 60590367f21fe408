// Battle roles on the field: the first fight's units on both sides at their cells, the order in
// which models arrive, entering units, clearing back to the pools, queries, targets and relogin.
#include <cmath>
#include <map>
#include <set>

#include "app/QXUserInfo.h"
#include "battle/engine/tests/creation/CreationFixture.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "engine/Random.h"
#include "framework/QXSingletonHelper.h"
#include "ui/toolkit/QXPool.h"

namespace qx::battle::creationtest {
namespace {

// Straight-line distance, so positions that went through float arithmetic can be compared within a
// tolerance instead of exactly.
float Distance(Vector3 a, Vector3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Loads the built first fight and checks each unit's role against its record: side, cell, hit
// points, configuration, buffers and soldiers. It needs the content build's output and stops at
// once without it.
TEST_F(CreationTest, TheFirstFightStandsOnBothSidesAtItsCellsWithTheRecordsHp) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    loader.SetResponse(fight);
    int finished = 0;
    // The templates are not held here, so all models arrive inside the call and the callback has
    // already run when Load returns.
    roles.Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);

    size_t units = 0;
    for (const auto* side : {&fight->get_AttackerFriend(), &fight->get_TargetFriend()}) {
        // The side is told by address: the getters return references to the fight's own members,
        // so the pointer equals the attackers' map only in the first round.
        const int8_t team = side == &fight->get_AttackerFriend() ? 1 : 2;
        for (const auto& [grid, unit] : **side) {
            ++units;
            auto role = roles.GetRole(unit->get_Role_instance_id());
            ASSERT_TRUE(role) << unit->get_Role_instance_id();
            auto d = role->Data();
            EXPECT_EQ(role->TeamId(), team);
            EXPECT_EQ(role->Grid(), grid);
            EXPECT_EQ(d->Hp, unit->get_Hp_long()) << unit->get_Role_instance_id();
            EXPECT_EQ(d->MaxHp, unit->get_MaxHp_long());
            EXPECT_EQ(role->gameObject().tag(), team == 1 ? "Attacker" : "Defender");
            EXPECT_EQ(role->transform().parent(), QXFWorldRoot::Root().Get());
            // A unit with state 2 or more starts at its side's start cell and runs to its fight
            // cell; one with a lower state stands on the fight cell at once.
            const bool runs = unit->get_State() >= 2;
            const int at = runs ? QXFBattlePosition::StartCellId(team, grid)
                                : QXFBattlePosition::FightCellId(grid);
            EXPECT_LT(Distance(role->transform().position(), CellOf(at)), 1e-4f)
                << unit->get_Role_instance_id();
            if (runs) {
                // A running role must carry its destination, which lies exactly on the fight cell
                // of its grid.
                ASSERT_TRUE(d->moveToPosition);
                EXPECT_EQ(d->moveToPosition->position(),
                          CellOf(QXFBattlePosition::FightCellId(grid)));
            }
            // Configuration from the role table by image, equipment buffers as the record says.
            if (unit->get_General_id() != 1) {
                ASSERT_TRUE(d->Data()) << unit->get_Image();
                EXPECT_EQ(d->Data()->get_Id(), unit->get_Image());
            }
            // The avatar, general id 1, is left out here as in the configuration check above.
            if (unit->get_Equipment_buff() && unit->get_General_id() != 1) {
                EXPECT_EQ(role->BufferIds(QXFBufferType::Normal), *unit->get_Equipment_buff());
            }
            // One group per point of potential up to 30: a potential of 12 gives 12 and 50 gives
            // 30. Without a soldier image there are none.
            const int soldiers =
                unit->get_Soldier_image() ? std::min(unit->get_Potential(), 30) : 0;
            EXPECT_EQ(role->SoliderTotalSize(), soldiers) << unit->get_Role_instance_id();
        }
    }
    // The soldiers' roles are not in the list; it holds one role per unit and nothing more.
    EXPECT_EQ(roles.Roles().size(), units);
    EXPECT_TRUE(loader.IsRunToEnter);  // the tank 2002 runs in
    EXPECT_FLOAT_EQ(roles.Progress(), 1.0f);
    // The player's avatar is built from model 3000, not taken from the tank pool, and is the
    // attacker side's commander with its renderers hidden.
    auto commander = roles.GetPlayer(true);
    ASSERT_TRUE(commander);
    EXPECT_EQ(commander->Data()->InstanceId, 1000);
    EXPECT_FALSE(roles.GetPlayer(false));
    // Exactly one request for model 3000, so the avatar is built once and by no other unit.
    EXPECT_EQ(std::count(templates->asked.begin(), templates->asked.end(), 3000), 1);
    ASSERT_TRUE(commander->Data()->Data());
    EXPECT_EQ(commander->Data()->Data()->get_Id(), 3000);
    // Every soldier group stands around its general, on the general's side of the depth.
    for (const auto& r : roles.Roles())
        if (r->Soliders())
            for (const auto& s : *r->Soliders()) {
                ASSERT_TRUE(s && s->Role());
                const auto& st = s->Role()->transform();
                EXPECT_EQ(st.parent(), QXFWorldRoot::Root().Get());
                // Measured from the general along z: a defender's soldiers stand at a larger z and
                // an attacker's at a smaller one, so both groups are behind their general.
                const float dz = st.localPosition().z - r->transform().localPosition().z;
                if (r->TeamId() == 2)
                    EXPECT_GT(dz, 0);
                else
                    EXPECT_LT(dz, 0);
                EXPECT_LE(std::abs(st.localPosition().x - r->transform().localPosition().x), 2.0f);
            }
}

// The avatar's unit may name another image (its mount): the avatar still plays the motions of
// its body role 3000, the model it is built from.
TEST_F(CreationTest, TheAvatarPlaysItsBodyRoleWhateverImageItsUnitNames) {
    auto fight = std::make_shared<msg::RpgFightResponse>(0);
    auto attackers = std::make_shared<OrderedMap<int32_t, QXFBattleRoles::Unit>>();
    // The unit names image 9200001, which must not decide the configuration: 3000 is expected
    // below.
    attackers->insert_or_assign(1, MakeUnit(1000, 9200001, 1));
    fight->set_AttackerFriend(attackers);
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    auto avatar = roles.GetRole(1000);
    ASSERT_TRUE(avatar);
    ASSERT_TRUE(avatar->Data()->Data());
    EXPECT_EQ(avatar->Data()->Data()->get_Id(), 3000);
    // The configuration has to be usable as well as present, so a motion for the idle state must
    // be found in it.
    EXPECT_TRUE(avatar->Data()->GetMotion(QXFMotionState::Idle));
}

TEST_F(CreationTest, LoadingFinishesOnceAfterTheLastModelWhateverTheOrder) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    // Soldiers would add template requests of their own; hidden, they leave exactly one request
    // per unit, and index i is the i-th unit.
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    // Must be set before Load, otherwise the models are delivered inside the call and no order is
    // left to choose.
    templates->hold = true;
    int finished = 0;
    roles.Load([&] { ++finished; });
    ASSERT_EQ(roles.loadResourceCount(), 6);
    ASSERT_EQ(templates->held.size(), 6u);
    // Backwards: the last unit's model first.
    std::vector<int32_t> arrived;
    // Before each delivery the callback must still be silent; only the sixth may set it off.
    for (size_t i : {5u, 4u, 3u, 2u, 1u, 0u}) {
        EXPECT_EQ(finished, 0);
        templates->Deliver(i);
        // The models make up the last tenth of the progress. The first arrival has i = 5 and gives
        // 0.9 + 0.1 x 1/6, about 0.917; the last has i = 0 and gives 1.0.
        EXPECT_NEAR(roles.Progress(), 0.9f + 0.1f * static_cast<float>(6 - i) / 6.0f, 1e-5f);
        // The role that has just arrived is at the end of the list, so this notes the order of
        // arrival as it happens.
        arrived.push_back(roles.Roles().back()->Data()->InstanceId);
    }
    EXPECT_EQ(finished, 1);
    // The role list keeps the order of arrival.
    std::vector<int32_t> listed;
    for (const auto& r : roles.Roles()) listed.push_back(r->Data()->InstanceId);
    EXPECT_EQ(listed, arrived);
    // The unit requested last arrived first and therefore heads the list.
    EXPECT_EQ(listed.front(), 2003);
}

TEST_F(CreationTest, AnEnteringReinforcementStandsAtItsEntryAndIsNoTargetNorGeneral) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    QXFBattleRoles::Unit bomber;
    int32_t grid = 0;
    // Finds the reinforcement in the script itself: a unit listed under the targets of an action
    // with operation type 2. If there are several, the last one is kept.
    for (const auto& a : *fight->get_FightActionList())
        if (a->get_OpType() == 2 && a->get_Targets())
            for (const auto& [g, unit] : *a->get_Targets()) {
                bomber = unit;
                grid = g;
            }
    ASSERT_TRUE(bomber);
    int finished = 0;
    // The unit enters a field that is already loaded, through the call for a single role and with
    // its own callback.
    roles.CreateRole(bomber, 2, grid, [&] { ++finished; });
    EXPECT_EQ(finished, 1);  // at once, once placed
    auto role = roles.GetRole(bomber->get_Role_instance_id());
    ASSERT_TRUE(role);
    EXPECT_TRUE(role->Data()->IsReinforce);
    // Its place is the common entry point and not the cell of the grid passed in.
    EXPECT_LT(
        Distance(role->transform().position(), CellOf(QXFBattlePosition::kReinforcementEntry)),
        1e-4f);
    // Team 0 asks for the generals of both sides, so the newcomer is missing from the whole list
    // and not just from one team's.
    for (const auto& g : roles.GetGenerals(0)) EXPECT_NE(g.Get(), role.Get());
    // Asked for every attacking general, since the nearest target depends on where the attacker
    // stands.
    for (const auto& attacker : roles.GetGenerals(1))
        EXPECT_NE(roles.GetNearestTarget(attacker).Get(), role.Get());
}

TEST_F(CreationTest, ClearingReturnsEveryRoleAndModelToItsPool) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    // A copy, because the clear empties the field's own list and the roles must still be reachable
    // for the checks after it.
    auto listed = roles.Roles();
    ASSERT_EQ(listed.size(), 6u);
    std::map<int32_t, size_t> models;
    // Counted per image before the clear, which empties this map; the pool must later hold the
    // same numbers.
    for (const auto& [image, list] : roles.Tanks()) models[image] = list.size();
    std::vector<Ref<GameObject>> soldiers;
    for (const auto& r : listed)
        if (r->Soliders())
            for (const auto& s : *r->Soliders()) soldiers.push_back(s->Role()->UObject());
    ASSERT_FALSE(soldiers.empty());

    // The clear goes through the loader, so this also covers the loader passing it on to the
    // field.
    loader.ClearAll(false);
    EXPECT_TRUE(roles.Roles().empty());
    EXPECT_FALSE(roles.GetPlayer(true));
    EXPECT_TRUE(roles.Tanks().empty());
    EXPECT_EQ(roles.loadResourceCount(), 0);
    for (const auto& r : listed) {
        // The role objects must still exist: they are reset for reuse and not destroyed.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->gameObject().tag(), "Untagged");
        // Tag, hit points and soldiers are wiped so that the next fight does not start with values
        // from this one.
        EXPECT_EQ(r->Data()->Hp, 0);
        EXPECT_FALSE(r->Soliders());
    }
    // Every model is parked under its image id and is what the next fight gets.
    for (const auto& [image, n] : models) {
        auto it = TankCachePool::Instance().cache().find(image);
        ASSERT_NE(it, TankCachePool::Instance().cache().end()) << image;
        EXPECT_EQ(it->second.size(), n) << image;
    }
    // Marks the end of the request log, so the loop below looks only at what the second load asked
    // for.
    const auto asked = templates->asked.size();
    loader.SetResponse(fight);
    roles.Load(nullptr);
    EXPECT_EQ(roles.Roles().size(), 6u);
    // Soldier templates may be asked for again; any other id would mean that a parked model was
    // not reused.
    for (size_t i = asked; i < templates->asked.size(); ++i)
        EXPECT_EQ(templates->asked[i], QXFBattleRoles::kSoliderRole) << "model loaded again";
}

TEST_F(CreationTest, AModelArrivingAfterTheFieldWasClearedIsParkedNotPlaced) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetResponse(fight);
    templates->hold = true;
    // Both ways of emptying the field must deal with late models alike: the singleton reset at a
    // relogin and the loader's clear.
    for (const bool relogin : {false, true}) {
        // A new pool for each round; otherwise the six models parked in the first round would be
        // reused and counted again in the second.
        TankCachePool::SetInstance(std::make_shared<TankCachePool>());
        // Drops the requests of the previous round so that indexes 0 to 5 mean this round's units.
        templates->held.clear();
        int finished = 0;
        roles.Load([&] { ++finished; });
        // Three units are placed before the field is emptied, and the other three are still
        // loading.
        for (size_t i = 0; i < 3; ++i) templates->Deliver(i);
        if (relogin)
            roles.OnSingletonReset();
        else
            loader.ClearAll(true);
        // Requests 0 to 2 have given up their callbacks and are passed over, so only 3 to 5 arrive
        // now, on a field that no longer waits for them.
        templates->DeliverAll();
        EXPECT_TRUE(roles.Roles().empty()) << relogin;
        EXPECT_TRUE(roles.Tanks().empty()) << relogin;
        EXPECT_FALSE(roles.GetPlayer(true)) << relogin;
        // The late models must not count as progress, or the next load would begin with a wrong
        // index.
        EXPECT_EQ(roles.loadResourceIndex(), 0) << relogin;
        // Three models came before the clear and three after it, yet the abandoned load must never
        // report that it finished.
        EXPECT_EQ(finished, 0) << relogin;
        size_t parked = 0;
        for (const auto& [image, list] : TankCachePool::Instance().cache()) parked += list.size();
        // Three models came back through the clear and three were parked on arrival, which makes
        // six.
        EXPECT_EQ(parked, 6u) << relogin;
    }
}

// Ignores the loader's calls, so the script moves on only when a test calls Next().
class IdleController final : public engine::Behaviour, public IQXFBattleFieldController {
  public:
    void CallNextAction(bool) override {}
    void CallFightResult(bool, bool) override {}
};

// Two generals and a commander on each side, in a row along x.
class QueryTest : public CreationTest {
  protected:
    QXFBattleRoles::RoleRef a1, a2, d1, d2, dc;
    void SetUp() override {
        CreationTest::SetUp();
        // Without soldiers the list holds just the five roles placed here, which the counts below
        // rely on.
        loader.SetIsHideSolider(true);
        // Grid n lies at (n, 0, 10n), so the distances between roles can be worked out by hand.
        a1 = Place(MakeUnit(11, 310001, 2), 1, 1);  // (1, 0, 10)
        a2 = Place(MakeUnit(12, 310002, 3), 1, 2);  // (2, 0, 20)
        d1 = Place(MakeUnit(21, 310004, 4), 2, 3);  // (3, 0, 30)
        d2 = Place(MakeUnit(22, 330001, 5), 2, 5);  // (5, 0, 50)
        dc = Place(MakeUnit(20, 310004, 0), 2, 9);
        ASSERT_TRUE(a1 && a2 && d1 && d2 && dc);
    }
    // An attack by one role on the given targets in their order. Without targets the list is set
    // but empty, which is not the same as unset.
    std::shared_ptr<msg::FightActionResponse> Attack(int32_t id, int32_t attacker,
                                                     std::vector<int32_t> targets) {
        auto a = std::make_shared<msg::FightActionResponse>(1);
        a->set_Action_id(id);
        a->set_AttackerObjectID(attacker);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>();
        for (int32_t t : targets) {
            list->push_back(std::make_shared<msg::AttackTarget>());
            list->back()->set_TargetObjectID(t);
        }
        a->set_AttackTargetList(list);
        return a;
    }
};

TEST_F(QueryTest, RolesAnswerByIdTeamAndState) {
    EXPECT_EQ(roles.GetRole(21).Get(), d1.Get());
    EXPECT_FALSE(roles.GetRole(99));
    EXPECT_EQ(roles.GetPlayer(false).Get(), dc.Get());
    struct Case {
        int32_t team;
        // Team 0 means both sides. The commander 20 is missing from the generals of team 2, and an
        // unknown team gives an empty list.
        std::vector<int32_t> ids;
    } cases[] = {{0, {11, 12, 21, 22}}, {1, {11, 12}}, {2, {21, 22}}, {3, {}}};
    for (const auto& c : cases) {
        std::vector<int32_t> got;
        for (const auto& r : roles.GetGenerals(c.team)) got.push_back(r->Data()->InstanceId);
        EXPECT_EQ(got, c.ids) << c.team;
    }
    // A dead role is no longer among the generals, though it stays in the role list.
    d1->Data()->SetDeathVar(true);
    EXPECT_EQ(roles.GetGenerals(2).size(), 1u);
    EXPECT_FALSE(roles.AllEnemyIsDead());
    d2->Data()->SetDeathVar(true);
    dc->Data()->SetDeathVar(true);
    EXPECT_TRUE(roles.AllEnemyIsDead());

    int seen = 0;
    roles.ProcessAllRoles([&](QXFBattleRoles::RoleRef) { ++seen; });
    // All five are visited although three of them are dead by now and one is a commander.
    EXPECT_EQ(seen, 5);
    // An empty function must be accepted and do nothing.
    roles.ProcessAllRoles(nullptr);
    roles.RemoveRole(d2);
    EXPECT_FALSE(roles.GetRole(22));
    // Five roles less the removed one; d2 has also lost its team tag.
    EXPECT_EQ(roles.Roles().size(), 4u);
    EXPECT_EQ(d2->gameObject().tag(), "Untagged");
}

TEST_F(QueryTest, InstanceIdZeroIsNoRole) {
    // The role is created, as the count of six shows, but id 0 stands for "no role", so looking it
    // up yields nothing.
    ASSERT_TRUE(Place(MakeUnit(0, 310001, 6), 1, 4) == nullptr);
    EXPECT_EQ(roles.Roles().size(), 6u);
    EXPECT_FALSE(roles.GetRole(0));
}

TEST_F(QueryTest, FreeAndEnemyStateOfAnEmptyFieldAndOfBusyRoles) {
    EXPECT_TRUE(roles.RoleIsAllFree());
    a1->SetIsFree(false);
    EXPECT_FALSE(roles.RoleIsAllFree());
    a1->Data()->SetDeathVar(true);
    EXPECT_TRUE(roles.RoleIsAllFree());  // a dead role does not hold the fight up
    // On an empty field no role is busy and no enemy is alive, so both questions are answered with
    // yes.
    roles.RemoveAllRoles();
    EXPECT_TRUE(roles.RoleIsAllFree());
    EXPECT_TRUE(roles.AllEnemyIsDead());
}

TEST_F(QueryTest, TheNearestEnemyGeneralAndTheNextActionsTarget) {
    // Nearest: d1 for both attackers; ties go to the earlier role.
    EXPECT_EQ(roles.GetNearestTarget(a1).Get(), d1.Get());
    // From d2 at (5, 0, 50), a2 at (2, 0, 20) is about 30.1 away and a1 at (1, 0, 10) about 40.2.
    EXPECT_EQ(roles.GetNearestTarget(d2).Get(), a2.Get());
    // Puts a2 exactly on a1, which makes both equally far from d1; a1 was placed first and wins.
    a2->transform().set_position(a1->transform().position());
    EXPECT_EQ(roles.GetNearestTarget(d1).Get(), a1.Get());
    d1->Data()->SetDeathVar(true);
    EXPECT_EQ(roles.GetNearestTarget(a1).Get(), d2.Get());
    // Brought back to life, since the checks below expect d1 to be the nearest target again.
    d1->Data()->SetDeathVar(false);

    // Three actions: the loader starts on the first, and FindNextTarget looks at the one after the
    // current.
    auto script = std::make_shared<msg::RpgFightResponse>(0);
    auto list = std::make_shared<QXFightLoader::ActionList>();
    list->push_back(Attack(1, 12, {21}));
    list->push_back(Attack(2, 11, {22, 21}));
    list->push_back(Attack(3, 12, {}));
    script->set_FightActionList(list);
    auto ctrlObject = GameObject::Create("Controller");
    auto ctrl = ctrlObject->AddComponent<IdleController>();
    loader.SetController(Ref<IQXFBattleFieldController>(ctrl.Get()));
    loader.SetResponse(script);
    // Without a current action there would be no next one, and the checks below would only see the
    // fallback to the nearest enemy.
    ASSERT_TRUE(loader.CurrentAction());
    // Next is action 2, by a1.
    EXPECT_EQ(roles.FindNextTarget(a1).Get(), d2.Get());  // its first target, though d1 is nearer
    // Action 2 belongs to a1, so its targets mean nothing to a2.
    EXPECT_EQ(roles.FindNextTarget(a2).Get(), d1.Get());  // another attacker: the nearest
    // Moves on to action 2. Action 3 is a2's own but has an empty target list, so the nearest
    // enemy is the answer.
    ASSERT_TRUE(loader.Next());
    // Next is action 3, by a2, on no one.
    EXPECT_EQ(roles.FindNextTarget(a2).Get(), d1.Get());
    // Removes action 3 while action 2 is current, so the script has nothing left to look ahead to.
    loader.Response()->get_FightActionList()->pop_back();
    EXPECT_EQ(roles.FindNextTarget(a2).Get(), d1.Get());  // no next action
    auto gone = Attack(3, 11, {99});
    loader.Response()->get_FightActionList()->push_back(gone);
    // A named target that cannot be found gives null; here there is no fallback to the nearest
    // enemy.
    EXPECT_FALSE(roles.FindNextTarget(a1));  // the target has no role
}

// Potential is capped at 30. Low memory halves it but leaves at least 3: 50 gives 15, while 1, 5
// and 7 all give 3. With the low frame rate flag, 14 fps leaves 15 of 30, 28 fps leaves 24 and 70
// fps leaves all; 1 at 28 fps is raised to 5. A potential of 0 stays 0.
TEST(SoliderCountTest, DeviceAndFrameRateThinTheSoldiers) {
    // Not a number fails every comparison, so the count must still come out sensibly: 12 becomes
    // 6.
    const float nan = std::nanf("");
    struct Case {
        int32_t potential;
        bool lowMemory, lowFps;
        float fps;
        int32_t count;
    } cases[] = {
        {50, false, false, 30, 30}, {12, false, false, 30, 12}, {50, true, false, 30, 15},
        {1, true, false, 30, 3},    {5, true, false, 30, 3},    {7, true, false, 30, 3},
        {50, false, true, 14, 15},  {50, false, true, 28, 24},  {1, false, true, 28, 5},
        {50, false, true, 70, 30},  {12, false, true, nan, 6},  {0, false, false, 30, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXFBattleRoles::SoliderCount(c.potential, c.lowMemory, c.lowFps, c.fps), c.count)
            << c.potential << " " << c.lowMemory << " " << c.lowFps << " " << c.fps;
}

TEST_F(CreationTest, SoldierGroupsFollowTheUnitsRecordAndTheDevice) {
    struct Case {
        int32_t soldierImage, potential;
        bool lowMemory;
        int groups;
    } cases[] = {
        {320001, 50, false, 30}, {320001, 50, true, 15}, {0, 50, false, 0}, {320001, 1, true, 3}};
    int32_t id = 100;
    for (const auto& c : cases) {
        // A global device flag, set before the unit is placed because the soldiers are counted
        // then, and set back below so that later tests do not inherit it.
        QXDeviceInfo::mIsLimitMem() = c.lowMemory;
        // A new id for each case: the earlier roles stay on the field, and an id used twice would
        // make the lookup ambiguous.
        auto unit = MakeUnit(++id, 310001, 2);
        unit->set_Soldier_image(c.soldierImage);
        unit->set_Potential(c.potential);
        auto role = Place(unit, 1, 1);
        ASSERT_TRUE(role);
        EXPECT_EQ(role->SoliderTotalSize(), c.groups) << c.soldierImage << " " << c.potential;
    }
    QXDeviceInfo::mIsLimitMem() = false;
    loader.SetIsHideSolider(true);
    auto unit = MakeUnit(++id, 310001, 2);
    unit->set_Soldier_image(320001);
    unit->set_Potential(9);
    // Hiding soldiers overrides the record: an image and a potential of 9 still give no group.
    EXPECT_EQ(Place(unit, 1, 1)->SoliderTotalSize(), 0);
}

TEST(SoldierPlacementTest, GroupsStandBehindTheirRoleWithinTheRadius) {
    auto go = GameObject::Create("r");
    // None of the coordinates is 0, so a result that ignored the role's own position would fall
    // outside the ranges.
    go->transform().set_localPosition({4, 1, 8});
    // Team 3 belongs to neither side and is placed like the attackers.
    for (int32_t team : {1, 2, 3})
        for (int i = 0; i < 50; ++i) {
            // The place is drawn at random within its range, hence fifty draws per team.
            const Vector3 p = QXFBattleRoles::GetPosition(go->transform(), team, false, 2);
            // The height is 0 and is not taken over from the role, which stands at y = 1.
            EXPECT_EQ(p.y, 0);
            EXPECT_LE(std::abs(p.x - 4), 2.0f);
            // With the role at z = 8, team 2 must land between 9 and 10 and the others between 6
            // and 7.
            const float dz = p.z - 8;
            // 0.5 x radius x d with d in [1, 2]
            if (team == 2)
                EXPECT_TRUE(dz >= 1 && dz <= 2) << dz;
            else
                EXPECT_TRUE(dz <= -1 && dz >= -2) << dz;
        }
}

TEST_F(CreationTest, AtTheEndModelsGoBackAndRolesAreResetButStayListed) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    auto aldric = roles.GetRole(1001);
    ASSERT_TRUE(aldric);
    // Shows that there is a buffer to lose, so the empty list after the recovery means something.
    EXPECT_EQ(aldric->BufferIds(QXFBufferType::Normal), std::vector<int32_t>({901}));
    roles.EnableTankSmokeing();
    // Takes the models back but, unlike a clear, keeps the roles listed.
    roles.RecoveryTank();
    EXPECT_TRUE(roles.Tanks().empty());
    EXPECT_EQ(roles.Roles().size(), 6u);
    EXPECT_EQ(aldric->Data()->Hp, 0);
    EXPECT_TRUE(aldric->buffers().empty());
    size_t parked = 0;
    for (const auto& [image, list] : TankCachePool::Instance().cache()) parked += list.size();
    EXPECT_EQ(parked, 6u);
    roles.HideALL();
    // The world root itself is switched off, and with it everything that stands under it.
    EXPECT_FALSE(QXFWorldRoot::Root()->gameObject().activeSelf());
}

// A role whose machine resets are counted, put on every model by the kind hook.
class MachineRole final : public QXFAIRole {
  public:
    int resets = 0;
    // Only counts; the base class's own reset does not run for these roles.
    void StopAndResetFsm() override { ++resets; }
};

TEST_F(CreationTest, AtTheEndEveryRoleMachineStopsSoTheNextFightStartsItOver) {
    // Has to be in place before Load, since the role component is added when a model is built.
    QXFRoleTemplates::SetKindParts([](GameObject& model, QXFRoleKind) {
        return Ref<QXFAIRole>(model.AddComponent<MachineRole>().Get());
    });
    // The hook is static and would otherwise reach later tests. A destructor clears it even when a
    // failed ASSERT leaves the test early.
    struct Restore {
        ~Restore() { QXFRoleTemplates::SetKindParts(nullptr); }
    } restore;
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    ASSERT_FALSE(roles.Roles().empty());
    roles.RecoveryTank();
    for (const auto& r : roles.Roles()) {
        // Fails if a role was not made by the hook, in which case its resets would go uncounted.
        auto* role = dynamic_cast<MachineRole*>(r.Get());
        ASSERT_NE(role, nullptr);
        EXPECT_EQ(role->resets, 1) << r->Data()->InstanceId;
    }
}

TEST_F(CreationTest, AScriptWithoutUnitsFinishesAtOnceAndNoScriptLoadsNothing) {
    int finished = 0;
    // No script is set yet: nothing is loaded and the callback stays silent, as there was no load
    // to finish.
    roles.Load([&] { ++finished; });
    EXPECT_EQ(finished, 0);
    // A script with neither side set is a load of zero models, which is complete at once.
    loader.SetResponse(std::make_shared<msg::RpgFightResponse>(0));
    roles.Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(templates->asked.empty());
}

// A fight view with HUD hooks: a HUD per role, skill buttons for the attacker side.
class HookedView final : public engine::Behaviour, public IQXFightView, public IQXFRoleViewHooks {
  public:
    std::vector<int32_t> huds;
    std::map<int32_t, Ref<roletest::RecordingListener>> buttons;
    void SetFightScript(FightScript) override {}
    void HideWaitTip() override {}
    void SetLogVisiable(bool) override {}
    void AutoUseSkill() override {}
    void Complement() override {}
    void CreateRoleUI(Ref<QXFAIRole> role) override { huds.push_back(role->Data()->InstanceId); }
    // An id without a button gives a null listener, which is the answer for most units in the test
    // below.
    Ref<QXFRoleSkillListener> GetSkillUI(int32_t id) override {
        auto it = buttons.find(id);
        return it == buttons.end() ? Ref<QXFRoleSkillListener>()
                                   : Ref<QXFRoleSkillListener>(it->second.Get());
    }
};

TEST_F(CreationTest, EveryRoleGetsItsHudAndAttackersTheirSkillButtons) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    auto viewObject = GameObject::Create("View");
    auto view = viewObject->AddComponent<HookedView>();
    // The defender 2001 gets a button on offer too, so its missing listener below is due to its
    // side and not to a missing button.
    for (int32_t id : {1001, 2001}) {
        auto b = GameObject::Create("button")->AddComponent<roletest::RecordingListener>();
        view->buttons[id] = b;
    }
    // The view has to be set before Load, because the HUDs are asked for as the roles are created.
    loader.SetUI(Ref<IQXFightView>(view.Get()));
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    roles.Load(nullptr);
    std::set<int32_t> huds(view->huds.begin(), view->huds.end());
    EXPECT_EQ(huds, (std::set<int32_t>{1000, 1001, 1002, 2001, 2002, 2003}));
    // The set above hides repeats; six entries in the raw list prove that no role got two HUDs.
    EXPECT_EQ(view->huds.size(), 6u);
    // Both sides are compared as pointers to the listener base, since the button's own type has a
    // different static type.
    EXPECT_EQ(roles.GetRole(1001)->Data()->SkillListener().Get(),
              static_cast<QXFRoleSkillListener*>(view->buttons[1001].Get()));
    EXPECT_FALSE(roles.GetRole(2001)->Data()->SkillListener());  // defenders have no buttons
}

// A relogin before any field was created: the loader's reset clears through the roster, which
// must not create the field's singleton while the singletons are being reset.
TEST(BattleRosterTest, AReloginBeforeAnyFieldIsCreatedResetsCleanly) {
    // The loader must exist before the reset, as it is the loader's reset that reaches for the
    // roster.
    QXFightLoader::Instance();
    QXFBattleRoster::Serve();
    // The test only proves something while no field exists, so it stops here if an earlier test in
    // the same process has left one.
    ASSERT_FALSE(QXFBattleRoles::HasInstance());
    EXPECT_NO_THROW(QXSingletonHelper::SingletonReset());
    auto& roster = *QXFightLoader::RoleRoster();
    EXPECT_TRUE(roster.RoleSummaries().empty());
    // The finder is served even without a field and answers with no role.
    EXPECT_FALSE(QXServices::Instance().GetService<IQXFRoleFinder>()->GetRole(1000));
}

}  // namespace
}  // namespace qx::battle::creationtest
