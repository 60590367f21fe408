/*
 * Show stores the costs and either builds the bar at once or starts its single load, whose
 * callback builds with whatever list was stored last.
 */
#include "features/gear/equipment/EquipCostBar.h"

#include "ui/toolkit/utils/Utils.h"

namespace qx::features::gear {

void EquipCostBar::build(State& state) {
    // While the bar is loading the stored costs simply wait for the callback.
    if (!state.bar) return;
    if (state.costs && !state.costs->empty()) {
        state.bar->Build(state.costs);
        return;
    }
    state.bar->ClearListenItem();
    state.bar->Build(std::shared_ptr<ResourceList>());
}

void EquipCostBar::Show(const engine::Ref<engine::Transform>& mount,
                        const std::shared_ptr<ResourceList>& costs) {
    state_->costs = costs;
    if (state_->bar || state_->loading) {
        build(*state_);
        return;
    }
    // Nothing to show and no bar yet: nothing to load.
    if (!costs || costs->empty() || !mount) return;
    state_->loading = true;
    // Weak, so a load ending after the owner is gone finds no state and stops there.
    std::weak_ptr<State> weak = state_;
    Utils::LoadConsumable(mount, [weak](engine::Ref<ConsumableTemplateContrl> bar) {
        auto state = weak.lock();
        if (!state) return;
        state->loading = false;
        state->bar = bar;
        build(*state);
    });
}

engine::Ref<ConsumableTemplateContrl> EquipCostBar::Bar() const { return state_->bar; }

}  // namespace qx::features::gear
