#pragma once
// One defending troop's general slot: the general's icon, an index for its owner, and the add
// press reported to the owner. No screen lists defending troops yet.
#include <cstdint>
#include <functional>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"

namespace qx::features::campaign {

class DefendTroopsItem : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralResponse> {
  public:
    static constexpr int32_t TemplateId = 6820401;
    static constexpr int32_t kShown = 1, kIcon = 2, kAddKey = 1;
    std::function<void(DefendTroopsItem&)> onAdd;
    int32_t Index = 0;
    // The template's press, with its key event.
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }

  protected:
    void _OnFunction(int keyEvent) override;
    void _OnInit() override;
};

void RegisterDefendTroopsItem();

}  // namespace qx::features::campaign
