/*
 * Moves generals between formation sites by moving the data, while each EmbattleGeneralItem stays
 * with its own cell. Placing a general builds a card (the avatar) and then requests a unit model
 * from TankCachePool, which may be delivered later; removing it returns the model first and then
 * destroys the card. The colliders of cell and general item are switched in opposition, so a drop
 * finds the cell on an empty site and the general on an occupied one, which decides between the
 * two Swap overloads. A site counts as occupied by its avatar, not by the item field, which can
 * outlive the avatar.
 */
#include "features/army/embattle/EmbattleGrid.h"

#include <memory>
#include <vector>

#include "base/Format.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/units/TankAni.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "fsm/Machine.h"
#include "network/GameEventManager.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPool.h"
#include "widgets/Events.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;

std::string LockText(int32_t needLevel) {
    // The text comes from the IConstData service when one is present, otherwise from ConstDict.
    auto consts = QXServices::Instance().GetService<IConstData>();
    const std::string pattern = consts ? consts->Get(EmbattleCellItem::LockTextId)
                                       : ConstDict::Instance().Get(EmbattleCellItem::LockTextId);
    return TryFormat(pattern, needLevel);
}

void ScaleTo(engine::Transform& t, engine::Vector3 from, engine::Vector3 to, float seconds) {
    widgets::PlayTweenFromTo<widgets::TweenScale>(t.gameObject(), from, to, seconds);
}
}  // namespace

void DispatchEmbattleTap(bool pressed) {
    GameEventManager::Instance().Dispatch(
        GameEventConst::EMBATTLE_TAP,
        std::make_shared<InputEventParam>(std::vector<std::any>{pressed}));
}

// ---- the site cell

void EmbattleCellItem::SetLockState(bool isLock, int32_t needLevel) {
    _isLock = isLock;
    auto table = RefData();
    if (!table) return;
    if (isLock) {
        Ext::SetAlpha(*table, kLockLabel, 1.0f);
        Ext::SetText(*table, kLockLabel, LockText(needLevel));
        Ext::SetSpriteGray(*table, kSite, true, true);
    } else {
        Ext::SetAlpha(*table, kLockLabel, 0.0f);
        Ext::SetSpriteGray(*table, kSite, false, true);
    }
    // A locked site has no collider, so a drag cannot be dropped on it. Unlocking turns the
    // collider on without looking at the occupant, so unlock before SetGeneral, which turns it off
    // again for an occupied site.
    Ext::SetBoxColliderEnable(*table, kCollider, !isLock);
}

bool EmbattleCellItem::Contains() {
    auto general = GetEmbattleGeneralItem();
    // Tests the avatar, because RemoveGeneral leaves the item field set after the card is gone.
    return general && general->RealItem();
}

void EmbattleCellItem::DoAction(const std::function<void(EmbattleGeneralItem&)>& action) {
    if (auto general = GetEmbattleGeneralItem(); general && action) action(*general);
}

void EmbattleCellItem::SetGeneral(const GeneralPtr& general, bool callback) {
    // The cell's collider goes off and the general's comes on, so a drop on this site now hits the
    // general and becomes an exchange. RemoveGeneral reverses the pair.
    SetEnable(false);
    if (auto item = GetEmbattleGeneralItem()) {
        item->item = general;
        item->CreateAvatar(callback);
        item->SetEnable(true);
    }
}

void EmbattleCellItem::RemoveGeneral(bool callback) {
    SetEnable(true);
    if (auto item = GetEmbattleGeneralItem()) {
        item->RemoveGeneral(callback);
        item->SetEnable(false);
    }
}

void EmbattleCellItem::RevertGeneral(const std::function<void(EmbattleGeneralIcon&)>& action) {
    if (!Contains()) return;
    auto item = GetEmbattleGeneralItem();
    // The action gets the card while it still exists, since RemoveGeneral destroys it. Passing
    // false keeps onChange from firing for the revert.
    if (auto card = item->RealItem(); card && action) action(*card);
    RemoveGeneral(false);
}

void EmbattleCellItem::SetEnable(bool enable) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enable);
}

void EmbattleCellItem::CanEditing(bool enable) {
    SetEnable(enable);
    if (auto item = GetEmbattleGeneralItem(); item && item->generalIconItem)
        item->SetEnable(enable);
}

void EmbattleCellItem::Tap(bool tap) {
    // The highlighted sprite is the one numbered right after the plain one: 6110190 at rest,
    // 6110191 while tapped.
    siteSprite_ = tap ? SITE_IMG_ID + 1 : SITE_IMG_ID;
    if (auto table = RefData()) Ext::SetSpriteName(*table, kSite, siteSprite_);
}

engine::Ref<EmbattleGeneralItem> EmbattleCellItem::GetEmbattleGeneralItem() {
    auto table = RefData();
    return table ? table->GetEngineElement<EmbattleGeneralItem>(kGeneralItem, false)
                 : engine::Ref<EmbattleGeneralItem>();
}

bool EmbattleCellItem::ColliderEnabled() {
    auto table = RefData();
    auto collider = table ? table->GetEngineElement<widgets::BoxCollider>(kCollider, false)
                          : engine::Ref<widgets::BoxCollider>();
    return collider && collider->enabled();
}

// ---- the general on a site

void EmbattleGeneralItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("generalIconItem", generalIconItem);
}

void EmbattleGeneralItem::SetGeneral(const GeneralPtr& general, bool callback) {
    item = general;
    CreateAvatar(callback);
}

void EmbattleGeneralItem::CreateAvatar(bool callback) {
    // An existing card is only rebound to the new general; the model is replaced in either case by
    // InstanceTank below.
    if (_avatar) {
        _avatar->SetGeneral(item, false);
    } else if (auto table = RefData()) {
        auto card = Ext::Instantiate<EmbattleGeneralIcon>(*table, kMount, kCardTemplate);
        if (card) {
            _avatar = card;
            card->SetMode(EmbattleGeneralIcon::EmbattleMode);
            card->SetGeneral(item, false);
            // The card reports no clicks of its own; a tap on a placed general is handled by
            // EmbattleGeneralItem::OnFunction.
            card->onClick = nullptr;
            auto& t = card->transform();
            // The card hangs directly under this item with a neutral transform, so it follows the
            // item's drag and scale tweens.
            t.SetParent(&transform(), false);
            t.set_localPosition(engine::Vector3());
            t.set_localRotation(engine::Quaternion::identity());
            t.set_localScale(engine::Vector3::one());
            SceneObjectExtension::SetLayer(engine::Ref<engine::GameObject>(&card->gameObject()),
                                           gameObject().layer());
            card->gameObject().SetActive(true);
            if (item) card->SetWidgetName("placed-" + std::to_string(item->get_General_id()));
        }
    }
    InstanceTank(callback);
}

void EmbattleGeneralItem::InstanceTank(bool callback) {
    if (_avatar) {
        // A model still held or on its way belongs to the previous card.
        releaseTank();
        const uint64_t request = ++tankRequest_;
        const int32_t id = _avatar->IconId();
        // Set only after releaseTank, which returns the previous model under the previous id.
        tankId_ = id;
        engine::Ref<engine::Transform> mount;
        if (auto card = _avatar->RefData()) mount = card->GetEngineElementTransform(kModelMount);
        // A card without the model mount carries the model at its own root.
        if (!mount) mount = engine::Ref<engine::Transform>(&_avatar->transform());
        engine::Ref<EmbattleGeneralItem> self(this);
        TankCachePool::Instance().GetTank(
            id, mount, [self, request, id](engine::Ref<engine::GameObject> model) {
                if (!model) return;
                if (!self || self->tankRequest_ != request || !self->_avatar) {
                    // Uses the captured id, because tankId_ may by now belong to a newer request
                    // and the item itself may be gone.
                    TankCachePool::Instance().PushTank(id, model);
                    return;
                }
                self->TankSet(model);
            });
    }
    // Told at once, not when the model arrives.
    if (callback) notifyChange();
}

namespace {
// The children of a role's grid part, shown on the grid and hidden in the cache.
void ShowGridPart(battle::QXFAIRole& role, bool show) {
    auto table = role.RefData();
    auto part = table ? table->GetEngineElementTransform(EmbattleGeneralItem::kGridPart)
                      : engine::Ref<engine::Transform>();
    if (!part) return;
    for (int i = 0; i < part->childCount(); ++i)
        if (auto child = part->GetChild(i)) child->gameObject().SetActive(show);
}
}  // namespace

void EmbattleGeneralItem::TankSet(const engine::Ref<engine::GameObject>& model) {
    if (!model) return;
    _tank = model;
    // The engine stand-in has no rigid bodies: the model simply sits at the mount.
    model->transform().set_localPosition(engine::Vector3());
    // The machines, the TankAni and the grid part changed in this method are put back by
    // releaseTank before the model returns to the cache. A further switch made here needs its
    // counterpart there.
    for (auto& machine : model->GetComponents<fsm::Machine>()) machine->set_enabled(false);
    if (auto role = model->GetComponent<battle::QXFAIRole>()) {
        role->DestroyAllBuff();
        ShowGridPart(*role, true);
        if (auto animator = role->CharacterAnimator()) animator->set_enabled(true);
    }
    if (auto ani = model->GetComponent<battle::presentation::units::TankAni>()) {
        ani->set_enabled(false);
        // The first attribute with id 72 decides the arms look: an entry of 72 with value 3 calls
        // ChangeArmsMaterial(3). Without such an entry the material is not touched.
        if (item && item->get_AttributeList())
            for (const auto& a : *item->get_AttributeList())
                if (a && a->get_Attribute_id() == kArmsAttribute) {
                    ani->ChangeArmsMaterial(a->get_Attribute_value());
                    break;
                }
    }
}

void EmbattleGeneralItem::releaseTank() {
    // Advanced even when no model is held, so that one still on its way is refused on arrival.
    ++tankRequest_;
    if (!_tank) return;
    auto model = _tank;
    _tank = {};
    for (auto& machine : model->GetComponents<fsm::Machine>()) machine->set_enabled(true);
    if (auto ani = model->GetComponent<battle::presentation::units::TankAni>())
        ani->set_enabled(true);
    if (auto role = model->GetComponent<battle::QXFAIRole>()) ShowGridPart(*role, false);
    TankCachePool::Instance().PushTank(tankId_, model);
}

void EmbattleGeneralItem::ClearAvatar() {
    if (!_avatar) return;
    // The model was mounted on the card, so it must go back to the cache before the card is
    // destroyed. The item field is left alone, and Swap relies on that.
    releaseTank();
    engine::DestroyImmediate(engine::Ref<engine::Object>(&_avatar->gameObject()));
    _avatar = {};
}

void EmbattleGeneralItem::RemoveGeneral(bool callback) {
    ClearAvatar();
    if (callback) notifyChange();
}

void EmbattleGeneralItem::Swap(EmbattleCellItem& cell) {
    // Emptying the own cell destroys the card but keeps item, which the next line hands to the
    // target. It is passed by reference, so it may be cleared only afterwards. Both steps are
    // silent, and onChange fires once, on the source item, when the move is complete.
    if (auto own = Cell()) own->RemoveGeneral(false);
    cell.SetGeneral(item, false);
    item = nullptr;
    notifyChange();
}

void EmbattleGeneralItem::Swap(EmbattleGeneralItem& other) {
    if (&other == this) return;
    // Both cards go before the exchange, so CreateAvatar builds new ones whose widget names carry
    // the right general ids. Only the dragged item reports the change, once.
    ClearAvatar();
    other.ClearAvatar();
    std::swap(item, other.item);
    CreateAvatar(false);
    other.CreateAvatar(false);
    notifyChange();
}

void EmbattleGeneralItem::SetEnable(bool enable) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enable);
}

bool EmbattleGeneralItem::ColliderEnabled() {
    auto table = RefData();
    return table && Ext::GetBoxColliderEnable(*table, kCollider);
}

void EmbattleGeneralItem::DoDragTween(bool forward) {
    const engine::Vector3 big(1.2f, 1.2f, 1), one(1, 1, 1);
    if (forward) {
        transform().set_localScale(one);
        ScaleTo(transform(), one, big, 0.15f);
    } else {
        transform().set_localScale(big);
        ScaleTo(transform(), big, one, 0.1f);
    }
}

void EmbattleGeneralItem::OnFunction() {
    if (auto panel = SceneMgr::Instance().Get(IEmbattleTapSource::SceneId)) {
        auto* source = dynamic_cast<IEmbattleTapSource*>(panel.Get());
        // A tap is dropped only when the panel is open, implements IEmbattleTapSource and says the
        // press was too long. With no such panel the tap counts.
        if (source && source->IsTapCancle()) return;
    }
    // The handler runs while the general is still on its site and may destroy this item, so the
    // reference is checked again before the cell is emptied.
    engine::Ref<EmbattleGeneralItem> self(this);
    if (onClick) onClick(*this);
    if (!self) return;
    if (auto cell = Cell()) cell->RemoveGeneral(true);
}

void EmbattleGeneralItem::DeleteOldItem() {
    if (!item) return;
    // onChange fires in this call, while item still holds the old general and RealItem is already
    // empty. Listeners should judge occupancy by RealItem.
    if (auto cell = Cell()) cell->RemoveGeneral(true);
    item = nullptr;
}

engine::Ref<EmbattleCellItem> EmbattleGeneralItem::Cell() {
    auto parent = transform().parent();
    if (!parent) return {};
    // Looks at the direct parent only; an item placed under anything else has no cell.
    return parent->gameObject().GetComponent<EmbattleCellItem>();
}

void EmbattleGeneralItem::notifyChange() {
    if (onChange) onChange(*this);
}

// ---- dragging a placed general

engine::Ref<EmbattleGeneralItem> EmbattleDragDropItem::Self() {
    if (!self_) self_ = gameObject().GetComponent<EmbattleGeneralItem>();
    return self_;
}

void EmbattleDragDropItem::OnPress(bool isPressed) {
    widgets::DragDropItem::OnPress(isPressed);
    DispatchEmbattleTap(isPressed);
}

void EmbattleDragDropItem::OnDragDropStart() {
    widgets::DragDropItem::OnDragDropStart();
    if (auto self = Self()) self->DoDragTween(true);
}

void EmbattleDragDropItem::OnDragDropRelease(engine::Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropRelease(surface);
    auto self = Self();
    if (self && surface) {
        // An empty site is hit through its cell and an occupied one through its general. With any
        // other surface, or none, the formation stays as it was.
        if (auto cell = surface->GetComponent<EmbattleCellItem>()) {
            self->Swap(*cell);
            self->DoDragTween(false);
        } else if (auto other = surface->GetComponent<EmbattleGeneralItem>()) {
            self->Swap(*other);
            self->DoDragTween(false);
            other->DoDragTween(false);
        }
    }
    // Ends the tap state after every release, whether or not a general moved.
    DispatchEmbattleTap(false);
}

void EmbattleDragDropItem::OnDragDropEnd(engine::Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropEnd(surface);
    // The item returns to the centre of its parent even after a successful drop, since only the
    // general has moved to the other site.
    transform().set_localPosition(engine::Vector3());
    ScaleTo(transform(), transform().localScale(), engine::Vector3::one(), 0.1f);
}

void RegisterGrid() {
    RegisterGeneralIcon();
    engine::ComponentTypes::RegisterOnce<EmbattleCellItem>("EmbattleCellItem");
    engine::ComponentTypes::RegisterOnce<EmbattleGeneralItem>("EmbattleGeneralItem");
    engine::ComponentTypes::RegisterOnce<EmbattleDragDropItem>("EmbattleDragDropItem");
    QXTriggerDelegate::Register<EmbattleGeneralItem>("OnFunction",
                                                     &EmbattleGeneralItem::OnFunction);
}

}  // namespace qx::features::army
