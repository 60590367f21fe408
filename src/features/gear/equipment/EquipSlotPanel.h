#pragma once
// The equip tab's panel of the operation view: the selected slot's piece with its base,
// strengthening and refine attributes, and the buttons that change it or take it off.
#include <cstdint>
#include <functional>
#include <string>

#include "base/OrderedMap.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "framework/IQXRefData.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class AttributeItem;
}

namespace qx::features::gear {

class EquipSubItem;

class EquipSlotPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 680230101;
    static constexpr int32_t kPicture = 2, kFrame = 3, kIcon = 4, kName = 5, kSlotName = 6;
    static constexpr int32_t kSlotName2 = 13, kBase = 10, kIntensify = 11, kRefine = 12;
    static constexpr int32_t kChange = 100, kTakeOff = 101;
    // Text map of the slot names by slot index.
    static constexpr int32_t kSlotNames = 100025;

    engine::Ref<EquipSubItem> currentPitchOn;
    std::function<void()> OnClickEquipButton;

    void Init(EquipSubItem& item);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
};

// The slot's name (text map 100025 by slot index); empty when the map has none.
std::string SlotNameOf(int32_t index);

// Where a strengthen or refine panel shows the slot it works on.
struct SlotHeading {
    int32_t rows, title, slotName, picture, titleText;
};

// The top of a strengthen or refine panel for the item's slot: its rows cleared, the slot's
// name with the panel's title text after it, the name alone and the slot's picture. Answers the
// slot, none when the item holds none.
SlotRecord ShowSlotHeading(IQXRefData& table, const EquipSubItem& item, const SlotHeading& at);

// The arrow sprite between an attribute's value now and next.
inline constexpr const char* kUpgradeArrow = "12020000";

// One more shown row of a strengthen or refine panel: a copy of the row template `row` under
// the row table `rows`; empty when the table holds neither.
engine::Ref<AttributeItem> MakeAttributeRow(IQXRefData& table, int32_t rows, int32_t row);

// "Name+value" and twelve spaces for every attribute, in map order.
std::string EquipSlotAttributeLine(const OrderedMap<int8_t, int32_t>& map);

void RegisterEquipSlotPanel();

}  // namespace qx::features::gear
