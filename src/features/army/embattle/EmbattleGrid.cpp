#include "features/army/embattle/EmbattleGrid.h"

#include <memory>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;

std::string LockText(int32_t needLevel) {
    auto consts = QXServices::Instance().GetService<IConstData>();
    const std::string pattern = consts ? consts->Get(EmbattleCellItem::LockTextId)
                                       : ConstDict::Instance().Get(EmbattleCellItem::LockTextId);
    return TryFormat(pattern, needLevel);
}

void ScaleTo(engine::Transform& t, engine::Vector3 from, engine::Vector3 to, float seconds) {
    auto tween = t.gameObject().GetOrAddComponent<widgets::TweenScale>();
    if (!tween) return;
    tween->from = from;
    tween->to = to;
    tween->duration = seconds;
    tween->ResetToBeginning();
    tween->PlayForward();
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
    Ext::SetBoxColliderEnable(*table, kCollider, !isLock);
}

bool EmbattleCellItem::Contains() {
    auto general = GetEmbattleGeneralItem();
    return general && general->RealItem();
}

void EmbattleCellItem::DoAction(const std::function<void(EmbattleGeneralItem&)>& action) {
    if (auto general = GetEmbattleGeneralItem(); general && action) action(*general);
}

void EmbattleCellItem::SetGeneral(const GeneralPtr& general, bool callback) {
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
    if (_avatar) {
        _avatar->SetGeneral(item, false);
    } else if (auto table = RefData()) {
        auto card = Ext::Instantiate<EmbattleGeneralIcon>(*table, kMount, kCardTemplate);
        if (card) {
            _avatar = card;
            card->SetMode(EmbattleGeneralIcon::EmbattleMode);
            card->SetGeneral(item, false);
            card->onClick = nullptr;
            auto& t = card->transform();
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
    // The unit model behind the card is left to the fight scene's stand-in: the grid shows the
    // card alone. The change is told at once, as it would be before a model arrived.
    if (callback) notifyChange();
}

void EmbattleGeneralItem::ClearAvatar() {
    if (!_avatar) return;
    engine::DestroyImmediate(engine::Ref<engine::Object>(&_avatar->gameObject()));
    _avatar = {};
}

void EmbattleGeneralItem::RemoveGeneral(bool callback) {
    ClearAvatar();
    if (callback) notifyChange();
}

void EmbattleGeneralItem::Swap(EmbattleCellItem& cell) {
    if (auto own = Cell()) own->RemoveGeneral(false);
    cell.SetGeneral(item, false);
    item = nullptr;
    notifyChange();
}

void EmbattleGeneralItem::Swap(EmbattleGeneralItem& other) {
    if (&other == this) return;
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
        if (source && source->IsTapCancle()) return;
    }
    engine::Ref<EmbattleGeneralItem> self(this);
    if (onClick) onClick(*this);
    if (!self) return;
    if (auto cell = Cell()) cell->RemoveGeneral(true);
}

void EmbattleGeneralItem::DeleteOldItem() {
    if (!item) return;
    if (auto cell = Cell()) cell->RemoveGeneral(true);
    item = nullptr;
}

engine::Ref<EmbattleCellItem> EmbattleGeneralItem::Cell() {
    auto parent = transform().parent();
    if (!parent) return {};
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
        if (auto cell = surface->GetComponent<EmbattleCellItem>()) {
            self->Swap(*cell);
            self->DoDragTween(false);
        } else if (auto other = surface->GetComponent<EmbattleGeneralItem>()) {
            self->Swap(*other);
            self->DoDragTween(false);
            other->DoDragTween(false);
        }
    }
    DispatchEmbattleTap(false);
}

void EmbattleDragDropItem::OnDragDropEnd(engine::Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropEnd(surface);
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
