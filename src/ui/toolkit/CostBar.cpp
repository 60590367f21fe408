/*
 * Keeps the latest cost in a shared state and builds the bar from it, at once if the bar exists,
 * otherwise when its load answers; Show and ShowOne each clear the other's cost, as build tries
 * the single one first.
 */
#include "ui/toolkit/CostBar.h"

#include "ui/toolkit/utils/Utils.h"

namespace qx {

void CostBar::build(State& state) {
    if (!state.bar) return;
    if (state.single) {
        state.bar->Build(state.single, state.hidden);
        return;
    }
    if (state.costs && !state.costs->empty()) {
        state.bar->Build(state.costs);
        return;
    }
    state.bar->ClearListenItem();
    // The typed null selects the list overload; a bare nullptr would fit both Build overloads.
    state.bar->Build(std::shared_ptr<ResourceList>());
}

void CostBar::Show(const engine::Ref<engine::Transform>& mount,
                   const std::shared_ptr<ResourceList>& costs) {
    state_->single.reset();
    state_->hidden.clear();
    state_->costs = costs;
    show(mount, costs && !costs->empty());
}

void CostBar::ShowOne(const engine::Ref<engine::Transform>& mount,
                      const std::shared_ptr<Resource>& cost, const std::vector<int32_t>& hidden) {
    state_->costs.reset();
    state_->single = cost;
    state_->hidden = hidden;
    show(mount, cost != nullptr);
}

void CostBar::show(const engine::Ref<engine::Transform>& mount, bool any) {
    // While loading, build returns at once on the null bar, and the callback later builds whatever
    // cost is then stored.
    if (state_->bar || state_->loading) {
        build(*state_);
        return;
    }
    // Nothing to show and no bar yet: nothing to load.
    if (!any || !mount) return;
    // Set before the call, so a callback that runs immediately can still reset it.
    state_->loading = true;
    std::weak_ptr<State> weak = state_;
    Utils::LoadConsumable(mount, [weak](engine::Ref<ConsumableTemplateContrl> bar) {
        auto state = weak.lock();
        if (!state) return;
        state->loading = false;
        state->bar = bar;
        if (bar && state->style) state->style(*bar);
        build(*state);
    });
}

engine::Ref<ConsumableTemplateContrl> CostBar::Bar() const { return state_->bar; }

void CostBar::Style(std::function<void(ConsumableTemplateContrl&)> style) {
    // Not applied to a bar that has already loaded.
    state_->style = std::move(style);
}

}  // namespace qx
