#pragma once
// The weapon detail screen: one weapon of a general's slot with the material it needs (held
// against the need), its money cost and level, and the button that makes it or shows where the
// material is found.
#include <cstdint>
#include <functional>
#include <memory>

#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXSceneViewerMulti.h"

namespace qx {
class ItemData6;
}  // namespace qx

namespace qx::features::generals {

class GeneralWeaponInfoView
    : public QXSceneViewerDoubleResponse<com::tolvo::messages::WeaponDetailResponse,
                                         com::tolvo::messages::QX8_GeneralResponse>,
      public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t SceneId = 68002;
    static constexpr int32_t kWeaponCell = 100, kMaterialCell = 101, kLevel = 21, kCost = 22,
                             kButton = 20;
    static constexpr int32_t kAttributeFormat = 1017, kLevelFormat = 20201, kShortText = 20202,
                             kEnoughText = 20203, kNoMoneyText = 50004;
    static constexpr int32_t kMessageDialog = 50002002, kMessagePriority = 60;
    static constexpr int32_t kMoneyAttribute = 8;
    static constexpr int8_t kMake = 8;

    bool canWear = false;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> res;
    // Set by an opener that makes the weapon itself; the button calls it instead of asking.
    std::function<void()> OnCompound;

    void OnFunction();
    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    engine::Ref<ItemData6> WeaponCell() const { return weaponCell_; }
    engine::Ref<ItemData6> MaterialCell() const { return materialCell_; }

  protected:
    void _OnInit() override;
    void _OnInit2() override;
    void _OnDestroy() override;

  private:
    void cell(int32_t mount, const std::vector<int32_t>& hidden, bool weapon);
    void fillCell(ItemData6& cell, bool weapon);
    void updateRequiredState();
    void listen(int32_t itemId);
    int32_t listening_ = 0;
    engine::Ref<ItemData6> weaponCell_, materialCell_;
    bool weaponLoading_ = false, materialLoading_ = false;
};

void RegisterWeaponInfoView();

}  // namespace qx::features::generals
