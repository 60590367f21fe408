#pragma once
// The strengthen tab's panel of the operation view: the selected slot's strengthening level and
// attributes now and at the next level, the cost, and the button that strengthens the slot.
// Strengthening belongs to the slot, whatever piece it wears.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/CostBar.h"

namespace qx {
class AttributeItem;
}

namespace qx::features::gear {

class EquipSubItem;

class EquipSlotIntensifyPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t Template = 680230102;
    static constexpr int32_t kTitle = 1, kPicture = 2, kCostMount = 5, kRow = 10, kSlotName = 13;
    static constexpr int32_t kRows = 100, kStrengthen = 101;
    // Text after the slot name in the title.
    static constexpr int32_t kTitleText = 6044;

    engine::Ref<EquipSubItem> currentPitchOn;
    CostBar contrl;

    void Init(EquipSubItem& item);
    void OnFunction(int32_t code);
    // One more row: a copy of the row template under the row table.
    engine::Ref<AttributeItem> MakeAttributeCtrl();

  protected:
    void _OnAwake() override;
    void _OnEable() override;
};

void RegisterEquipSlotIntensifyPanel();

}  // namespace qx::features::gear
