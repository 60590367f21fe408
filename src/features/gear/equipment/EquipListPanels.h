#pragma once
// The equipment page's two pop-up panels: the list of pieces the bag holds for one body part,
// best first, with the recommendation mark, where a press puts the piece on; and the summed
// attributes of everything worn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class AttributeLabelItem;
}

namespace qx::features::gear {

class EquipSelectItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kQuality = 3, kRecommend = 4, kIcon = 6, kFrame = 7;
    static constexpr int32_t kFirstLine = 8, kLines = 2;
    static constexpr int32_t kQualityLabel = 6050;

    EquipBagEntry wuQiBagResponse;
    Callback<void(EquipSelectItem&)> CallBack;

    void Init(const EquipBagEntry& entry);
    void ShowRecommend(bool isShow);
    void OnFunction();
};

class EquipListView : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t kList = 1, kScroll = 3, kRow = 10, kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<EquipSelectItem>> selectItems;

    void Init(const EquipBagList& bagList, int32_t recommendCount);
    void ItemButtonClick(EquipSelectItem& row);
    void Show();
    void Hide();

  protected:
    void _OnEable() override;
};

class EquipAttributeInfoView : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t kNormal = 1, kSpecial = 2, kRow = 10, kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<AttributeLabelItem>> lattributeList1, lattributeList2;

    void InitNomalAttribute(const OrderedMap<int8_t, int32_t>& totalAttributeMap);
    void InitSpecialAttribute(const OrderedMap<int8_t, int32_t>& specialAttributeMap);
    void Show();
    void Hide();

  protected:
    void _OnEable() override;

  private:
    void bind(int32_t list, std::vector<engine::Ref<AttributeLabelItem>>& rows,
              const OrderedMap<int8_t, int32_t>& map);
};

// One display line per attribute: constant text 7048 with the name and the value; a negative
// value is a ratio shown as a percentage with "%" after the line.
std::vector<std::string> EquipAttributeLines(const OrderedMap<int8_t, int32_t>& map);

void RegisterEquipListPanels();

}  // namespace qx::features::gear
