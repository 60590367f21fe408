#pragma once
// The battle grid of the fight scene: marker transforms for every cell of every wave, reached
// through the scene's element table. All queries are static and answer null (or a zero size)
// while no fight scene is loaded.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/PoolUnit.h"

namespace qx::battle {

class QXFBattlePosition : public QXRefPoolBehaviour {
  public:
    // Element ids: base + wave x kWaveStride + grid index.
    static constexpr int32_t kFightCellBase = 1030000;
    static constexpr int32_t kStartCellTeam1Base = 1010000;
    static constexpr int32_t kStartCellOtherBase = 1020000;
    static constexpr int32_t kWaveStride = 100000;
    // Where reinforcements enter the field.
    static constexpr int32_t kReinforcementEntry = 10901;
    // Named positions: base + wave x kNamedWaveStride (+ 0..2 for the three marks).
    static constexpr int32_t kNamedBase = 10502;
    static constexpr int32_t kNamedWaveStride = 1000;
    static constexpr int32_t kDefaultNamedBase = 1000501;

    float cellWidth = 0;
    float cellHeight = 0;

    // The grid of the loaded fight scene; none between fights.
    static engine::Ref<QXFBattlePosition> instance();

    // The current wave, never below 1. Static across fights: only a fight script with wave
    // times changes it.
    static int32_t Wave();
    static void SetWave(int32_t wave);

    // (cellWidth, cellHeight); (0, 0) without a grid.
    static engine::Vector2 GetCellSize();
    // The fight cell of grid g in the current wave.
    static engine::Ref<engine::Transform> GetFightPosition(int32_t grid);
    // Team 1's start cell, or the other side's for any other team, in the current wave.
    static engine::Ref<engine::Transform> GetStartPosition(int32_t team, int32_t grid);
    // A named position by type (1-8; anything else is the default position). The teams take no
    // part.
    static engine::Ref<engine::Transform> GetPosition(int32_t type, int32_t attackerTeam,
                                                      int32_t targetTeam, int32_t attackerGrid,
                                                      int32_t targetGrid);
    // The element of that id; null when there is no grid or no such element.
    static engine::Ref<engine::Transform> GetPosition(int32_t elementId);

    // The element ids behind the queries above, for the current wave.
    static int32_t FightCellId(int32_t grid);
    static int32_t StartCellId(int32_t team, int32_t grid);
    static int32_t NamedPositionId(int32_t type, int32_t attackerGrid, int32_t targetGrid);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
};

}  // namespace qx::battle
