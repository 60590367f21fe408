/*
 * Lets the player fill the slots of a convoy, see its goods, price and awards, and start it. The
 * pack view asks for its record on start, and the record comes back through an event into _OnInit,
 * which redraws the goods and the slots. Tapping a slot opens the troop picker, whose choice
 * returns through onSelect to SetSlot, and SendSlots then sends the whole set of slots. The rows
 * hold the current choice, while cacheTroops keeps the chosen ids so that the picker can mark
 * them. Both views share one row type and give it different callbacks.
 */
#include "features/activity/escort/EscortPackView.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Troop = std::shared_ptr<msg::QX8_EscortTroops>;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

void Cells(IQXRefDataBehaviour& owner, int32_t parent, std::vector<Ref<ItemData6>>& cells,
           const std::vector<Resource>& resources, ItemData6::Mode mode) {
    BindItemCells(owner, parent, cells, resources, mode);
}
}  // namespace

// ---- a slot row

void EscortPackTroopItem::SetIndex(int32_t index) {
    // Slots below Min take the first text and the rest the second: with Min at 2, indexes 0 and 1
    // get entry 0 and index 2 gets entry 1. Min must therefore be set before this is called.
    index_ = index;
    if (auto t = RefData())
        if (const auto* text =
                ConstDict::Instance().GetStringListValue(kSlotTexts, index >= Min ? 1 : 0))
            Ext::SetText(*t, kSlotLabel, *text);
}

// A selected row shows its mark but has its button disabled and its collider off, so a troop
// already in a slot cannot be picked again.
void EscortPackTroopItem::SetIsSelected(bool selected) {
    auto t = RefData();
    if (!t) return;
    Ext::SetToggleValue(*t, kSelect, selected, true);
    Ext::SetButtonState(*t, kSelect,
                        selected ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetBoxColliderEnable(*t, kSelect, !selected);
}

void EscortPackTroopItem::_OnInit() {
    auto t = RefData();
    if (!t) return;
    // A null troop is a valid state and means an empty slot: the add button and slot label replace
    // the name, power and icon.
    const auto& troop = QXThriftData();
    for (int32_t id : {kName, kPower, kIcon, kBack})
        Ext::SetVisiable(*t, id, static_cast<bool>(troop));
    Ext::SetVisiable(*t, kAdd, !troop);
    Ext::SetVisiable(*t, kSlotLabel, !troop);
    Ext::SetSpriteName(*t, kSelect, troop ? kFullSprite : kEmptySprite);
    if (!troop) {
        Ext::SetButtonState(*t, kAdd, QXUITriggerState::Normal);
        return;
    }
    Ext::SetButtonState(*t, kSlotLabel, QXUITriggerState::Normal);
    // Troop names are the players' own.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(troop->get_TroopsName().value_or(std::string())));
    Ext::SetText(*t, kPower, Utils::GetValString(troop->get_Fighting_long(), 99999999));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, troop->get_Icon());
}

// Key 1 removes the troop from a filled slot or asks for one in an empty slot. Key 2 acts on a
// filled row alone and asks for a replacement. In the picker the rows are filled and have no
// onRemove, so there key 1 does nothing and key 2 makes the choice.
void EscortPackTroopItem::OnFunction(int32_t key) {
    const bool held = static_cast<bool>(QXThriftData());
    if (key == 1) {
        if (held && onRemove)
            onRemove(*this);
        else if (!held && onAdd)
            onAdd(*this);
    } else if (key == 2 && held && onAdd) {
        onAdd(*this);
    }
}

// ---- the pack

void EscortPackView::_OnStart() {
    QXSceneViewer::_OnStart();
    Ref<EscortPackView> self(this);
    // The handler is registered before the Pack request at the end is sent, so the answer cannot
    // arrive unheard. Setting the record is what leads to the redraw in _OnInit.
    selfHandler_ = GameEventHandler(
        Token(),
        [self](const InputPtr& in) -> OutPtr {
            if (self && in) self->SetQXThriftData(in->GetParam<EscortCtrl::Troops>(0));
            return nullptr;
        },
        MemberKey<&EscortPackView::DrawSlots>());
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_SelfPlayer, selfHandler_);
    EscortCtrl::Send(EscortCtrl::Pack);
}

void EscortPackView::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_SelfPlayer, selfHandler_);
    QXSceneViewer::_OnDestroy();
}

void EscortPackView::_OnFunction(int keyEvent) {
    const auto& r = QXThriftData();
    switch (keyEvent) {
        case 1:
            OnClose();
            EscortCtrl::Send(EscortCtrl::Refresh);
            break;
        case 2: {
            // Without a record or goods the minimum is 0, so the start request goes out.
            const int32_t least = r && r->get_Goods() ? r->get_Goods()->get_TroopdsMinNum() : 0;
            // This counts the troops the player owns, not the slots filled. With 2 troops and a
            // minimum of 3 it calls OnEmbattle instead of sending the start.
            if (static_cast<int32_t>(EscortCtrl::Instance().SelfTroops().size()) < least)
                EscortCtrl::Instance().OnEmbattle();
            else
                EscortCtrl::Send(EscortCtrl::Start);
            break;
        }
        case 3:
            EscortCtrl::Send(EscortCtrl::Speed);
            break;
        default:
            break;
    }
}

void EscortPackView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // Without goods there is no slot count to work from, so the view stays as it was.
    if (!r || !r->get_Goods()) return;
    // Goods are redrawn when the record sets them; an update about troops alone leaves that part
    // as it is.
    if (r->__isset.goods) DrawGoods();
    // The list is rebuilt from the record and then padded with nulls, one for each empty slot: 2
    // troops with a maximum of 4 give two troops and two nulls. A record that does not set the
    // troops gives empty slots throughout.
    troops.clear();
    if (r->__isset.escortTroops && r->get_EscortTroops())
        troops.assign(r->get_EscortTroops()->begin(), r->get_EscortTroops()->end());
    // A convoy has at most kIcons troops; a larger maximum from the server would add slots
    // without end.
    const int32_t slots = std::clamp(r->get_Goods()->get_TroopdsMaxNum(), 0, kIcons);
    while (static_cast<int32_t>(troops.size()) < slots) troops.push_back(nullptr);
    DrawSlots();
}

// Expects a record to be present, which _OnInit has checked before calling.
void EscortPackView::DrawGoods() {
    auto t = RefData();
    const auto& g = QXThriftData()->get_Goods();
    if (!t || !g) return;
    // The sprite goes to all the icons, hidden ones too, so CountIcons can later show more of them
    // without setting it again.
    for (int32_t i = 0; i < kIcons; ++i) Ext::SetSpriteName(*t, kFirstIcon + i, g->get_Icon());
    auto& dict = ConstDict::Instance();
    // Integer division drops the remainder, so 150 shows as 2.
    Ext::SetText(*t, kMinutes, Format(dict.Get(kMinutesFormat), g->get_SurplusTime() / 60));
    Ext::SetText(*t, kPoints, Format(dict.Get(kPointsFormat), g->get_Integral()));
    Ext::SetText(*t, kRange,
                 Format(dict.Get(kRangeFormat), g->get_TroopdsMinNum(), g->get_TroopdsMaxNum()));
    // Goods without a resource cost nothing, and the free label takes the place of the price.
    const bool priced = static_cast<bool>(g->get_Resource());
    Ext::SetVisiable(*t, kFree, !priced);
    Ext::SetVisiable(*t, kPrice, priced);
    if (priced) BuildPrice();
    // Goods without awards still pass an empty list, so the cells are bound to the present goods
    // and not left out of the update.
    std::vector<Resource> awards;
    if (g->get_ItemResource()) awards = *g->get_ItemResource();
    Cells(*this, kAwards, goodsItems, awards, ItemData6::Mode::Award);
}

// The price bar is loaded once and then reused. A call finds it ready and fills it, finds it
// loading and leaves the work to the callback, or starts the load.
void EscortPackView::BuildPrice() {
    const auto& r = QXThriftData();
    const auto& price = r && r->get_Goods() ? r->get_Goods()->get_Resource() : nullptr;
    if (costContrl) {
        costContrl->Build(price);
        return;
    }
    // A second load would put two bars under the same mount. Returning is enough, since the
    // callback reads the price that is current when it runs.
    if (priceLoading_) return;
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(kPrice) : nullptr;
    if (!mount) return;
    // Set before the load starts, so that a callback which ran at once could still clear it.
    priceLoading_ = true;
    Ref<EscortPackView> self(this);
    Utils::LoadConsumable(mount, [self](const Ref<ConsumableTemplateContrl>& bar) {
        if (!self || !bar) return;
        self->priceLoading_ = false;
        self->costContrl = bar;
        // The goods may have changed while the bar loaded.
        const auto& now = self->QXThriftData();
        bar->Build(now && now->get_Goods() ? now->get_Goods()->get_Resource() : nullptr);
    });
}

// Binds one row to each entry of troops and collects the ids of the filled ones. It needs goods in
// the record for the minimum.
void EscortPackView::DrawSlots() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r || !r->get_Goods()) return;
    for (int32_t i = 1; i < kIcons; ++i) Ext::SetVisiable(*t, kFirstIcon + i, false);
    // The row callback below fills this again, so old ids have to go first or the picker would
    // mark troops no longer in a slot.
    cacheTroops.clear();
    const int32_t least = r->get_Goods()->get_TroopdsMinNum();
    Ref<EscortPackView> self(this);
    // The row callback captures this by reference and counts it up, so it must run before
    // DrawSlots returns and must not be kept. The callbacks stored in the rows capture self alone.
    int32_t index = 0;
    Ext::UpdateListRef<EscortPackTroopItem, Troop>(
        *this, kSlots, kRow, troopItems, troops,
        Ext::SetMethod<EscortPackTroopItem, Troop>(
            [self, least, &index](const Ref<EscortPackTroopItem>& row, const Troop& troop) {
                if (!row || !self) return;
                // Comes before SetIndex, which compares the index with it to choose the label.
                row->Min = least;
                row->gameObject().set_name("EscortSlot" + std::to_string(index));
                row->SetIndex(index++);
                row->onAdd = [self](EscortPackTroopItem& r) {
                    if (self) self->OnAdd(r);
                };
                row->onRemove = [self](EscortPackTroopItem& r) {
                    if (self) self->SetSlot(r, nullptr);
                };
                row->SetQXThriftData(troop);
                if (troop) self->cacheTroops.push_back(troop->get_Id());
            }));
    Ext::RepositionAll(*t, kSlots, true, false);
    // Has to follow the binding, because it counts the troops the rows now hold.
    CountIcons();
}

// Shows one goods icon per filled slot. Rows that are switched off do not count, even if they
// still hold a troop.
void EscortPackView::CountIcons() {
    auto t = RefData();
    if (!t) return;
    int32_t n = 0;
    for (auto& row : troopItems)
        if (row && row->gameObject().activeSelf() && row->QXThriftData()) ++n;
    // An empty pack still shows one icon, so 0 and 1 filled slots look the same, and 3 show the
    // first three.
    n = std::max(n, 1);
    if (n > kIcons) return;
    for (int32_t i = 0; i < kIcons; ++i) Ext::SetVisiable(*t, kFirstIcon + i, i < n);
}

void EscortPackView::OnAdd(EscortPackTroopItem& row) {
    // With no troops of the player's own the picker would be an empty list, so OnEmbattle is
    // called instead.
    if (EscortCtrl::Instance().SelfTroops().empty()) {
        EscortCtrl::Instance().OnEmbattle();
        return;
    }
    Ref<EscortPackView> self(this);
    // The picker loads asynchronously. The row is held by Ref and tested on selection, and the ids
    // are copied, so the picker gets the choice as it stood at the tap.
    Ref<EscortPackTroopItem> slot(&row);
    auto selected = cacheTroops;
    SceneMgr::Instance().LoadAsync<EscortTroopsView>(
        kPicker, [self, slot, selected](Ref<EscortTroopsView> picker) {
            if (!picker) return;
            picker->Selected = selected;
            picker->onSelect = [self, slot](Troop troop) {
                if (self && slot) self->SetSlot(*slot, std::move(troop));
            };
            // The picker also binds itself in _OnStart, which may come before Selected is filled
            // in. This second call draws the marks from the ids just set.
            picker->Bind();
        });
}

// A null troop empties the slot. The row must take the troop first, since SendSlots reads the
// rows.
void EscortPackView::SetSlot(EscortPackTroopItem& row, Troop troop) {
    row.SetQXThriftData(std::move(troop));
    SendSlots();
}

// Sends all slots and not just the changed one, keyed by row index, with 0 for an empty or
// switched-off row: troop 7 in the first of two slots gives {0: 7, 1: 0}. The icons and
// cacheTroops are brought up to date on the way, so the next picker marks the new choice without
// waiting for an answer.
void EscortPackView::SendSlots() {
    CountIcons();
    auto slots = std::make_shared<OrderedMap<int32_t, int32_t>>();
    cacheTroops.clear();
    for (auto& row : troopItems) {
        if (!row) continue;
        const auto& troop = row->QXThriftData();
        const bool held = troop && row->gameObject().activeSelf();
        (*slots)[row->Index()] = held ? troop->get_Id() : 0;
        if (held) cacheTroops.push_back(troop->get_Id());
    }
    RequestFactory::SendQX8_PlayerEscortRequest(EscortCtrl::Slots, 0, nullptr, slots, 0, 0);
}

// ---- the troop picker

void EscortTroopsView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    Bind();
}

// Lists the player's own troops and marks those in Selected. It can be called again at any time
// after Selected changes, since rows and marks are set anew.
void EscortTroopsView::Bind() {
    std::vector<Troop> all;
    for (const auto& [id, troop] : EscortCtrl::Instance().SelfTroops()) all.push_back(troop);
    Ref<EscortTroopsView> self(this);
    Ext::UpdateListRef<EscortPackTroopItem, Troop>(
        *this, kList, kRow, items, all,
        Ext::SetMethod<EscortPackTroopItem, Troop>(
            [self](const Ref<EscortPackTroopItem>& row, const Troop& troop) {
                if (!row || !self || !troop) return;
                row->gameObject().set_name("PickTroop" + std::to_string(troop->get_Id()));
                row->onAdd = [self](EscortPackTroopItem& r) {
                    if (!self) return;
                    // The choice is handed over before closing, while the row and its record are
                    // still there to read.
                    if (self->onSelect) self->onSelect(r.QXThriftData());
                    self->OnClose();
                };
                row->SetQXThriftData(troop);
                const auto& chosen = self->Selected;
                // Set on each binding, both ways, so a reused row does not keep the mark of the
                // troop it showed before.
                row->SetIsSelected(std::find(chosen.begin(), chosen.end(), troop->get_Id()) !=
                                   chosen.end());
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kList, true, false);
}

void RegisterEscortPack() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<EscortPackView>("EscortPackView");
    ComponentTypes::RegisterOnce<EscortTroopsView>("EscortTroopsView");
    ComponentTypes::RegisterOnce<EscortPackTroopItem>("EscortPackTroopItem");
    QXTriggerDelegate::Register<EscortPackView>("OnFunction", &EscortPackView::OnFunction);
    QXTriggerDelegate::Register<EscortPackView>("OnClose", &EscortPackView::OnClose);
    QXTriggerDelegate::Register<EscortTroopsView>("OnClose", &EscortTroopsView::OnClose);
    QXTriggerDelegate::Register<EscortPackTroopItem>("OnFunction",
                                                     &EscortPackTroopItem::OnFunction);
}

}  // namespace qx::features::activity
