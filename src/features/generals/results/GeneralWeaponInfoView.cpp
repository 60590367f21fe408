/*
 * Shows a weapon and the material it takes, and keeps the button in step with the bag. Binding a
 * weapon builds a resource record for the material, asks for two pooled cells and registers for
 * bag changes of that item. The cells arrive through callbacks and are filled from whatever is
 * bound by then. Each bag change updates the record, the material cell and canWear, and canWear
 * decides whether the button leads to making the weapon or to finding material.
 */
#include "features/generals/results/GeneralWeaponInfoView.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "requests/BattleRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }
}  // namespace

void GeneralWeaponInfoView::_OnInit() {
    QXSceneViewerDoubleResponse::_OnInit();
    const auto& weapon = QXThriftData();
    if (!weapon) return;
    // Stays false until UpdatePackageNum has compared the held count with the need.
    canWear = false;
    auto table = RefData();
    if (table && table->Exist(kCost))
        Ext::SetText(*table, kCost, Utils::GetValString(weapon->get_Cost(), 99999));
    // A fresh record for each binding, shared by the material cell and the find view: Extra_num
    // holds the need, Num the count held. It must be complete before the cells are asked for,
    // since a cell that already exists is filled at once.
    res = std::make_shared<msg::QX8_ResourceResponse>(int8_t{0});
    res->set_Resource_id(weapon->get_ItemId());
    res->set_Resource(weapon->get_GoodsName());
    res->set_Icon(weapon->get_ItemIcon());
    res->set_Extra_num(weapon->get_ItemNum());
    res->set_Num(PlayerBagMgr::Instance().GetItemNumByK2(weapon->get_ItemId()));
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_IconID(weapon->get_ItemIcon());
    detail->set_ItemId(weapon->get_ItemId());
    detail->set_GoodsName(weapon->get_GoodsName());
    detail->set_Trait(weapon->get_ItemTrait());
    res->set_ItemDetail(detail);
    cell(kWeaponCell, {4, 6, 7, 8, 9, 15, 16, 21}, true);
    cell(kMaterialCell, {4, 5, 8, 9, 15, 16, 21}, false);
    updateRequiredState();
    // Comes last because the count it brings is written into res and the material cell.
    listen(weapon->get_ItemId());
}

// The level line needs both the weapon and the general, so both inits call this; it returns
// quietly until the two are there.
void GeneralWeaponInfoView::_OnInit2() { updateRequiredState(); }

void GeneralWeaponInfoView::cell(int32_t mount, const std::vector<int32_t>& hidden, bool weapon) {
    auto& made = weapon ? weaponCell_ : materialCell_;
    // An existing cell is only refilled. While one is loading nothing more is asked for, as its
    // callback fills it from the weapon bound at that time.
    if (made) return fillCell(*made, weapon);
    bool& loading = weapon ? weaponLoading_ : materialLoading_;
    auto table = RefData();
    if (loading || !table || !table->Exist(mount)) return;
    // Set before the load is asked for, so that a callback arriving at once can still clear it.
    loading = true;
    engine::Ref<GeneralWeaponInfoView> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, mount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>([self, hidden, weapon](engine::Ref<ItemData6> c) {
            if (!c) return;
            // The view went away during the load: the cell has no owner, so it is hidden.
            if (!self) {
                c->gameObject().SetActive(false);
                return;
            }
            (weapon ? self->weaponLoading_ : self->materialLoading_) = false;
            (weapon ? self->weaponCell_ : self->materialCell_) = c;
            c->AddInvisiable(hidden);
            self->fillCell(*c, weapon);
        }));
}

void GeneralWeaponInfoView::fillCell(ItemData6& c, bool weapon) {
    const auto& w = QXThriftData();
    if (!w) return;
    auto cellTable = c.RefData();
    if (weapon) {
        c.SetResponse(w);
        const auto& attributes = w->get_AttributeMap();
        if (attributes && !attributes->empty()) {
            // Only the first attribute in the map's order is described.
            const auto& [key, value] = *attributes->begin();
            c.SetItemDesc(Utils::GetAttribute(key, value, kAttributeFormat));
        }
        if (cellTable && cellTable->Exist(1))
            Ext::SetText(*cellTable, 1, w->get_Name().value_or(""));
        return;
    }
    if (!res) return;
    c.SetResponse(res);
    c.SetItemNumReq(w->get_ItemNum());
    // Taken from res, so a bag change that came while the cell was loading is included.
    c.SetItemNum(res->get_Num());
    if (cellTable && cellTable->Exist(1))
        Ext::SetText(*cellTable, 1, res->get_Resource().value_or(""));
}

void GeneralWeaponInfoView::updateRequiredState() {
    const auto& weapon = QXThriftData();
    const auto& general = QXThriftData2();
    auto table = RefData();
    if (!weapon || !general || !table || !table->Exist(kLevel)) return;
    // An equal level is enough: 12 against a required 12 hides the line through its alpha, 11
    // shows it with the number 12.
    const bool reached = general->get_Level() >= weapon->get_RequiredLevel();
    Ext::SetAlpha(*table, kLevel, reached ? 0.f : 1.f);
    if (!reached)
        Ext::SetTextFormat(*table, kLevel, Text(kLevelFormat), weapon->get_RequiredLevel());
}

void GeneralWeaponInfoView::listen(int32_t itemId) {
    // The same item needs no second registration. A fresh view bound to item 0 also lands here, as
    // listening_ starts at 0, and gets its count without registering.
    if (listening_ == itemId) {
        // Bound again: the count as it stands.
        UpdatePackageNum(PlayerBagMgr::Instance().GetItemNumByK2(itemId), itemId, nullptr);
        return;
    }
    // The old item is given up before the new one is taken, and no bag manager is created just to
    // unregister.
    if (listening_ != 0 && PlayerBagMgr::HasInstance())
        PlayerBagMgr::Instance().Unregist(this, listening_);
    listening_ = itemId;
    if (itemId != 0) PlayerBagMgr::Instance().Regist(this, itemId, true);
}

void GeneralWeaponInfoView::UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) {
    const auto& weapon = QXThriftData();
    // Counts for another item are ignored; they would overwrite this material's number.
    if (!weapon || itemId != weapon->get_ItemId()) return;
    if (res) res->set_Num(itemNum);
    if (materialCell_) materialCell_->SetItemNum(itemNum);
    // Holding exactly the need is enough: 5 of 5 highlights the button, 4 of 5 leaves it normal
    // with the shortage text.
    canWear = itemNum >= weapon->get_ItemNum();
    auto table = RefData();
    if (!table) return;
    Ext::SetButtonState(*table, kButton,
                        canWear ? QXUITriggerState::EnableAndHightLight : QXUITriggerState::Normal);
    Ext::SetButtonText(*table, kButton, Text(canWear ? kEnoughText : kShortText));
}

// Too little material opens the find view and too little money a message; both leave this screen
// open. With a cost of 500, 499 is refused and 500 passes. Otherwise the opener's OnCompound runs
// in place of the request, and the screen closes.
void GeneralWeaponInfoView::OnFunction() {
    const auto& weapon = QXThriftData();
    if (!weapon) return;
    if (!canWear) {
        FindView::OpenFindView(res, 0);
        return;
    }
    if (PlayerMgr::Instance().GetAttributeI64(kMoneyAttribute) < weapon->get_Cost()) {
        DialogMgr::Instance().OpenMessage(kNoMoneyText, false, kMessageDialog, kMessagePriority);
        return;
    }
    if (OnCompound) {
        OnCompound();
    } else {
        const auto& general = QXThriftData2();
        RequestFactory::SendPlayerWeaponRequest(kMake, general ? general->get_General_id() : 0, 0,
                                                0, weapon->get_WeaponId(), 0);
    }
    OnBack();
}

void GeneralWeaponInfoView::_OnDestroy() {
    QXSceneViewerDoubleResponse::_OnDestroy();
    // The bag was given a plain pointer to this view, so the registration must end before the view
    // does.
    if (listening_ != 0 && PlayerBagMgr::HasInstance())
        PlayerBagMgr::Instance().Unregist(this, listening_);
    listening_ = 0;
}

void RegisterWeaponInfoView() {
    engine::ComponentTypes::RegisterOnce<GeneralWeaponInfoView>("GeneralWeaponInfoView");
    QXTriggerDelegate::Register<GeneralWeaponInfoView>("OnFunction",
                                                       &GeneralWeaponInfoView::OnFunction);
    QXTriggerDelegate::Register<GeneralWeaponInfoView>("OnBack", &GeneralWeaponInfoView::OnBack);
}

}  // namespace qx::features::generals
