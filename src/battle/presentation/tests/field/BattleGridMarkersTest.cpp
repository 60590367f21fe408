// The battle grid's markers as the fight scene template lays them out, and the built scene
// template answering the grid's queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/field/QXFBattleGridMarkers.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

namespace qx::battle::presentation::field {
namespace {

using Marker = QXFBattleGridMarkers::Marker;

int CountIn(const std::vector<Marker>& ms, int32_t from, int32_t to) {
    return static_cast<int>(std::count_if(
        ms.begin(), ms.end(), [&](const Marker& m) { return m.id >= from && m.id < to; }));
}
const Marker* Find(const std::vector<Marker>& ms, int32_t id) {
    auto it = std::find_if(ms.begin(), ms.end(), [&](const Marker& m) { return m.id == id; });
    return it == ms.end() ? nullptr : &*it;
}

TEST(BattleGridMarkersTest, TheDefaultGridNumbersAndPlacesEveryCell) {
    const auto ms = QXFBattleGridMarkers::Layout(12, 9, 4, 0);
    EXPECT_EQ(CountIn(ms, 1030000, 1030108), 108);
    EXPECT_EQ(CountIn(ms, 1010000, 1010048), 48);
    EXPECT_EQ(CountIn(ms, 1020060, 1020108), 48);
    EXPECT_EQ(ms.size(), 108u + 48u + 48u + 1u);
    ASSERT_TRUE(Find(ms, 10901));
    ASSERT_TRUE(Find(ms, 1030000));
    EXPECT_EQ(Find(ms, 1030000)->localPosition, engine::Vector3(-16, 0, 24));
    EXPECT_EQ(Find(ms, 1030000 + 11 + 8 * 12)->localPosition, engine::Vector3(16, 0, -20));
    // Wave 2 moves every id but the reinforcement cell's by 200000.
    const auto w2 = QXFBattleGridMarkers::Layout(12, 9, 4, 2);
    EXPECT_EQ(CountIn(w2, 1230000, 1230108), 108);
    EXPECT_TRUE(Find(w2, 10901));
    // One row: no start cells on either side.
    const auto one = QXFBattleGridMarkers::Layout(12, 1, 4, 0);
    EXPECT_EQ(one.size(), 12u + 1u);
}

TEST(BattleGridMarkersTest, TheBuiltFightSceneAnswersTheGridsQueries) {
    RegisterBattlePresentation();
    auto tpl = engine::Template::LoadFile(std::filesystem::path(QX_CONTENT_SOURCE_DIR) /
                                          "templates" / "201001.json");
    auto scene = tpl->Instantiate(nullptr);
    QXFBattlePosition::SetWave(1);
    auto cell = QXFBattlePosition::GetFightPosition(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->localPosition(), engine::Vector3(-16, 0, 24));
    EXPECT_TRUE(QXFBattlePosition::GetStartPosition(1, 47));
    EXPECT_TRUE(QXFBattlePosition::GetStartPosition(2, 60));
    EXPECT_FALSE(QXFBattlePosition::GetStartPosition(2, 0));
    EXPECT_TRUE(QXFBattlePosition::GetPosition(QXFBattlePosition::kReinforcementEntry));
    engine::DestroyImmediate(scene);
}

}  // namespace
}  // namespace qx::battle::presentation::field
