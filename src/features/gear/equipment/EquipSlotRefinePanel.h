#pragma once
// The refine tab's panel of the operation view: the selected slot's refine level as two rows of
// stars (now and next), each attribute's value now and next, the cost, and the refine button.
// A refine level raises the worn piece's base attributes by a percentage and adds attributes of
// its own; RefineEntries interleaves both.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/CostBar.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace com::tolvo::messages {
class QX8_WuQiIndexResponse;
}

namespace qx::features::gear {

class EquipSubItem;

// The rows of a slot's refine record: base attribute k (the worn piece's, or the refine
// attributes at 0 for an empty slot) with the bonus percentages now and next, followed by refine
// attribute k now and next; the longer group's rest after. Empty without a refine record. The
// refine attributes' names carry constant text 6047 before them unless `bare`.
std::vector<AttributeEntity> RefineEntries(const com::tolvo::messages::QX8_WuQiIndexResponse& slot,
                                           bool bare = false);
// A value in its shortest decimal form: 110, 12.5.
std::string ShortDecimal(float value);
// An attribute value as the player reads it: a negative value is a ratio of 10000, shown as the
// percentage |v| / 100 with "%" (-1500 reads 15%); others in their shortest decimal form.
std::string AttributeValueText(double value);

class EquipSlotRefinePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t Template = 680230103;
    static constexpr int32_t kTitle = 1, kPicture = 2, kSlotName = 3, kCostMount = 5;
    static constexpr int32_t kStars = 10, kNextStars = 20, kRow = 99, kRows = 100, kRefine = 100;
    // Text after the slot name in the title.
    static constexpr int32_t kTitleText = 6045;

    engine::Ref<EquipSubItem> currentPitchOn;
    CostBar contrl;

    void Init(EquipSubItem& item);
    bool IsFullLevel() const;
    engine::Ref<AttributeItem> MakeAttributeCtrl();
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void showStars(int32_t first, int32_t level);
};

void RegisterEquipSlotRefinePanel();

}  // namespace qx::features::gear
