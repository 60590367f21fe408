/*
 * Keeps one weapon slot's state by weighing the owner's level and the bag count of the material
 * against what the weapon requires. Setting Unknow starts the tracking: the slot registers with
 * the bag, and a matching count or a new level then runs through updateState back into SetState,
 * which tells GeneralMgr and the slot's own listeners. Wear ends the tracking and holds until
 * SetState is called from outside. The weapon must be stored before Unknow is set, since without
 * it no registration happens.
 */
#include "state/generals/QXGeneralWeaponItem.h"

#include <algorithm>
#include <limits>

#include "protocol/WeaponDetailResponse.h"
#include "state/generals/GeneralMgr.h"

namespace qx {

namespace {}  // namespace

QXGeneralWeaponItem::QXGeneralWeaponItem(QXGeneralItem* general, int32_t index)
    : general_(general), index_(index) {}

QXGeneralWeaponItem::~QXGeneralWeaponItem() { Detach(); }

int32_t QXGeneralWeaponItem::WeaponId() const { return mData_ ? mData_->get_WeaponId() : 0; }

int32_t QXGeneralWeaponItem::GeneralId() const { return general_ ? general_->GeneralId() : 0; }

int32_t QXGeneralWeaponItem::materialId() const { return mData_ ? mData_->get_ItemId() : 0; }

void QXGeneralWeaponItem::SetState(GeneralWeaponItemState state) {
    mState_ = state;
    // Unknow only restarts the evaluation, so listeners are not told of it; they get the state
    // that the next evaluation produces.
    if (state != GeneralWeaponItemState::Unknow && general_) {
        // The listener value is the slot's index; the slot itself is general->Weapons()[index].
        GeneralMgr::Instance().CallUpdateAttribute(
            AttributeValue{index_}, AttributeValue{}, GeneralId(),
            static_cast<int32_t>(GeneralAttribute::wearWeaponState), AttributeValueType::Object);
        CallUpdateAll();
    }
    if (!mData_) return;
    if (state == GeneralWeaponItemState::Unknow) {
        // The old registration goes first, as the weapon may have changed since. The new item is
        // noted before Regist, so a Detach reached from within that call would find it.
        Detach();
        const int32_t item = materialId();
        registered_ = true;
        registeredItem_ = item;
        PlayerBagMgr::Instance().Regist(this, item, true);
    } else if (state == GeneralWeaponItemState::Wear) {
        Detach();
    }
}

void QXGeneralWeaponItem::SetGeneralLevel(int32_t level) {
    generalLevel_ = level;
    updateState();
}

void QXGeneralWeaponItem::updateState() {
    if (!mData_ || mState_ == GeneralWeaponItemState::Wear) return;
    // The level outranks the material: at level 15 of 20 with 5 pieces of 3 the slot reads
    // LimitLevel, and at level 20 it reads EnoughNum. Meeting a requirement exactly is enough.
    if (generalLevel_ < mData_->get_RequiredLevel())
        SetState(GeneralWeaponItemState::LimitLevel);
    else if (itemNum_ < mData_->get_ItemNum())
        SetState(GeneralWeaponItemState::LessNum);
    else
        SetState(GeneralWeaponItemState::EnoughNum);
}

void QXGeneralWeaponItem::Regist(IGeneralWeaponUpdateListener* listener, bool getValueNow) {
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
    if (getValueNow) CallUpdateAll(listener);
}

void QXGeneralWeaponItem::Unregist(IGeneralWeaponUpdateListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void QXGeneralWeaponItem::CallUpdateAll() {
    // A listener that leaves or joins during the pass neither shifts nor repeats the others.
    const auto snapshot = listeners_;
    for (auto* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        l->UpdateGeneralWeapon(*this, mState_, GeneralId(), AttributeValueType::Object);
    }
}

void QXGeneralWeaponItem::CallUpdateAll(IGeneralWeaponUpdateListener* listener) {
    if (listener)
        listener->UpdateGeneralWeapon(*this, mState_, GeneralId(), AttributeValueType::Object);
}

void QXGeneralWeaponItem::UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) {
    if (!mData_ || mState_ == GeneralWeaponItemState::Wear || itemId != materialId()) return;
    itemNum_ = itemNum;
    updateState();
}

void QXGeneralWeaponItem::Detach() {
    if (!registered_) return;
    // Cleared first, so a destructor that follows an explicit Detach does nothing. The item comes
    // from registeredItem_ because mData_ may already hold another weapon.
    registered_ = false;
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, registeredItem_);
}

}  // namespace qx
