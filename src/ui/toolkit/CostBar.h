#pragma once
// A screen's cost bar: loaded once under its mount, then rebuilt with each cost shown. An empty
// cost empties the bar, so no earlier cost stays on show. The load's answer may come after the
// owner went; it then finds nothing to fill.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"

namespace qx {

class CostBar {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    using ResourceList = std::vector<std::shared_ptr<Resource>>;

    // Shows `costs` under `mount` (none or an empty list: nothing). A cost given while the bar
    // loads replaces the one before it.
    void Show(const engine::Ref<engine::Transform>& mount,
              const std::shared_ptr<ResourceList>& costs);
    // One cost in a single cell, with the cell parts `hidden` left out.
    void ShowOne(const engine::Ref<engine::Transform>& mount, const std::shared_ptr<Resource>& cost,
                 const std::vector<int32_t>& hidden = {});
    engine::Ref<ConsumableTemplateContrl> Bar() const;
    // Run once on the bar when it has loaded, before its first build (pivot, click ...).
    void Style(std::function<void(ConsumableTemplateContrl&)> style);

  private:
    struct State {
        engine::Ref<ConsumableTemplateContrl> bar;
        bool loading = false;
        std::shared_ptr<ResourceList> costs;
        std::shared_ptr<Resource> single;
        std::vector<int32_t> hidden;
        std::function<void(ConsumableTemplateContrl&)> style;
    };
    void show(const engine::Ref<engine::Transform>& mount, bool any);
    static void build(State& state);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qx
