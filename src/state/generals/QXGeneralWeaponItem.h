#pragma once
// One of a general's four weapon slots: the weapon the next star step requires and whether it is
// worn, can be made, lacks materials or needs a higher general level.
#include <cstdint>
#include <memory>
#include <vector>

#include "state/StateValues.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralSeams.h"

namespace com::tolvo::messages {
class WeaponDetailResponse;
}

namespace qx {

class QXGeneralItem;
class QXGeneralWeaponItem;

enum class GeneralWeaponItemState : int32_t {
    Unknow = 0,
    LessNum = 1,
    EnoughNum = 2,
    LimitLevel = 3,
    Wear = 10,
};

class IGeneralWeaponUpdateListener {
  public:
    virtual ~IGeneralWeaponUpdateListener() = default;
    virtual void UpdateGeneralWeapon(QXGeneralWeaponItem& val, GeneralWeaponItemState state,
                                     int32_t generalId, AttributeValueType attributeValueType) = 0;
};

class QXGeneralWeaponItem : public IPackageUpdateListener<BagRecord> {
  public:
    using WeaponPtr = std::shared_ptr<com::tolvo::messages::WeaponDetailResponse>;

    // The owner outlives its slots; index is the slot's place among the four.
    QXGeneralWeaponItem(QXGeneralItem* general, int32_t index);
    ~QXGeneralWeaponItem() override;
    QXGeneralWeaponItem(const QXGeneralWeaponItem&) = delete;
    QXGeneralWeaponItem& operator=(const QXGeneralWeaponItem&) = delete;

    GeneralWeaponItemState State() const { return mState_; }
    // Stores the state, tells the listeners and follows the bag for the material as needed.
    void SetState(GeneralWeaponItemState state);
    const WeaponPtr& Data() const { return mData_; }
    void SetData(WeaponPtr weapon) { mData_ = std::move(weapon); }
    int32_t WeaponId() const;
    int32_t ItemNum() const { return itemNum_; }
    // Stores the owner's level and re-evaluates.
    void SetGeneralLevel(int32_t level);
    int32_t GeneralLevel() const { return generalLevel_; }
    QXGeneralItem* General() const { return general_; }
    int32_t GeneralId() const;
    int32_t Index() const { return index_; }

    void Regist(IGeneralWeaponUpdateListener* listener, bool getValueNow);
    void Unregist(IGeneralWeaponUpdateListener* listener);
    void CallUpdateAll();
    void CallUpdateAll(IGeneralWeaponUpdateListener* listener);

    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    // Leaves the bag (the owner is going away).
    void Detach();

  private:
    void updateState();
    int32_t materialId() const;

    std::vector<IGeneralWeaponUpdateListener*> listeners_;
    GeneralWeaponItemState mState_ = GeneralWeaponItemState::Unknow;
    WeaponPtr mData_;
    int32_t generalLevel_ = 0;
    int32_t itemNum_ = 0;
    QXGeneralItem* general_;
    int32_t index_;
    // The material item the slot is registered with the bag for.
    bool registered_ = false;
    int32_t registeredItem_ = 0;
};

}  // namespace qx
