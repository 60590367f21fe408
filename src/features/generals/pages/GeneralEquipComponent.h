#pragma once
// The items a general must wear before its next star, as rows that say whether each is worn,
// wearable, short of material or waiting for a level; one item or all wearable ones are worn from
// here, and once all are worn the star is asked for. The star request freezes the big card until
// the star arrives, the server refuses, no answer comes or the general changes.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "features/generals/pages/ExpBooks.h"
#include "features/generals/pages/StarAnswerWait.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/GeneralStateService.h"

namespace qx::features::generals {

using EquipRecord = com::tolvo::messages::WeaponDetailResponse;
using EquipPtr = std::shared_ptr<EquipRecord>;

namespace equip {
// 1 worn, -1 the general's level is too low, 3 short of material, 2 wearable.
int32_t CanWear(const EquipRecord& item, int32_t generalLevel, int32_t held);
// The wear-all and star-up triggers: (wear-all shown, wear-all enabled, star-up shown).
struct Triggers {
    bool wearAll = false, wearAllEnabled = false, starUp = false;
};
Triggers Buttons(const std::vector<int32_t>& codes);
}  // namespace equip

class GeneralEquipItem : public QXRefBehaviour, public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t kFrame = 1, kIcon = 2, kAttribute = 3, kMark = 4, kReason = 5;
    static constexpr int32_t kReasonBack = 6, kStars = 7, kEffectMount = 20, kFirstStar = 51;
    static constexpr int32_t kStarCount = 5;
    static constexpr int32_t kFrames = 100016, kStarsOfTrait = 100013, kWearText = 8009;
    static constexpr int32_t kLevelText = 20102, kShortText = 20105, kWeaponInfoScene = 68002;
    static constexpr int32_t kWornEffect = 120003;

    EquipPtr Response;
    std::function<void(const EquipPtr&)> OnOpertaion;
    std::function<void(int32_t, GeneralEquipItem&)> OnParentCheck;
    std::function<void()> onOperation;
    int32_t Code() const { return code_; }
    // The worn effects on screen now.
    const std::vector<engine::Ref<engine::GameObject>>& WornEffects() const {
        return wornEffects_.Shown();
    }

    void Init(const EquipPtr& d);
    void SetCanWear(int32_t code, const EquipPtr& d);
    void Refresh();
    void OnFunction(int32_t key);
    void SetGuild(int32_t id);
    bool CanWearState();
    void BoxColliderState(bool on);
    void ShowIconSprite();
    void HideIconSprite();
    void DefaultBackgroudSprite();
    void ClearAttributeLabel();

    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;

  protected:
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    void listen(int32_t itemId);
    void stopListening();
    std::string firstAttribute() const;
    int32_t listening_ = 0;
    int32_t code_ = 0;
    // Each refresh of a worn row plays one; nothing caps them.
    books::SpendEffects wornEffects_{std::numeric_limits<int32_t>::max(), kWornEffect,
                                     kEffectMount};
};

class GeneralEquipComponent : public QXRefBehaviour, public StarAnswerWait<GeneralEquipComponent> {
  public:
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kWearAll = 50, kStarUp = 51;
    static constexpr int32_t kGuideBase = 1600021111;
    static constexpr int8_t kWearOne = 8, kWearEvery = 9, kStar = 6;
    static constexpr float kStarDelay = 0.3f, kGrowSeconds = 0.3f;

    std::vector<engine::Ref<GeneralEquipItem>> generalEquipItems;
    std::function<void(int8_t)> onRequest;
    std::function<void()> OnRefreshData;
    int32_t animationCount = 0;

    void Init(const GeneralRecordPtr& general);
    void UpdateWearState(const EquipRecord& weapon);
    void OnFunction(int32_t key);
    void CheckAllWear();
    void PlayAnimation1();
    void PlayAnimation2();
    int32_t GeneralId() const { return general_ ? general_->get_General_id() : 0; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    friend class StarAnswerWait<GeneralEquipComponent>;
    int32_t code(const EquipRecord& item, int32_t held) const;
    // The card goes: no star is on its way.
    void OnStarReleased();
    GeneralRecordPtr general_;
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterEquipComponent();

}  // namespace qx::features::generals
