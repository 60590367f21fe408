// The battle grid over a fight scene built in code: markers in the scene's element table, the
// wave, and the world root and scene-kept objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/engine/BattleAreas.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Fixture for the grid tests. The grid's queries are static and go through whichever grid is
// registered, so a test chooses its situation by calling MakeGrid or not. The scene and table stay
// in members so that a test can destroy the scene while the grid is registered. The wave is static
// as well and is not part of the scene.
struct BattleGridTest : ::testing::Test {
    Ref<GameObject> scene;
    Ref<QXRefData> table;

    // A fight scene whose table holds a marker for each id; the grid wakes when added.
    Ref<QXFBattlePosition> MakeGrid(const std::vector<int>& ids, float width = 1.5f,
                                    float height = 2.5f) {
        // The table is added and filled before the grid component, so whatever the grid looks up
        // on waking is already there.
        scene = GameObject::Create("FightScene");
        table = scene->AddComponent<QXRefData>();
        for (int id : ids) {
            auto marker = GameObject::Create("m" + std::to_string(id));
            marker->transform().SetParent(&scene->transform(), false);
            table->AddItem<Transform>(id, Ref<Transform>(&marker->transform()));
        }
        auto grid = scene->AddComponent<QXFBattlePosition>();
        // Set after the grid has woken: a grid that copied its cell size on waking would miss
        // these values.
        grid->cellWidth = width;
        grid->cellHeight = height;
        return grid;
    }
    static std::string NameOf(const Ref<Transform>& t) {
        return t ? t->gameObject().name() : "<none>";
    }
};

TEST_F(BattleGridTest, ElementIdsFollowTheWaveAndTeam) {
    struct Case {
        int wave, team, grid, fight, start;
    };
    // An id is a base plus wave * 100000 plus the grid number. The fight base is 1030000; the
    // start base is 1010000 for team 1 and 1020000 for the other teams listed, 0 and 3 included.
    // Wave 2, grid 3 gives fight cell 1230003 and, for team 1, start cell 1210003.
    const Case cases[] = {
        {2, 1, 3, 1030000 + 200000 + 3, 1010000 + 200000 + 3},
        {2, 2, 3, 1030000 + 200000 + 3, 1020000 + 200000 + 3},
        {2, 3, 3, 1030000 + 200000 + 3, 1020000 + 200000 + 3},
        {1, 0, 9, 1030000 + 100000 + 9, 1020000 + 100000 + 9},
    };
    for (const auto& c : cases) {
        // The id functions take no wave argument; they read the static one, so it has to be set
        // first.
        QXFBattlePosition::SetWave(c.wave);
        EXPECT_EQ(QXFBattlePosition::FightCellId(c.grid), c.fight) << c.wave << "/" << c.grid;
        EXPECT_EQ(QXFBattlePosition::StartCellId(c.team, c.grid), c.start) << "team " << c.team;
    }
}

TEST_F(BattleGridTest, NamedPositionsByType) {
    struct Case {
        int wave, type, attackerGrid, targetGrid, id;
    };
    // Types 1 to 3 and 5 to 7 give 10502, 10503 or 10504 plus wave * 1000, so type 7 in wave 2 is
    // 12504. Types 4 and 8 are given a grid: attacker grid 5 ends in 504 and target grid 7 in 503,
    // which agrees with adding the grid's remainder by three to 502. Types 0 and 9 use 1000501
    // plus wave * 100000.
    const Case cases[] = {
        {1, 1, 0, 0, 11502},
        {1, 5, 0, 0, 11502},
        {1, 2, 0, 0, 11503},
        {1, 6, 0, 0, 11503},
        {1, 3, 0, 0, 11504},
        {2, 7, 0, 0, 12504},
        {1, 4, 5, 0, 11504},
        {1, 8, 0, 7, 10502 + 1000 + 1},
        {1, 0, 0, 0, 1000501 + 100000},
        {3, 9, 0, 0, 1300501},
    };
    for (const auto& c : cases) {
        QXFBattlePosition::SetWave(c.wave);
        EXPECT_EQ(QXFBattlePosition::NamedPositionId(c.type, c.attackerGrid, c.targetGrid), c.id)
            << "type " << c.type;
    }
}

TEST_F(BattleGridTest, WaveIsNeverBelowOne) {
    EXPECT_EQ(QXFBattlePosition::Wave(), 1);
    // Zero and negative waves read back as 1, so ids built from the wave never use a multiplier
    // below one. The last row leaves the static wave at 1.
    for (auto [set, read] : std::vector<std::pair<int, int>>{{0, 1}, {-1, 1}, {4, 4}, {1, 1}}) {
        QXFBattlePosition::SetWave(set);
        EXPECT_EQ(QXFBattlePosition::Wave(), read) << set;
    }
}

// Callers may query before a fight scene exists: positions come back as empty references and the
// cell size as zero, with no failure.
TEST_F(BattleGridTest, WithoutAGridEveryQueryIsEmpty) {
    EXPECT_FALSE(QXFBattlePosition::instance());
    EXPECT_FALSE(QXFBattlePosition::GetFightPosition(1));
    EXPECT_FALSE(QXFBattlePosition::GetStartPosition(1, 1));
    EXPECT_FALSE(QXFBattlePosition::GetPosition(1, 1, 2, 0, 0));
    EXPECT_FALSE(QXFBattlePosition::GetPosition(QXFBattlePosition::kReinforcementEntry));
    auto size = QXFBattlePosition::GetCellSize();
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
}

TEST_F(BattleGridTest, TheGridAnswersFromItsElementTable) {
    // For wave 1 and cell 2 these are the fight cell 1030000 + 100000 + 2 and the two start cells.
    // 1230002 is the same fight cell in wave 2, 11503 is the named position of type 2, and 10901
    // is the reinforcement entry.
    MakeGrid({1130002, 1110002, 1120002, 1230002, 11503, 10901});
    EXPECT_EQ(NameOf(QXFBattlePosition::GetFightPosition(2)), "m1130002");
    EXPECT_EQ(NameOf(QXFBattlePosition::GetStartPosition(1, 2)), "m1110002");
    EXPECT_EQ(NameOf(QXFBattlePosition::GetStartPosition(2, 2)), "m1120002");
    EXPECT_EQ(NameOf(QXFBattlePosition::GetPosition(2, 1, 2, 0, 0)), "m11503");
    EXPECT_EQ(NameOf(QXFBattlePosition::GetPosition(QXFBattlePosition::kReinforcementEntry)),
              "m10901");
    // A cell the scene does not hold.
    EXPECT_FALSE(QXFBattlePosition::GetFightPosition(5));
    // No new grid is made: the wave goes into the id at each query, so the same cell number now
    // finds another marker.
    QXFBattlePosition::SetWave(2);
    EXPECT_EQ(NameOf(QXFBattlePosition::GetFightPosition(2)), "m1230002");
    auto size = QXFBattlePosition::GetCellSize();
    EXPECT_FLOAT_EQ(size.x, 1.5f);
    EXPECT_FLOAT_EQ(size.y, 2.5f);
}

TEST_F(BattleGridTest, DestroyingTheSceneUnregistersTheGridButKeepsTheWave) {
    MakeGrid({1130001});
    QXFBattlePosition::SetWave(3);
    ASSERT_TRUE(QXFBattlePosition::instance());
    // The registration must go together with the grid, or the static queries would reach a
    // destroyed object. The wave belongs to no grid and stays at 3.
    engine::DestroyImmediate(scene);
    EXPECT_FALSE(QXFBattlePosition::instance());
    EXPECT_FALSE(QXFBattlePosition::GetFightPosition(1));
    EXPECT_EQ(QXFBattlePosition::Wave(), 3);
}

TEST_F(BattleGridTest, AnOlderGridGoingAwayLeavesTheNewOne) {
    auto old = GameObject::Create("Old");
    old->AddComponent<QXRefData>();
    old->AddComponent<QXFBattlePosition>();
    auto current = MakeGrid({1130001});
    // The newer grid registered itself when it woke. A grid that goes away may clear the
    // registration only if it is still its own, otherwise the current grid would be lost here.
    engine::DestroyImmediate(old);
    EXPECT_EQ(QXFBattlePosition::instance().Get(), current.Get());
    EXPECT_EQ(NameOf(QXFBattlePosition::GetFightPosition(1)), "m1130001");
}

TEST_F(BattleGridTest, RootIsCreatedOnceAndKept) {
    auto root = QXFWorldRoot::Root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->gameObject().name(), "QXFWorldRoot");
    // The second call must return the same transform; the count below also rules out a duplicate
    // left among the root objects.
    EXPECT_EQ(QXFWorldRoot::Root().Get(), root.Get());
    int named = 0;
    for (auto& go : engine::Scene::GetRootGameObjects()) named += go->name() == "QXFWorldRoot";
    EXPECT_EQ(named, 1);
}

TEST_F(BattleGridTest, RootPrefersAWorldRootInTheSceneEvenHidden) {
    // Added while hidden, it has not woken, so only the search finds it.
    auto holder = GameObject::Create("Battle");
    holder->SetActive(false);
    holder->AddComponent<QXFWorldRoot>();
    // The object is recognised by its component, not its name: "Battle" is returned although a
    // root made on demand is called "QXFWorldRoot".
    EXPECT_EQ(QXFWorldRoot::Root().Get(), &holder->transform());
}

TEST_F(BattleGridTest, AWorldRootWakingLaterTakesOverAndItsLossMakesANewOne) {
    auto made = QXFWorldRoot::Root();
    auto holder = GameObject::Create("Battle");
    // The holder is active, so the component wakes at once and replaces the root that was made on
    // demand. That earlier root is not destroyed, which the step after the loss relies on.
    holder->AddComponent<QXFWorldRoot>();
    EXPECT_EQ(QXFWorldRoot::Root().Get(), &holder->transform());
    engine::DestroyImmediate(holder);
    // The root made first carries the behaviour, so it is found again instead of a second one.
    EXPECT_EQ(QXFWorldRoot::Root().Get(), made.Get());
    // With both carriers gone there is nothing left to find, so the next call has to create a root
    // again.
    engine::DestroyImmediate(Ref<GameObject>(&made->gameObject()));
    auto next = QXFWorldRoot::Root();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->gameObject().name(), "QXFWorldRoot");
}

TEST_F(BattleGridTest, KeptObjectsSurviveASceneChange) {
    auto kept = GameObject::Create("Kept");
    auto child = GameObject::Create("Child");
    child->transform().SetParent(&kept->transform(), false);
    // The behaviour sits on the child, yet the parent must survive too: keeping applies to the
    // whole hierarchy the object belongs to.
    child->AddComponent<QXKeepAcrossScenes>();
    auto gone = GameObject::Create("Gone");
    engine::Scene::Unload();
    // A reference turns false once its object is destroyed, so these checks tell survivors from
    // destroyed objects.
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    EXPECT_FALSE(gone);
}

TEST_F(BattleGridTest, TemplatesCreateTheBehavioursByName) {
    // Registration may run more than once, and the repeat must neither fail nor remove the names.
    loader::Register();
    loader::Register();
    for (const char* name : {"QXFBattlePosition", "QXFWorldRoot", "QXKeepAcrossScenes"})
        EXPECT_TRUE(engine::ComponentTypes::Contains(name)) << name;
}

}  // namespace
}  // namespace qx::battle
