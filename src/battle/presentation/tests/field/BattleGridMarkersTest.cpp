// The fight scene template's grid markers: the cell creator's layout for the waves the battle
// position looks up, and every cell the first fight asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/field/QXFBattleGridMarkers.h"
#include "battle/presentation/field/QXFCellCreator.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"

namespace qx::battle::presentation::field {
namespace {

using P = QXFBattlePosition;

engine::Ref<engine::GameObject> BuiltFightScene() {
    RegisterBattlePresentation();
    auto tpl = engine::Template::LoadFile(std::filesystem::path(QX_CONTENT_DIR) / "templates" /
                                          "201001.json");
    return tpl->Instantiate(nullptr);
}

TEST(BattleGridMarkersTest, TheSceneHoldsTheCellCreatorsLayoutForTheWavesLookedUp) {
    auto scene = BuiltFightScene();
    auto markers = scene->GetComponent<QXFBattleGridMarkers>();
    ASSERT_TRUE(markers);
    EXPECT_EQ(P::GetCellSize(), engine::Vector2(12, 9));
    // Wave 1 is the first the battle position looks up; every spot of its layout is there, at
    // the place the creator gives it.
    P::SetWave(0);
    ASSERT_EQ(P::Wave(), 1);
    for (const auto& spot : QXFCellCreator::Layout(12, 9, 4, P::Wave())) {
        auto t = P::GetPosition(spot.id);
        ASSERT_TRUE(t) << spot.id;
        EXPECT_EQ(t->localPosition(), spot.localPosition) << spot.id;
    }
    EXPECT_TRUE(P::GetFightPosition(0));
    EXPECT_FALSE(P::GetPosition(P::kFightCellBase));  // wave 0 is never looked up
    engine::DestroyImmediate(scene);

    // Waves below 1 read as 1, each wave once.
    markers = engine::GameObject::Create("M")->AddComponent<QXFBattleGridMarkers>();
    markers->waves = {0, 1, 2, -3, 2};
    EXPECT_EQ(markers->Waves(), (std::vector<int32_t>{1, 2}));
    markers->waves.clear();
    EXPECT_EQ(markers->Waves(), std::vector<int32_t>{1});
    engine::DestroyImmediate(engine::Ref<engine::Object>(&markers->gameObject()));
}

// The cells play-back asks for: each unit's fight cell, the start cell of a unit that runs in,
// the reinforcement cell of an entering reinforcement, the cells of the moves, the start cells
// of roles that leave.
std::set<int32_t> CellsAsked(const msg::RpgFightResponse& fight) {
    std::set<int32_t> ids;
    std::map<int32_t, std::pair<int32_t, int32_t>> placed;  // instance -> (team, grid)
    auto unit = [&](const msg::FightFriendDataResponse& u, int32_t team, int32_t grid) {
        placed[u.get_Role_instance_id()] = {team, grid};
        if (u.get_Reinforce() > 0) {
            ids.insert(P::kReinforcementEntry);
            return;
        }
        ids.insert(P::FightCellId(grid));
        if (u.get_State() >= 2) ids.insert(P::StartCellId(team, grid));
    };
    auto side = [&](const auto& units, int32_t team) {
        if (units)
            for (const auto& [grid, u] : *units)
                if (u) unit(*u, team, grid);
    };
    side(fight.get_AttackerFriend(), 1);
    side(fight.get_TargetFriend(), 2);
    for (const auto& a : *fight.get_FightActionList()) {
        side(a->get_Attackers(), 1);
        side(a->get_Targets(), 2);
        if (const auto& moves = a->get_MoveToCell())
            for (const auto& [id, grid] : *moves) {
                ids.insert(P::FightCellId(grid));
                placed[id].second = grid;
            }
        for (const auto* leaving : {&a->get_AttackerObjectIDMap(), &a->get_TargetObjectIDMap()})
            if (*leaving)
                for (const auto& [id, unused] : **leaving) {
                    (void)unused;
                    const auto& [team, grid] = placed[id];
                    ids.insert(P::StartCellId(team, grid));
                }
    }
    return ids;
}

TEST(BattleGridMarkersTest, EveryCellTheFirstFightAsksForIsInTheFightScene) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    ASSERT_EQ(fight->get_Scene(), 201001);
    auto scene = BuiltFightScene();
    P::SetWave(fight->__isset.wave_times ? fight->get_Wave_times() : 1);
    const auto asked = CellsAsked(*fight);
    // Both sides' cells, a run onto the field and a reinforcement.
    EXPECT_TRUE(asked.count(P::kReinforcementEntry));
    EXPECT_TRUE(asked.count(P::StartCellId(2, 62)));  // the wolves run in
    for (int32_t id : asked) EXPECT_TRUE(P::GetPosition(id)) << "no marker " << id;
    engine::DestroyImmediate(scene);
}

}  // namespace
}  // namespace qx::battle::presentation::field
