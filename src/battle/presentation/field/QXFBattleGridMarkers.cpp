#include "battle/presentation/field/QXFBattleGridMarkers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/presentation/field/QXFCellCreator.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::presentation::field {

std::vector<int32_t> QXFBattleGridMarkers::Waves() const {
    std::vector<int32_t> out;
    for (int32_t wave : waves) {
        const int32_t w = std::max<int32_t>(wave, 1);
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
    if (out.empty()) out.push_back(1);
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
    if (auto position = gameObject().GetComponent<QXFBattlePosition>()) {
        position->cellWidth = static_cast<float>(cellWidth);
        position->cellHeight = static_cast<float>(cellHeight);
    }
    auto table = gameObject().GetComponent<QXRefData>();
    if (!table) table = gameObject().AddComponent<QXRefData>();
    auto holder = engine::GameObject::Create("FightCells");
    holder->transform().SetParent(&transform(), false);
    bool reinforcement = false;
    for (int32_t wave : Waves())
        for (const auto& spot : QXFCellCreator::Layout(cellWidth, cellHeight, cellSize, wave)) {
            // One reinforcement cell serves every wave.
            if (spot.group == QXFCellCreator::Group::Reinforce &&
                std::exchange(reinforcement, true))
                continue;
            auto marker = engine::GameObject::Create(std::to_string(spot.id) + ".Cell");
            marker->transform().SetParent(&holder->transform(), false);
            marker->transform().set_localPosition(spot.localPosition);
            table->AddItem<engine::Transform>(spot.id,
                                              engine::Ref<engine::Transform>(&marker->transform()));
        }
}

}  // namespace qx::battle::presentation::field
