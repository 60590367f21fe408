#pragma once
// One general of the mirror: the first record received for it (later records merge into it), its
// four weapon slots, the soul progress while it is not recruited and the skill review lines.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralSeams.h"
#include "state/generals/QXGeneralWeaponItem.h"

namespace com::tolvo::messages {
class GeneralStarResponse;
class GrowthLineResponse;
class PlayerGeneralWeaponBagResponse;
class QX8_GeneralAdvanceInfoResponse;
class QX8_GeneralSkillResponse;
class QX8_GeneralSoulResponse;
class QX8_GeneralSoulSkillResponse;
class QX8_GrowthLineResponse;
class WeaponBagResponse;
}  // namespace com::tolvo::messages

namespace qx {

class QXGeneralItem : public IPackageUpdateListener<BagRecord> {
  public:
    using ReviewList = std::vector<std::shared_ptr<com::tolvo::messages::GrowthLineResponse>>;
    static constexpr int32_t WeaponCount = 4;

    QXGeneralItem();
    ~QXGeneralItem() override;
    QXGeneralItem(const QXGeneralItem&) = delete;
    QXGeneralItem& operator=(const QXGeneralItem&) = delete;

    // The stored record; readers must not change it.
    const GeneralRecordPtr& Data() const { return mData_; }
    // The first record is kept; every later one is merged into it.
    void SetData(const GeneralRecordPtr& record);
    const std::array<std::unique_ptr<QXGeneralWeaponItem>, WeaponCount>& Weapons() const {
        return weapons_;
    }
    int32_t GeneralSoulProgress() const { return generalSoulProgress_; }
    int32_t SoulNum() const { return soulNum_; }
    // Null until the first full review arrives.
    const std::shared_ptr<ReviewList>& SkillReviewData() const { return mSkillReviewData_; }
    int32_t GeneralId() const;

    void InitListener();
    void UpdateSkill(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>& skill);
    void UpdateSoulSkillResponse(
        const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse>& skill);
    void UpdateSkillReview(const com::tolvo::messages::QX8_GrowthLineResponse& review);
    void UpdateStar(const std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse>&);
    void UpdateSoulResponse(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulResponse>&);
    void UpdateSoul(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulResponse>& soul) {
        UpdateSoulResponse(soul);
    }

    void Upgrade(int32_t level);
    void UpdateWeapon(const com::tolvo::messages::PlayerGeneralWeaponBagResponse& weapons);
    void UpdateWeapon(const com::tolvo::messages::WeaponBagResponse& weapon);
    void UpdateWeapon(const com::tolvo::messages::GeneralStarResponse& star);

    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    // Leaves the bag, the slots too (the mirror is dropping the item).
    void Detach();

  private:
    void merge(const com::tolvo::messages::QX8_GeneralResponse& record);
    void fillWeapons();
    void leaveSoul();
    int32_t soulItemId() const;
    int32_t soulNeed() const;

    std::array<std::unique_ptr<QXGeneralWeaponItem>, WeaponCount> weapons_;
    int32_t generalSoulProgress_ = 0;
    int32_t soulNum_ = 0;
    GeneralRecordPtr mData_;
    std::shared_ptr<ReviewList> mSkillReviewData_;
    // The soul item the item is registered with the bag for.
    bool registered_ = false;
    int32_t registeredSoul_ = 0;
};

}  // namespace qx
