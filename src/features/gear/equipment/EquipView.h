#pragma once
// The equipment page of the character screen: keeps the slot records of the equipment answers
// (325) current, drives the equipment operation view with them, opens the list of pieces for a
// slot and the attribute totals, carries the fragments' red dot and jumps to the bag.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/gear/equipment/EquipOperationView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"

namespace com::tolvo::messages {
class QX8_WuQiAllResponse;
class QX8_WuQiIntensifyResponse;
class QX8_WuQiRefineResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

class EquipAttributeInfoView;
class EquipListView;

// The page's own slot widget; the page looks it up by body part and leaves it unbound.
class EquipItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFrame = 1, kIcon = 2, kFirstStar = 10, kWorn = 15, kEmpty = 16;
    static constexpr int32_t kGemIcon = 17, kGemFrame = 20, kCanEquip = 23, kBetter = 24;
    static constexpr int32_t kLevel = 33;

    SlotRecord qX8_WuQiIndex;
    Callback<void(EquipItem&)> PitchOn;

    void Init(const SlotRecord& slot);
    void HaveEquip(bool isEmpty);
    void ShowAdvance();
    void EquipAlteration();
    void FillData();
    void UpdateIntensifyData(
        const std::shared_ptr<com::tolvo::messages::QX8_WuQiIntensifyResponse>& record);
    void UpdateRefineData(
        const std::shared_ptr<com::tolvo::messages::QX8_WuQiRefineResponse>& record);
    void InitInlayData();
    void FillGemData(int32_t position,
                     const std::shared_ptr<com::tolvo::messages::QX8_WuQiDetailResponse>& gem);
    // Stores the gem at a position the slot's gem map holds and draws it; others are ignored.
    void UpdateInlayData(int32_t position,
                         const std::shared_ptr<com::tolvo::messages::QX8_WuQiDetailResponse>& gem);
    void AdornOrUnsnatchEquip(
        const std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>& entry);
    bool HavePromote();
    // Whether the bag holds a piece for this empty slot (its mark 23 shows).
    bool HaveEquip();
    void OnFunction();

  protected:
    void _OnAwake() override;
};

class EquipView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_WuQiAllResponse> {
  public:
    static constexpr int16_t kResponse = 325;
    static constexpr int32_t kOperationTemplate = 6802301, kAttributeTemplate = 6802303;
    static constexpr int32_t kListTemplate = 6802304, kRedDotBadge = 300200, kBagGoto = 9007;
    static constexpr int32_t kRedDot = 100, kShown = 200, kHidden = 201, kFirstArea = 999;
    static constexpr int32_t kSecondArea = 1000, kSlotOffset = 9;
    static constexpr int32_t kBagCode = 100, kAttributesCode = 101, kResonanceCode = 102;
    // Requests 164 of the page.
    static constexpr int8_t kSlots = 0, kPutOn = 1, kAttributes = 6, kResonance = 13;

    engine::Ref<EquipOperationView> equipOperationView;
    engine::Ref<EquipAttributeInfoView> equipAttributeInfoView;
    engine::Ref<EquipListView> equipListView;
    bool isOpenResonancePanel = false;
    std::vector<SlotRecord> indexSlot;

    void ShowEquipOpertationView();
    void ComponentLoadFinish(const std::string&);
    void ComponentCachePush(const std::string&);
    void EquipClick(const engine::Ref<EquipItem>& equip);
    void OnSelectEquip(const SlotRecord& selectItem);
    void OnFunction(int32_t code);
    OutPtr RefreshEquipUI(const InputPtr& input);
    OutPtr EquipRedDot(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    SlotRecord slotOf(int32_t index) const;
    void refresh(const SlotRecord& slot);
    void openList(const EquipBagList& candidates, int32_t recommendCount);
    GameEventHandler refreshHandler_, redDotHandler_;
    bool attributesLoading_ = false, listLoading_ = false;
};

void RegisterEquipView();

}  // namespace qx::features::gear
