/*
 * Turns a grid size and a list of waves into marker objects when the component wakes. The battle
 * position on the same object gets the size first; then each wave's layout yields one child object
 * per spot under a common holder. The markers are gathered across the waves before being entered
 * by id in the object's reference table, which is added if it is absent.
 */
#include "battle/presentation/field/QXFBattleGridMarkers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/presentation/field/QXFCellCreator.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::presentation::field {

std::vector<int32_t> QXFBattleGridMarkers::Waves() const {
    std::vector<int32_t> out;
    for (int32_t wave : waves) {
        // Raising to 1 comes before the duplicate test, so {0, 1, 3} gives {1, 3}: 0 becomes 1,
        // and the listed 1 is then a repeat.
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
    // Declared outside the wave loop so it spans all waves. The group test must stay ahead of the
    // exchange: only a reinforcement spot may flip the flag, and the first one reads false and is
    // kept.
    bool reinforcement = false;
    std::vector<std::pair<int32_t, engine::Ref<engine::Transform>>> cells;
    for (int32_t wave : Waves())
        for (const auto& spot : QXFCellCreator::Layout(cellWidth, cellHeight, cellSize, wave)) {
            // One reinforcement cell serves every wave.
            if (spot.group == QXFCellCreator::Group::Reinforce &&
                std::exchange(reinforcement, true))
                continue;
            auto marker = engine::GameObject::Create(std::to_string(spot.id) + ".Cell");
            marker->transform().SetParent(&holder->transform(), false);
            marker->transform().set_localPosition(spot.localPosition);
            cells.emplace_back(spot.id, engine::Ref<engine::Transform>(&marker->transform()));
        }
    // Into the table in id order (the first cell of an id stays its cell), so each one goes on
    // the end of the sorted table instead of moving the cells after it.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, cell] : cells) table->AddItem<engine::Transform>(id, cell);
}

}  // namespace qx::battle::presentation::field
