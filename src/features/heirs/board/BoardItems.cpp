/*
 * Each widget here keeps the record or values it is given, draws them through its reference table,
 * and turns a tap into a callback, a dialog or a request. Sites and score boxes hold shared
 * records, so Init has to give them one before an update or claim can work. Drawing is skipped
 * while there is no table, though the kept state is still set. Cells and screens that load
 * asynchronously check on arrival that their target still exists.
 */
#include "features/heirs/board/BoardItems.h"

#include <any>
#include <string>

#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ItemUse.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "widgets/Controls.h"
#include "widgets/TweenKinds.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
}  // namespace

// ---- the piece

void ChildChessGameAvatar::VisiableThis() { gameObject().SetActive(true); }
void ChildChessGameAvatar::InvisiableThis() { gameObject().SetActive(false); }

// Local space, the same space MoveTo tweens in, so the next move starts from the position set
// here.
void ChildChessGameAvatar::SetPosition(float x, float y, float z) {
    transform().set_localPosition({x, y, z});
}

void ChildChessGameAvatar::SetHp(int32_t militaryHp, int32_t militaryMaxHp) {
    if (auto t = RefData())
        Ext::SetSliderValue(*t, kHpSlider, Ext::Ratio(militaryHp, militaryMaxHp));
}

// The target is the local position of the site's parent, not of the site, so piece and anchor must
// hang under the same parent for them to line up. With no site or no anchor it returns at once and
// onCallback never runs, so callers must not count on it to continue a sequence.
void ChildChessGameAvatar::MoveTo(const Ref<ChildChessGamePositionItem>& site,
                                  const std::function<void()>& onCallback) {
    if (!site) return;
    auto anchor = site->transform().parent();
    if (!anchor) return;
    // One tween component is reused for successive moves, which is why every setting is written
    // again and the tween is rewound before it plays.
    auto move = gameObject().GetOrAddComponent<widgets::TweenPosition>();
    move->worldSpace = false;
    move->from = transform().localPosition();
    move->to = anchor->localPosition();
    move->duration = kMoveSeconds;
    move->style = widgets::TweenStyle::Once;
    move->ResetToBeginning();
    move->PlayForward();
    move->SetOnFinished(widgets::EventDelegate(
        [site, onCallback] {
            // The site is tested again because it may have gone during the tween; onCallback runs
            // either way.
            if (site) site->AvatarTap();
            if (onCallback) onCallback();
        },
        true));
}

// The reset before the start lets a repeated transfer play from its beginning.
void ChildChessGameAvatar::TransferPos() {
    if (auto t = RefData()) {
        Ext::ResetAnimation(*t, kTransferGroup);
        Ext::StartAnimation(*t, kTransferGroup, true);
    }
}

// Only plays the gain label; the bar changes through SetHp. The plus sign is put on
// unconditionally, so 25 reads "+25".
void ChildChessGameAvatar::AddHp(int32_t hp) {
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kGainLabel, "+" + std::to_string(hp));
    Ext::ResetAnimation(*t, kGainGroup);
    Ext::StartAnimation(*t, kGainGroup, true);
}

// ---- a site

void ChildChessGamePositionItem::Init(const SiteRecord& info) {
    // Stored before the checks, so a null record also replaces the old one and turns UpdateData
    // and AvatarTap into no-ops.
    Resp = info;
    auto t = RefData();
    if (!t || !info) return;
    Ext::SetText(*t, kName, info->get_Military_name().value_or(""));
    Ext::SetSpriteName(*t, kIcon, info->get_Military_icon());
}

// Merges a partial record: name, icon and state change only when the update flags them as set,
// while the after and left ids are copied regardless. Nothing is redrawn here; the new icon shows
// at the next Init or AvatarTap.
void ChildChessGamePositionItem::UpdateData(const bmsg::MilitaryFlagInfo& info) {
    if (!Resp) return;
    if (info.__isset.military_name) Resp->set_Military_name(info.get_Military_name());
    if (info.__isset.military_icon) Resp->set_Military_icon(info.get_Military_icon());
    if (info.__isset.military_state) Resp->set_Military_state(info.get_Military_state());
    Resp->set_After_military_id(info.get_After_military_id());
    Resp->set_Left_military_id(info.get_Left_military_id());
}

// The visited sprite is numbered one above the plain one: icon 40 shows 41. The record keeps 40,
// so a second call gives 41 again.
void ChildChessGamePositionItem::AvatarTap() {
    if (auto t = RefData(); t && Resp) Ext::SetSpriteName(*t, kIcon, Resp->get_Military_icon() + 1);
}

void ChildChessGamePositionItem::OnFunction(int32_t) {
    // Passing itself lets one handler serve many sites.
    if (OnClickItem) OnClickItem(Ref<ChildChessGamePositionItem>(this));
}

// ---- a buff icon

void ChildChessGameBuffItem::Init(int32_t iconId, const std::string& desc,
                                  const std::string& title) {
    IconId = iconId;
    desc_ = desc;
    title_ = title;
    if (auto t = RefData()) Ext::SetTexture(*t, kIcon, iconId, QXLResType::TextureUIImage);
}

void ChildChessGameBuffItem::Hide() { gameObject().SetActive(false); }
void ChildChessGameBuffItem::Show() { gameObject().SetActive(true); }

void ChildChessGameBuffItem::OnFunction(int32_t) {
    // The arguments are positional, and std::any keeps exact types, so the receiver must read the
    // ids as int32_t and the texts as std::string.
    DialogMgr::Instance().OpenSubView(
        {std::any(kTipComponent), std::any(title_), std::any(desc_), std::any(IconId)});
}

// ---- a medicament

void ChildChessGameMedicamentItem::Init(const BoardResource& resource) {
    // Kept first, because both a load in progress and a later tap read the resource from here.
    pending_ = resource;
    if (_item) {
        if (resource) _item->SetData(*resource);
        return;
    }
    auto t = RefData();
    // A second Init during the load only replaces pending_. Init with A and then B before the cell
    // arrives gives one cell showing B; without the flag two cells would be requested.
    if (!t || loading_) return;
    loading_ = true;
    Ref<ChildChessGameMedicamentItem> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *t, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
            if (!self) return;
            // Cleared before the null check, so a failed load can be tried again by the next Init.
            self->loading_ = false;
            if (!cell) return;
            self->_item = cell;
            cell->SetMode(ItemData6::Mode::Package);
            // The data as it is now, not as it was when the load began.
            if (self->pending_) cell->SetData(*self->pending_);
        }));
}

void ChildChessGameMedicamentItem::OnFunction(int32_t) {
    if (!_item || !pending_) return;
    // A copy of the pointer, so the screen opens for the resource that was tapped even if Init
    // replaces pending_ while it loads.
    auto resource = pending_;
    SceneMgr::Instance().LoadAsync(
        kUseScreen, SceneMgr::OnLoadedFn([resource](const Ref<IQXSceneViewer>& v) {
            auto use = Ref<UseItemView>(dynamic_cast<UseItemView*>(v.Get()));
            if (!use) return;
            // Captures nothing of the cell, so it stays usable after the cell is gone. It is set
            // before Init so that it is in place once the screen has its data.
            use->OnUseCallBack = [](int32_t resourceId) {
                RequestFactory::SendQX8_MilitaryFlagRequest(kBoardMedicament, 0, 0, resourceId, 0);
            };
            use->Init(resource);
        }),
        false, false);
}

// ---- a score box

void ChildChessGameScoreBoxItem::Init(const ScoreBoxRecord& info) {
    // _canGet is not worked out here; UpdateState must follow with the current score.
    Resp = info;
    auto t = RefData();
    if (!t || !info) return;
    Ext::SetSpriteName(*t, kIcon, info->get_Icon());
    Ext::SetText(*t, kThreshold, std::to_string(info->get_Integral()));
    Ext::SetVisiable(*t, kClaimedMark, info->get_State() == 1);
}

void ChildChessGameScoreBoxItem::UpdateState(int32_t integral) {
    auto t = RefData();
    if (!Resp) return;
    // Worked out before the table check, so a tap follows the right branch even when nothing can
    // be drawn.
    _canGet = ScoreBoxClaimable(Resp->get_State(), integral, Resp->get_Integral());
    if (!t) return;
    if (_canGet) {
        Ext::ResetAnimation(*t, kClaimableGroup);
        Ext::StartAnimation(*t, kClaimableGroup, true);
    } else {
        Ext::StopAnimation(*t, kClaimableGroup, true, true);
    }
}

// Relies on the _canGet of the last UpdateState. A claimable box is claimed by its threshold,
// which serves as its key in the request; any other box shows its awards, with null entries left
// out.
void ChildChessGameScoreBoxItem::OnFunction(int32_t) {
    if (!Resp) return;
    if (_canGet) {
        RequestFactory::SendQX8_MilitaryFlagRequest(kBoardClaimBox, 0, 0, 0, Resp->get_Integral());
        return;
    }
    std::vector<ItemData6::ResourcePtr> awards;
    if (const auto& list = Resp->get_ReserveResource())
        for (const auto& r : *list)
            if (r) awards.push_back(r);
    AwardReview::Review(std::move(awards), "");
}

// Makes the widgets known by type name and binds their tap handlers. The piece has no handler, so
// only its type is registered.
void RegisterBoardItems() {
    engine::ComponentTypes::RegisterOnce<ChildChessGameAvatar>("ChildChessGameAvatar");
    engine::ComponentTypes::RegisterOnce<ChildChessGamePositionItem>("ChildChessGamePositionItem");
    engine::ComponentTypes::RegisterOnce<ChildChessGameBuffItem>("ChildChessGameBuffItem");
    engine::ComponentTypes::RegisterOnce<ChildChessGameMedicamentItem>(
        "ChildChessGameMedicamentItem");
    engine::ComponentTypes::RegisterOnce<ChildChessGameScoreBoxItem>("ChildChessGameScoreBoxItem");
    QXTriggerDelegate::Register<ChildChessGamePositionItem>(
        "OnFunction", &ChildChessGamePositionItem::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameBuffItem>("OnFunction",
                                                        &ChildChessGameBuffItem::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameMedicamentItem>(
        "OnFunction", &ChildChessGameMedicamentItem::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameScoreBoxItem>(
        "OnFunction", &ChildChessGameScoreBoxItem::OnFunction);
}

}  // namespace qx::features::heirs
