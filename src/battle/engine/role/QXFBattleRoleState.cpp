/*
 * Holds the list of floating widgets and drops dead references whenever the list is counted or a
 * widget is removed, so a count covers living widgets.
 */
#include "battle/engine/role/QXFBattleRoleState.h"

#include <algorithm>

#include "battle/engine/role/QXFAIRole.h"

namespace qx::battle {

void QXFBattleRoleState::Prune() {
    bloods_.erase(std::remove_if(bloods_.begin(), bloods_.end(), [](const auto& w) { return !w; }),
                  bloods_.end());
}

int QXFBattleRoleState::BloodCount() {
    Prune();
    return static_cast<int>(bloods_.size());
}

void QXFBattleRoleState::AddBlood(engine::Ref<IQXFBloodUI> widget) {
    if (widget) bloods_.push_back(std::move(widget));
}

void QXFBattleRoleState::RemoveBlood(const engine::Ref<IQXFBloodUI>& widget) {
    auto it = std::find(bloods_.begin(), bloods_.end(), widget);
    if (it != bloods_.end()) bloods_.erase(it);
    Prune();
}

void QXFBattleRoleState::OnSingletonReset() {
    bloods_.clear();
    // Counted up and not set back to 0, so a number taken before the reset doesn't match
    // afterwards.
    ++generation_;
    QXFEventDelegate::Clear();
}

}  // namespace qx::battle
