/*
 * Answers where a cell or named mark of the current wave stands. Each query first builds an
 * element id from the wave and the grid index, then looks that id up in the element table of the
 * grid in use. The grid reference and the wave share one static state: waking sets the reference,
 * destruction clears it, and the wave outlives both.
 */
#include "battle/engine/loader/grid/QXFBattlePosition.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "engine/Fields.h"
#include "framework/IQXRefData.h"

namespace qx::battle {

namespace {

struct GridState {
    engine::Ref<QXFBattlePosition> instance;
    int32_t wave = 1;
};

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization.
GridState& State() {
    static GridState state;
    return state;
}

// A static reset drops the grid reference and returns the wave to 1.
const StaticResetRegistration resetGrid([] { State() = GridState{}; });

int32_t WaveOffset(int32_t stride) { return QXFBattlePosition::Wave() * stride; }

}  // namespace

engine::Ref<QXFBattlePosition> QXFBattlePosition::instance() { return State().instance; }

int32_t QXFBattlePosition::Wave() { return State().wave; }

void QXFBattlePosition::SetWave(int32_t wave) { State().wave = std::max<int32_t>(wave, 1); }

engine::Vector2 QXFBattlePosition::GetCellSize() {
    auto grid = instance();
    return grid ? engine::Vector2(grid->cellWidth, grid->cellHeight) : engine::Vector2();
}

int32_t QXFBattlePosition::FightCellId(int32_t grid) {
    // Wave 2, grid 5 gives 1030000 + 200000 + 5 = 1230005.
    return kFightCellBase + WaveOffset(kWaveStride) + grid;
}

int32_t QXFBattlePosition::StartCellId(int32_t team, int32_t grid) {
    const int32_t base = team == 1 ? kStartCellTeam1Base : kStartCellOtherBase;
    return base + WaveOffset(kWaveStride) + grid;
}

int32_t QXFBattlePosition::NamedPositionId(int32_t type, int32_t attackerGrid, int32_t targetGrid) {
    // Named marks use the smaller stride: wave 2 starts at 10502 + 2000 = 12502.
    const int32_t named = kNamedBase + WaveOffset(kNamedWaveStride);
    switch (type) {
        case 1:
        case 5:
            return named;
        case 2:
        case 6:
            return named + 1;
        case 3:
        case 7:
            return named + 2;
        case 4:
            // The remainder picks one of three marks: attacker grid 7 in wave 1 gives 11502 + 1 =
            // 11503.
            return named + attackerGrid % 3;
        case 8:
            return named + targetGrid % 3;
        default:
            // The fallback steps by the cell stride instead, so wave 1 gives 1100501.
            return kDefaultNamedBase + WaveOffset(kWaveStride);
    }
}

engine::Ref<engine::Transform> QXFBattlePosition::GetFightPosition(int32_t grid) {
    return GetPosition(FightCellId(grid));
}

engine::Ref<engine::Transform> QXFBattlePosition::GetStartPosition(int32_t team, int32_t grid) {
    return GetPosition(StartCellId(team, grid));
}

engine::Ref<engine::Transform> QXFBattlePosition::GetPosition(int32_t type, int32_t attackerTeam,
                                                              int32_t targetTeam,
                                                              int32_t attackerGrid,
                                                              int32_t targetGrid) {
    (void)attackerTeam;
    (void)targetTeam;
    return GetPosition(NamedPositionId(type, attackerGrid, targetGrid));
}

engine::Ref<engine::Transform> QXFBattlePosition::GetPosition(int32_t elementId) {
    auto grid = instance();
    if (!grid) return {};
    auto table = grid->RefData();
    return table ? table->GetEngineElementTransform(elementId) : engine::Ref<engine::Transform>{};
}

void QXFBattlePosition::VisitFields(engine::FieldVisitor& v) {
    QXRefPoolBehaviour::VisitFields(v);
    v.Field("cellWidth", cellWidth);
    v.Field("cellHeight", cellHeight);
}

void QXFBattlePosition::_OnAwake() {
    QXRefPoolBehaviour::_OnAwake();
    // The grid that wakes last becomes the one in use.
    State().instance = engine::Ref<QXFBattlePosition>(this);
}

void QXFBattlePosition::_OnDestroy() {
    // A second grid going away leaves the one in use alone.
    if (State().instance.Get() == this) State().instance = {};
    QXRefPoolBehaviour::_OnDestroy();
}

}  // namespace qx::battle
