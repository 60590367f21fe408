/*
 * Fills a menu of gift groups and a grid with the gifts of the selected group, driven by the
 * records the screen receives. A kind 9 record sets the banner, builds the menu and then presses
 * its first entry; a press runs the entry's OnSelect callback, which puts the group's gifts into
 * the grid. A kind 10 record works on the lists these steps left behind: it takes one gift out of
 * its group and sends the matching visible cell away. Menu entries hold the group objects by
 * shared pointer, so such an edit is still there when the group is selected again.
 */
#include "features/shop/giftshop/CostEffectiveGiftShopView.h"

#include <algorithm>

#include "app/sdk/PayManager.h"
#include "engine/ComponentTypes.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
}  // namespace

// ---- a menu entry

void CostEffectiveGiftShopMenuItem::Init(const GiftGroupPtr& resp) {
    // The group is kept because OnSelect reads its gifts and a kind 10 record finds it by id. A
    // null group or a missing name writes an empty caption, so a reused entry keeps no old name.
    Resp = resp;
    if (auto table = RefData())
        Ext::SetText(*table, kCaption, resp ? resp->get_Name().value_or("") : "");
}

// Goes through the entry's own trigger component instead of calling OnSelect directly; on an entry
// without that component nothing happens.
void CostEffectiveGiftShopMenuItem::OnSelectItem() {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false);
}

// Hands over the entry itself, so the screen can read the group from its Resp.
void CostEffectiveGiftShopMenuItem::OnFunction() {
    if (OnSelect) OnSelect(*this);
}

// ---- a gift

void CostEffectiveGiftShopItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    capture();
}

void CostEffectiveGiftShopItem::capture() {
    // Taken once, so every fly-off starts from the template's offsets.
    CaptureSteps([this](int32_t stage) { return step(stage); });
}

// The tween is looked up afresh on every call and no pointer to it is kept here. Null means that
// the template has no fly-off or that the stage has no position tween.
nTweener* CostEffectiveGiftShopItem::step(int32_t stage) {
    auto table = RefData();
    if (!table || !table->Exist(kFlyOff)) return nullptr;
    auto group = table->ProbeEngineElement<nTweenGroup>(kFlyOff);
    return group ? group->GetTweener(stage, nTweenStyle::Position) : nullptr;
}

void CostEffectiveGiftShopItem::Init(const GiftPtr& resp) {
    auto table = RefData();
    if (!table) return;
    capture();
    Ext::StopAnimation(*table, kFlyOff, false, true);
    // Stored before the null check: a cell given a null gift ignores presses and matches no kind
    // 10 record, instead of still standing for its former gift.
    Resp = resp;
    if (!resp) return;
    Ext::SetText(*table, kTitle, resp->get_Name().value_or(""));
    // Static, because the list update takes a reference and needs an empty list to refer to when
    // the gift has no contents.
    static const std::vector<Resource> none;
    const auto& list = resp->get_ResourceList();
    Ext::UpdateListPoolUnitRef<ItemData6, Resource>(
        *this, kContents, ItemData6::TemplateId, QXLResType::TemplateUIComponent, itemData,
        list ? *list : none,
        Ext::SetMethod<ItemData6, Resource>([](const Ref<ItemData6>& cell, const Resource& r) {
            if (!cell) return;
            cell->SetMode(ItemData6::Mode::Award);
            cell->SetVisiable(9, false);
            cell->SetResponse(r);
            cell->SetClickEvent(ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        }));
    // State 1 is the only one that can be bought. A gift in state 2, for example, keeps its button
    // visible but disabled and gets a grey price.
    const bool buyable = resp->get_State() == 1;
    Ext::SetButtonState(*table, kBuy,
                        buyable ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    // The label shows the server's price text, while OnFunction charges get_Price; the two are
    // separate fields and neither is computed from the other.
    Ext::SetText(*table, kPrice, resp->get_UsePriceDesc().value_or(""));
    if (auto price = table->GetEngineElement<widgets::Label>(kPrice, false)) {
        if (buyable)
            Utils::SetLabelNomal(price);
        else
            Utils::SetLabelGray(price);
    }
}

void CostEffectiveGiftShopItem::OnFunction(int32_t) {
    if (Resp) PayManager::Recharge(Resp->get_Price(), Resp->get_GoodsId(), Resp->get_Id());
}

// Has to run before PlayAnimation, which shifts the steps by the cell's position; otherwise a
// second fly-off would shift steps that are already shifted.
void CostEffectiveGiftShopItem::ResetAnimationData() {
    RestoreSteps([this](int32_t stage) { return step(stage); });
}

void CostEffectiveGiftShopItem::PlayAnimation(const std::function<void()>& callBack) {
    auto table = RefData();
    if (!table || !table->Exist(kFlyOff) || !table->ProbeEngineElement<nTweenGroup>(kFlyOff))
        return;
    ShiftSteps([this](int32_t stage) { return step(stage); }, transform().localPosition());
    Ref<CostEffectiveGiftShopItem> self(this);
    Ext::StartAnimation(*table, kFlyOff, true, false, Ext::OnFinish([self, callBack] {
        // The cell is hidden before callBack runs, so the grid is laid out again with this cell
        // already inactive.
        if (self) self->gameObject().SetActive(false);
        if (callBack) callBack();
    }),
                        1.f);
}

// ---- the screen

void CostEffectiveGiftShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    switch (record->get_RespType()) {
        case 9: {
            Ext::SetTexture(*table, kBanner, record->get_Image(), QXLResType::TextureUIImage,
                            nullptr, 50);
            const auto& groups = record->get_GiftShopGroupList();
            if (!groups) break;
            Ref<CostEffectiveGiftShopView> self(this);
            Ext::UpdateListRef<CostEffectiveGiftShopMenuItem, GiftGroupPtr>(
                *this, kMenu, kMenuTemplate, costEffectiveGiftShopMenuItems, *groups,
                Ext::SetMethod<CostEffectiveGiftShopMenuItem, GiftGroupPtr>(
                    [self](const Ref<CostEffectiveGiftShopMenuItem>& entry,
                           const GiftGroupPtr& group) {
                        if (!entry) return;
                        entry->OnSelect = [self](CostEffectiveGiftShopMenuItem& e) {
                            if (self) self->OnSelect(e);
                        };
                        entry->Init(group);
                    }),
                Ext::OnFinish([self] {
                    // The first entry can be pressed only once the list is built, because its
                    // OnSelect is set while the entries are filled. An empty menu presses nothing
                    // and leaves the grid as it is.
                    if (self && !self->costEffectiveGiftShopMenuItems.empty() &&
                        self->costEffectiveGiftShopMenuItems.front())
                        self->costEffectiveGiftShopMenuItems.front()->OnSelectItem();
                }),
                nullptr, true);
            break;
        }
        case 10: {
            const int32_t id = record->get_Id();
            for (const auto& entry : costEffectiveGiftShopMenuItems) {
                if (!entry || !entry->Resp || entry->Resp->get_Id() != record->get_GroupId())
                    continue;
                // Edits the group's own list in place, so selecting the group again builds the
                // grid without this gift. With gifts 11, 12 and 13 and a record for 12, the list
                // keeps 11 and 13; null gifts are kept too.
                if (auto gifts = entry->Resp->get_GiftInfoList())
                    gifts->erase(
                        std::remove_if(gifts->begin(), gifts->end(),
                                       [id](const GiftPtr& g) { return g && g->get_Id() == id; }),
                        gifts->end());
            }
            // Only a cell on show flies: hidden cells keep gifts of an earlier selection.
            for (const auto& cell : costEffectiveGiftShopItems) {
                if (!cell || !cell->gameObject().activeSelf() || !cell->Resp ||
                    cell->Resp->get_Id() != id)
                    continue;
                Ref<CostEffectiveGiftShopView> self(this);
                // If the gift's group is not the one on show, no cell gets this far and only the
                // list above has changed.
                cell->ResetAnimationData();
                cell->PlayAnimation([self] {
                    if (auto t = self ? self->RefData() : Ref<IQXRefData>())
                        QXRefLayout::RepositionAll(*t, kGrid, true, false);
                });
                break;
            }
            break;
        }
        default:
            break;
    }
}

void CostEffectiveGiftShopView::OnSelect(CostEffectiveGiftShopMenuItem& entry) {
    auto table = RefData();
    // Returns before anything is touched, so an entry without a gift list leaves the previous
    // group on show. An empty list is not a missing one: it changes the heading and is passed on
    // to the grid.
    if (!table || !entry.Resp || !entry.Resp->get_GiftInfoList()) return;
    Ext::SetText(*table, kHeading, entry.Resp->get_Title().value_or(""));
    Ext::UpdateListRef<CostEffectiveGiftShopItem, GiftPtr>(
        *this, kGrid, kCellTemplate, costEffectiveGiftShopItems, *entry.Resp->get_GiftInfoList(),
        Ext::SetMethod<CostEffectiveGiftShopItem, GiftPtr>(
            [](const Ref<CostEffectiveGiftShopItem>& cell, const GiftPtr& gift) {
                if (cell) cell->Init(gift);
            }),
        nullptr, nullptr, true);
    // Without this the new group would open at the scroll offset left by the previous one.
    if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kPanel))
        scroll->ResetPosition();
}

// The handler names are plain strings, not derived from the methods, so renaming a method does not
// change the name its trigger is found by.
void RegisterCostEffectiveGiftShop() {
    engine::ComponentTypes::RegisterOnce<CostEffectiveGiftShopView>("CostEffectiveGiftShopView");
    engine::ComponentTypes::RegisterOnce<CostEffectiveGiftShopMenuItem>(
        "CostEffectiveGiftShopMenuItem");
    engine::ComponentTypes::RegisterOnce<CostEffectiveGiftShopItem>("CostEffectiveGiftShopItem");
    QXTriggerDelegate::Register<CostEffectiveGiftShopView>("OnClose",
                                                           &CostEffectiveGiftShopView::OnClose);
    QXTriggerDelegate::Register<CostEffectiveGiftShopMenuItem>(
        "OnFunction", &CostEffectiveGiftShopMenuItem::OnFunction);
    QXTriggerDelegate::Register<CostEffectiveGiftShopItem>("OnFunction",
                                                           &CostEffectiveGiftShopItem::OnFunction);
}

}  // namespace qx::features::shop
