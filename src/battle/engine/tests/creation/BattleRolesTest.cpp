// Battle roles on the field: the first fight's units on both sides at their cells, the order in
// which models arrive, entering units, clearing back to the pools, queries, targets and relogin.
#include <cmath>
#include <map>
#include <set>

#include "app/QXUserInfo.h"
#include "battle/engine/tests/creation/CreationFixture.h"
#include "engine/Random.h"
#include "ui/toolkit/QXPool.h"

namespace qx::battle::creationtest {
namespace {

float Distance(Vector3 a, Vector3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

TEST_F(CreationTest, TheFirstFightStandsOnBothSidesAtItsCellsWithTheRecordsHp) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    loader.SetResponse(fight);
    int finished = 0;
    roles.Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);

    size_t units = 0;
    for (const auto* side : {&fight->get_AttackerFriend(), &fight->get_TargetFriend()}) {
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
            const bool runs = unit->get_State() >= 2;
            const int at = runs ? QXFBattlePosition::StartCellId(team, grid)
                                : QXFBattlePosition::FightCellId(grid);
            EXPECT_LT(Distance(role->transform().position(), CellOf(at)), 1e-4f)
                << unit->get_Role_instance_id();
            if (runs) {
                ASSERT_TRUE(d->moveToPosition);
                EXPECT_EQ(d->moveToPosition->position(),
                          CellOf(QXFBattlePosition::FightCellId(grid)));
            }
            // Configuration from the role table by image, equipment buffers as the record says.
            if (unit->get_General_id() != 1) {
                ASSERT_TRUE(d->Data()) << unit->get_Image();
                EXPECT_EQ(d->Data()->get_Id(), unit->get_Image());
            }
            const auto* buffers = role->BufferIds(QXFBufferType::Normal);
            if (unit->get_Equipment_buff() && unit->get_General_id() != 1) {
                ASSERT_TRUE(buffers);
                EXPECT_EQ(*buffers, *unit->get_Equipment_buff());
            }
            const int soldiers =
                unit->get_Soldier_image() ? std::min(unit->get_Potential(), 30) : 0;
            EXPECT_EQ(role->SoliderTotalSize(), soldiers) << unit->get_Role_instance_id();
        }
    }
    EXPECT_EQ(roles.Roles().size(), units);
    EXPECT_TRUE(loader.IsRunToEnter);  // the tank 2002 runs in
    EXPECT_FLOAT_EQ(roles.Progress(), 1.0f);
    // The player's avatar is built from model 3000, not taken from the tank pool, and is the
    // attacker side's commander with its renderers hidden.
    auto commander = roles.GetPlayer(true);
    ASSERT_TRUE(commander);
    EXPECT_EQ(commander->Data()->InstanceId, 1000);
    EXPECT_FALSE(roles.GetPlayer(false));
    EXPECT_EQ(std::count(templates->asked.begin(), templates->asked.end(), 3000), 1);
    // Every soldier group stands around its general, on the general's side of the depth.
    for (const auto& r : roles.Roles())
        if (r->Soliders())
            for (const auto& s : *r->Soliders()) {
                ASSERT_TRUE(s && s->Role());
                const auto& st = s->Role()->transform();
                EXPECT_EQ(st.parent(), QXFWorldRoot::Root().Get());
                const float dz = st.localPosition().z - r->transform().localPosition().z;
                if (r->TeamId() == 2)
                    EXPECT_GT(dz, 0);
                else
                    EXPECT_LT(dz, 0);
                EXPECT_LE(std::abs(st.localPosition().x - r->transform().localPosition().x), 2.0f);
            }
}

TEST_F(CreationTest, LoadingFinishesOnceAfterTheLastModelWhateverTheOrder) {
    auto fight = BuiltFirstFight();
    ASSERT_TRUE(fight);
    loader.SetIsHideSolider(true);
    loader.SetResponse(fight);
    templates->hold = true;
    int finished = 0;
    roles.Load([&] { ++finished; });
    ASSERT_EQ(roles.loadResourceCount(), 6);
    ASSERT_EQ(templates->held.size(), 6u);
    // Backwards: the last unit's model first.
    std::vector<int32_t> arrived;
    for (size_t i : {5u, 4u, 3u, 2u, 1u, 0u}) {
        EXPECT_EQ(finished, 0);
        templates->Deliver(i);
        EXPECT_NEAR(roles.Progress(), 0.9f + 0.1f * static_cast<float>(6 - i) / 6.0f, 1e-5f);
        arrived.push_back(roles.Roles().back()->Data()->InstanceId);
    }
    EXPECT_EQ(finished, 1);
    // The role list keeps the order of arrival.
    std::vector<int32_t> listed;
    for (const auto& r : roles.Roles()) listed.push_back(r->Data()->InstanceId);
    EXPECT_EQ(listed, arrived);
    EXPECT_EQ(listed.front(), 2003);
}

}  // namespace
}  // namespace qx::battle::creationtest
