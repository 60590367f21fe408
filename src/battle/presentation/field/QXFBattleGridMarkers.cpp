#include "battle/presentation/field/QXFBattleGridMarkers.h"

#include <string>
#include <utility>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::presentation::field {

std::vector<QXFBattleGridMarkers::Marker> QXFBattleGridMarkers::Layout(int32_t columns,
                                                                       int32_t rows, int32_t size,
                                                                       int32_t wave) {
    std::vector<Marker> out;
    const int32_t offset = wave * QXFBattlePosition::kWaveStride;
    const float s = static_cast<float>(size);
    auto at = [&](int32_t i, int32_t depth) {
        return engine::Vector3(s * static_cast<float>(depth), 0,
                               s * static_cast<float>(columns - columns / 2 - i));
    };
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            out.push_back({QXFBattlePosition::kFightCellBase + offset + i + j * columns,
                           at(i, j - rows / 2)});
    if (rows >= 2)
        for (int32_t j = 0; j < rows / 2; ++j)
            for (int32_t i = 0; i < columns; ++i)
                out.push_back({QXFBattlePosition::kStartCellTeam1Base + offset + i + j * columns,
                               at(i, j - rows / 2 - rows)});
    for (int32_t j = rows - rows / 2; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            out.push_back({QXFBattlePosition::kStartCellOtherBase + offset + i + j * columns,
                           at(i, j + rows)});
    out.push_back({QXFBattlePosition::kReinforcementEntry, {99999, 0, 99999}});
    return out;
}

void QXFBattleGridMarkers::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("cellWidth", cellWidth);
    v.Field("cellHeight", cellHeight);
    v.Field("cellSize", cellSize);
    v.Field("waves", waves);
}

void QXFBattleGridMarkers::_OnAwake() {
    QXBehaviour::_OnAwake();
    auto table = gameObject().GetComponent<QXRefData>();
    if (!table) table = gameObject().AddComponent<QXRefData>();
    auto holder = engine::GameObject::Create("FightCells");
    holder->transform().SetParent(&transform(), false);
    bool reinforcement = false;
    for (int32_t wave : waves)
        for (const auto& m : Layout(cellWidth, cellHeight, cellSize, wave)) {
            // One reinforcement cell serves every wave.
            if (m.id == QXFBattlePosition::kReinforcementEntry &&
                std::exchange(reinforcement, true))
                continue;
            auto marker = engine::GameObject::Create(std::to_string(m.id) + ".Cell");
            marker->transform().SetParent(&holder->transform(), false);
            marker->transform().set_localPosition(m.localPosition);
            table->AddItem<engine::Transform>(m.id,
                                              engine::Ref<engine::Transform>(&marker->transform()));
        }
}

}  // namespace qx::battle::presentation::field
