#pragma once
// The cost bar of a slot panel: loaded once under the panel's mount, built with each slot's cost
// list, emptied for a slot without one so no other slot's cost stays on show.
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"

namespace qx::features::gear {

class EquipCostBar {
  public:
    using ResourceList = std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>;

    // Shows `costs` under `mount` (none or an empty list: nothing). A list given while the bar
    // loads replaces the one before it.
    void Show(const engine::Ref<engine::Transform>& mount,
              const std::shared_ptr<ResourceList>& costs);
    engine::Ref<ConsumableTemplateContrl> Bar() const;

  private:
    struct State {
        engine::Ref<ConsumableTemplateContrl> bar;
        bool loading = false;
        std::shared_ptr<ResourceList> costs;
    };
    static void build(State& state);
    // Shared with the load's callback, which may arrive after the panel went.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qx::features::gear
