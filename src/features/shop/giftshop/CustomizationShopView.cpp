/*
 * Lets the player fill the slots of a gift with items of their choice and then buy it. A press on
 * a shelf slot copies the gift into currentSelect and asks the server for choices; the kind 1
 * answer opens the panel, which edits that copy. Saving sends the copy's slot map, and records of
 * kind 2 and 3 bring changed gifts back to the shelf. A kind 0 record has to come first, because
 * it builds the shelf and sets the _id that every request carries. The panel is loaded once, then
 * hidden and shown again.
 */
#include "features/shop/giftshop/CustomizationShopView.h"

#include <algorithm>

#include "app/sdk/PayManager.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "update/ResourceDescManager.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// The list update takes a vector, and a vector can be sorted. The pairs are copied but the awards
// in them are still shared with the map, and the order is the map's own until a caller sorts.
std::vector<SlotEntry> SlotsOf(const SlotMap& map) {
    std::vector<SlotEntry> out;
    for (const auto& [k, v] : map) out.emplace_back(k, v);
    return out;
}

// An award object without an item counts as empty, just like a null award; every check for a
// filled slot in this code relies on that.
bool Filled(const CustomAwardPtr& award) { return award && award->get_Resource(); }

// A slot widget showing one entry of a gift; a press reports the slot's key.
void BindSlot(const Ref<SlotUIItem>& slot, const SlotEntry& entry,
              const std::function<void(int32_t)>& pressed) {
    if (!slot) return;
    // The index is the slot's key, not its place in the row: with keys 3 and 7, a press on the
    // second slot reports 7. The handler reads it from the pressed widget, so it follows the
    // latest binding when a widget is reused.
    slot->SetIndex(entry.first);
    slot->OnClickItem = Callback<void(Ref<SlotUIItem>)>([pressed](const Ref<SlotUIItem>& s) {
        if (s && pressed) pressed(s->Index());
    });
    if (Filled(entry.second)) {
        slot->ShowItem(entry.second->get_Resource());
        slot->SetState(SolotUIItemState::Change);
    } else {
        slot->SetState(SolotUIItemState::Add);
    }
}
}  // namespace

// Decides whether Buy and Save are enabled. One empty slot is enough for false: with slots 1 and 2
// and only slot 1 filled, the result is false. A gift without a slot map, or with an empty one,
// has nothing left to fill and gives true.
bool customgift::AllFilled(const msg::CustomizeGiftInfo& gift) {
    const auto& map = gift.get_ItemMap();
    if (!map) return true;
    return std::all_of(map->begin(), map->end(), [](const auto& e) { return Filled(e.second); });
}

// Joins the filled slots without a separator, in the map's order: A with a count of 2 and B with a
// count of 5 give "Ax2Bx5". Empty slots are left out, so a gift with none filled gives an empty
// text.
std::string customgift::Summary(const msg::CustomizeGiftInfo& gift) {
    std::string out;
    if (!gift.get_ItemMap()) return out;
    for (const auto& [key, award] : *gift.get_ItemMap())
        if (Filled(award)) {
            const auto& r = *award->get_Resource();
            out += r.get_Resource().value_or("") + "x" + std::to_string(r.get_Num());
        }
    return out;
}

// ---- one choice

void CustomizationShopSelectItem::describe() {
    auto table = RefData();
    if (!table) return;
    // The cell's own description comes first; the table entry for the icon is used only when the
    // cell has none or has not arrived yet. The label is written in either case, so no text of an
    // earlier choice remains.
    std::string text = _cacheItem ? _cacheItem->ItemDesc() : std::string();
    if (text.empty() && Response) {
        // A missing description table leaves the label empty rather than stopping the list.
        try {
            if (auto row = ResourseDesManager::Instance().GetItemByIconId(Response->get_Icon()))
                text = row->get_Description().value_or("");
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
    Ext::SetText(*table, kDesc, text);
}

void CustomizationShopSelectItem::Init(const ChoicePtr& d) {
    // Stored before anything else, because a cell that is still loading reads Response when it
    // arrives.
    Response = d;
    auto table = RefData();
    if (!table) return;
    if (_cacheItem) {
        // Cleared first, so that describe() cannot pick up the previous choice's text if the new
        // one brings none.
        _cacheItem->SetItemDesc("");
        _cacheItem->SetResponse(d);
        describe();
        return;
    }
    // Keeps a second cell from being loaded. If Init runs with A and then with B before the cell
    // arrives, there is one load and the cell shows B.
    if (loading_) return;
    loading_ = true;
    Ref<CustomizationShopSelectItem> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnit<ItemData6>(
        *table, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
            if (!self) return;
            // Reset before the check for a null cell, so a later Init can start a new load after
            // one that brought nothing.
            self->loading_ = false;
            if (!cell) return;
            cell->SetMode(ItemData6::Mode::Package);
            // The choice shown when the cell arrived.
            cell->SetResponse(self->Response);
            self->_cacheItem = cell;
            self->describe();
        }));
}

void CustomizationShopSelectItem::SetSelectItem(bool isSelect) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kMark, isSelect);
}

// The mark's visibility is the only record of the selection; there is no separate flag to keep in
// step. A row without a mark counts as not selected.
bool CustomizationShopSelectItem::IsSelect() {
    auto table = RefData();
    auto go = table ? table->GetEngineElementSceneObject(kMark) : Ref<engine::GameObject>();
    return go && go->activeSelf();
}

// Reports the state the press asks for, the opposite of the present one, and leaves the mark
// alone. The panel's onChoice sets it, since it has to clear the other rows as well.
void CustomizationShopSelectItem::OnFunction() {
    if (OnClickItem) OnClickItem(!IsSelect(), *this);
}

// ---- the selection panel

void CustomizationShopSelectPanel::SetEleReference(const Ref<SlotUIItem>& slotUIItem) {
    // Puts the screen's slot template into this panel's own element table. It has to happen before
    // Init, because FillTopData builds its slots from kSlotTemplate.
    if (auto table = RefData()) table->SetElement(kSlotTemplate, slotUIItem);
}

void CustomizationShopSelectPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) {
        Ext::StartAnimation(*table, kOpen, true, true, nullptr, 1.f);
        // Save starts out disabled and only onChoice can enable it, so a freshly opened panel
        // needs at least one press on a choice, even for a gift that is already full.
        Ext::SetButtonState(*table, kSave, QXUITriggerState::ShowButDisable);
    }
}

void CustomizationShopSelectPanel::Init(int32_t selectId, const CustomGiftPtr& d,
                                        const std::shared_ptr<ChoiceMap>& itemAllMap) {
    // Set before the lists are filled, because the slot handlers and the marking of held choices
    // read this field and not the parameter.
    currentOperationData = d;
    FillTopData(selectId, d);
    FillItemList(selectId, itemAllMap);
}

void CustomizationShopSelectPanel::FillTopData(int32_t selectIdx, const CustomGiftPtr& resp) {
    auto table = RefData();
    if (!resp || !table) return;
    selectIdx_ = selectIdx;
    Ext::SetText(*table, kName, resp->get_Name().value_or(""));
    if (!resp->get_ItemMap()) return;
    auto slots = SlotsOf(*resp->get_ItemMap());
    // Slots appear in key order whatever order the map gives: keys 3, 1 and 2 are shown as 1, 2
    // and 3.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SlotEntry& a, const SlotEntry& b) { return a.first < b.first; });
    Ref<CustomizationShopSelectPanel> self(this);
    Ext::UpdateListRef<SlotUIItem, SlotEntry>(
        *this, kSlots, kSlotTemplate, slotUIItems, slots,
        Ext::SetMethod<SlotUIItem, SlotEntry>(
            [self](const Ref<SlotUIItem>& slot, const SlotEntry& entry) {
                BindSlot(slot, entry, [self](int32_t key) {
                    if (self && self->OnClickItem)
                        self->OnClickItem(key, self->currentOperationData);
                });
            }),
        Ext::OnFinish([self, selectIdx, count = slots.size()] {
            auto t = self ? self->RefData() : Ref<IQXRefData>();
            if (!t) return;
            // The marker goes to the slot whose key is the one edited; only bound slots count.
            Ref<SlotUIItem> edited;
            // slotUIItems can be longer than the present gift needs. After a gift with four slots,
            // one with two checks only the first two widgets; the others may still carry an old
            // key equal to selectIdx.
            for (size_t i = 0; i < count && i < self->slotUIItems.size(); ++i)
                if (self->slotUIItems[i] && self->slotUIItems[i]->Index() == selectIdx)
                    edited = self->slotUIItems[i];
            auto marker = t->GetEngineElementTransform(kMarker);
            auto under = edited ? edited->RefData() : Ref<IQXRefData>();
            if (marker && under)
                if (auto at = under->GetEngineElementTransform(3))
                    TransformExtension::Default(marker, at, true);
            QXRefLayout::RepositionAll(*t, kSlots, false, false);
        }));
}

void CustomizationShopSelectPanel::FillItemList(int32_t selectIdx,
                                                const std::shared_ptr<ChoiceMap>& itemAllMap) {
    // The contains check has to come before at(), which throws on a missing key. Without a list
    // for this slot the method returns and the rows stay as they were.
    if (!itemAllMap || !itemAllMap->contains(selectIdx)) return;
    const auto& list = itemAllMap->at(selectIdx);
    static const ChoiceList none;
    Ref<CustomizationShopSelectPanel> self(this);
    Ext::UpdateListRef<CustomizationShopSelectItem, ChoicePtr>(
        *this, kChoices, kChoiceTemplate, shopSelectItems, list ? *list : none,
        Ext::SetMethod<CustomizationShopSelectItem, ChoicePtr>(
            [self](const Ref<CustomizationShopSelectItem>& choice, const ChoicePtr& d) {
                if (!choice) return;
                choice->OnClickItem = [self](bool on, CustomizationShopSelectItem& c) {
                    if (self) self->onChoice(on, c);
                };
                // Rows are reused, so the mark of an earlier list is cleared here; the finish
                // callback below sets the marks that apply now.
                choice->SetSelectItem(false);
                choice->Init(d);
            }),
        Ext::OnFinish([self, count = list ? list->size() : 0] {
            auto t = self ? self->RefData() : Ref<IQXRefData>();
            if (!t) return;
            // Marked: the choices held by a filled slot of the gift being edited.
            std::vector<std::string> held;
            if (self->currentOperationData && self->currentOperationData->get_ItemMap())
                for (const auto& [k, award] : *self->currentOperationData->get_ItemMap())
                    if (Filled(award))
                        held.push_back(award->get_Resource()->get_Resource().value_or(""));
            for (size_t i = 0; i < count && i < self->shopSelectItems.size(); ++i) {
                auto& c = self->shopSelectItems[i];
                if (!c || !c->Response) continue;
                const auto name = c->Response->get_Resource().value_or("");
                if (std::find(held.begin(), held.end(), name) != held.end()) c->SetSelectItem(true);
            }
            QXRefLayout::RepositionAll(*t, kChoices, true, false);
            QXRefLayout::RepositionUIPanel(*t, kChoicePanel);
        }));
}

// Works on the gift handed to Init, which is the screen's private copy, so the shelf does not
// change while the player tries out choices. A press on a marked choice arrives with isSelect
// false and empties the slot.
void CustomizationShopSelectPanel::onChoice(bool isSelect, CustomizationShopSelectItem& choice) {
    auto& gift = currentOperationData;
    if (gift && gift->get_ItemMap() && gift->get_ItemMap()->contains(selectIdx_)) {
        // An emptied slot holds an award without an item, as the server sends one.
        auto& award = gift->get_ItemMap()->at(selectIdx_);
        // A new award replaces the old one instead of being written into, so whatever still holds
        // the old award does not see it change.
        award = std::make_shared<msg::CustomizeGiftInfoAward>();
        if (isSelect && choice.Response) award->set_Resource(choice.Response);
    }
    // All marks are cleared before one is set, so after a press at most one row is marked, and
    // none when the press took the choice back.
    for (auto& c : shopSelectItems)
        if (c) c->SetSelectItem(false);
    choice.SetSelectItem(isSelect);
    // Draws the slots again from the changed map; without it the top row would still show the
    // previous item. The selected key stays the same.
    FillTopData(selectIdx_, gift);
    if (auto table = RefData())
        Ext::SetButtonState(*table, kSave,
                            gift && customgift::AllFilled(*gift)
                                ? QXUITriggerState::Normal
                                : QXUITriggerState::ShowButDisable);
}

// Saving is asked first, with the filled items listed in the question. On a refusal the panel
// stays open and the edited gift is kept.
void CustomizationShopSelectPanel::OnFunction() {
    const auto gift = currentOperationData;
    if (!gift || !gift->get_ItemMap()) return;
    const std::string text =
        TryFormat(ConstDict::Instance().Get(kSaveText), customgift::Summary(*gift));
    auto ask = std::make_shared<msg::ConfirmmationResponse>(0, 0, text, false);
    Ref<CustomizationShopSelectPanel> self(this);
    DialogMgr::Instance().OpenConfirmmationDialog(ask, [self](bool ok) {
        if (!ok || !self) return;
        // Closing only hides the panel and leaves currentOperationData in place, so OnSave can
        // still run afterwards.
        self->OnClose();
        if (self->OnSave) self->OnSave();
    });
}

void CustomizationShopSelectPanel::OnClose() {
    auto table = RefData();
    if (!table) return;
    Ref<CustomizationShopSelectPanel> self(this);
    // Without a closing animation the panel is hidden at once; otherwise it is hidden when the
    // animation ends. In both cases the object is kept, because the next kind 1 record shows it
    // again.
    if (!table->Exist(kClose)) {
        gameObject().SetActive(false);
        return;
    }
    Ext::StartAnimation(*table, kClose, true, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }),
                        1.f);
}

// ---- one gift of the shelf

void CustomizationShopItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    capture();
}

// Null when the template has no removal animation or the stage has no position tween. The lookup
// is repeated for each use, so no tween pointer is held between calls.
nTweener* CustomizationShopItem::step(int32_t stage) {
    auto table = RefData();
    if (!table || !table->Exist(kRemove)) return nullptr;
    auto group = table->ProbeEngineElement<nTweenGroup>(kRemove);
    return group ? group->GetTweener(stage, nTweenStyle::Position) : nullptr;
}

void CustomizationShopItem::capture() {
    // Taken once, so every removal starts from the template's offsets.
    CaptureSteps([this](int32_t stage) { return step(stage); });
}

void CustomizationShopItem::restore() {
    RestoreSteps([this](int32_t stage) { return step(stage); });
}

void CustomizationShopItem::SetEleReference(const Ref<SlotUIItem>& slotUIItem) {
    if (auto table = RefData()) table->SetElement(kSlotTemplate, slotUIItem);
}

void CustomizationShopItem::Init(const CustomGiftPtr& d) {
    Resp = d;
    auto table = RefData();
    if (!d || !table) return;
    Ext::SetText(*table, kName, d->get_Name().value_or(""));
    Ext::SetText(*table, kDesc, d->get_Desc().value_or(""));
    if (!d->get_ItemMap()) return;
    // Buying stays disabled until every slot is filled. After a save, the button changes when a
    // record brings the gift back through Init.
    Ext::SetButtonState(
        *table, kBuy,
        customgift::AllFilled(*d) ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    Ref<CustomizationShopItem> self(this);
    Ext::UpdateListRef<SlotUIItem, SlotEntry>(
        *this, kSlots, kSlotTemplate, slotUIItems, SlotsOf(*d->get_ItemMap()),
        Ext::SetMethod<SlotUIItem, SlotEntry>(
            [self](const Ref<SlotUIItem>& slot, const SlotEntry& entry) {
                BindSlot(slot, entry, [self](int32_t key) {
                    // Passes the gift the item holds at the time of the press, so a gift replaced
                    // by refresh() is the one that gets edited.
                    if (self && self->OnClickItem) self->OnClickItem(key, self->Resp);
                });
            }),
        Ext::OnFinish([self] {
            if (auto t = self ? self->RefData() : Ref<IQXRefData>())
                QXRefLayout::RepositionAll(*t, kSlots, false, false);
        }));
}

void CustomizationShopItem::OnFunction(int32_t code) {
    // Other codes are ignored. The payment gets the ShopId, the same id by which refresh() finds
    // this item again.
    if (code == kBuyCode && Resp)
        PayManager::Recharge(Resp->get_Price(), Resp->get_GoodsId(), Resp->get_ShopId());
}

void CustomizationShopItem::PlayRemoveAnimation(const std::function<void()>& callBack) {
    auto table = RefData();
    if (!table || !table->Exist(kRemove) || !table->ProbeEngineElement<nTweenGroup>(kRemove))
        return;
    // Covers an item whose steps have not been taken yet; the restore that follows needs the
    // stored offsets.
    capture();
    // Shifted from the template's steps each time, never from an earlier shift.
    restore();
    ShiftSteps([this](int32_t stage) { return step(stage); }, transform().localPosition());
    Ref<CustomizationShopItem> self(this);
    Ext::StartAnimation(*table, kRemove, true, false, Ext::OnFinish([self, callBack] {
        if (self) {
            self->gameObject().SetActive(false);
            // Put back after the item is hidden, so the return to the template's steps is not seen
            // and a reused item starts clean.
            self->restore();
        }
        if (callBack) callBack();
    }),
                        1.f);
}

// ---- the screen

void CustomizationShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    Ref<CustomizationShopView> self(this);
    switch (record->get_RespType()) {
        case 0: {
            Ext::SetTexture(*table, kBanner, record->get_Image(), QXLResType::TextureUIImage,
                            nullptr, 50);
            // Kept before the check for a missing gift list, because the requests for choices and
            // for saving send it.
            _id = record->get_Id();
            const auto& gifts = record->get_CustomizeGiftInfoList();
            if (!gifts) break;
            auto slotTemplate = table->ProbeEngineElement<SlotUIItem>(kSlotTemplate);
            Ext::UpdateListRef<CustomizationShopItem, CustomGiftPtr>(
                *this, kGrid, kGiftTemplate, customizationShopItems, *gifts,
                Ext::SetMethod<CustomizationShopItem, CustomGiftPtr>(
                    [self, slotTemplate](const Ref<CustomizationShopItem>& item,
                                         const CustomGiftPtr& gift) {
                        if (!item) return;
                        // Has to precede Init, which builds the item's slots from this template.
                        item->SetEleReference(slotTemplate);
                        item->OnClickItem = [self](int32_t key, const CustomGiftPtr& g) {
                            if (self) self->OnGiftSlot(key, g);
                        };
                        item->Init(gift);
                    }),
                Ext::OnFinish([self] {
                    if (auto t = self ? self->RefData() : Ref<IQXRefData>())
                        QXRefLayout::RepositionAll(*t, kGrid, true, false);
                }));
            break;
        }
        case 1:
            // _loading stays true once the load has started, so the panel is loaded only once. A
            // kind 1 record that arrives while the load is running matches neither branch; the
            // load callback reads the slot, the gift and the record current at that time.
            if (!_loading) {
                _loading = true;
                auto mount = table->GetEngineElementTransform(kPanelMount);
                Utils::LoadComponent<CustomizationShopSelectPanel>(
                    CustomizationShopSelectPanel::TemplateId, mount,
                    [self](const Ref<CustomizationShopSelectPanel>& panel) {
                        if (!self || !panel) return;
                        self->_selectPanel = panel;
                        // Gives the panel its slot template and handlers before Init builds the
                        // slots that need them.
                        self->setUpPanel(*panel);
                        const auto& now = self->QXThriftData();
                        panel->Init(self->_selectId, self->currentSelect,
                                    now ? now->get_ItemAllMap() : nullptr);
                    });
            } else if (_selectPanel) {
                // Shown before it is filled, so the panel's enabling code, which disables Save,
                // has run by the time Init draws the gift. When only the slot changes in an open
                // panel, Init leaves the Save button as it is.
                _selectPanel->gameObject().SetActive(true);
                _selectPanel->Init(_selectId, currentSelect, record->get_ItemAllMap());
            }
            break;
        case 2:
            if (record->get_CustomizeGiftInfoList())
                refresh(*record->get_CustomizeGiftInfoList(), false);
            break;
        case 3:
            if (record->get_CustomizeGiftInfoList())
                refresh(*record->get_CustomizeGiftInfoList(), true);
            break;
        default:
            break;
    }
}

// Needed once, after the load: the handlers stay on the panel while it is hidden and shown. They
// check self, because the panel could call after the screen has gone.
void CustomizationShopView::setUpPanel(CustomizationShopSelectPanel& panel) {
    Ref<CustomizationShopView> self(this);
    if (auto table = RefData())
        panel.SetEleReference(table->ProbeEngineElement<SlotUIItem>(kSlotTemplate));
    panel.OnClickItem = [self](int32_t key, const CustomGiftPtr& gift) {
        if (self) self->OnPanelSlot(key, gift);
    };
    panel.OnSave = [self] {
        if (self) self->OnSaved();
    };
}

void CustomizationShopView::refresh(const std::vector<CustomGiftPtr>& gifts, bool removeSoldOut) {
    Ref<CustomizationShopView> self(this);
    for (const auto& gift : gifts) {
        if (!gift) continue;
        for (auto& item : customizationShopItems) {
            // Gifts are matched by ShopId. One that is not on the shelf is skipped without adding
            // an item, and the break below ends the search at the first match.
            if (!item || !item->Resp || item->Resp->get_ShopId() != gift->get_ShopId()) continue;
            item->Init(gift);
            // Only kind 3 records remove items. A gift with an OverNum of 0 in a kind 2 record is
            // drawn again and stays on the shelf.
            if (removeSoldOut && gift->get_OverNum() <= 0) {
                ++pCount;
                item->PlayRemoveAnimation([self] {
                    if (!self) return;
                    // Lets several removals share one new layout: with two animations running, the
                    // first to finish lowers pCount from 2 to 1 and returns, and the second
                    // reaches 0 and closes the gaps in the grid.
                    if (--self->pCount > 0) return;
                    if (auto t = self->RefData())
                        QXRefLayout::RepositionAll(*t, kGrid, true, false);
                });
            }
            break;
        }
    }
}

void CustomizationShopView::OnGiftSlot(int32_t key, const CustomGiftPtr& gift) {
    if (!gift) return;
    // Set before the request, because the kind 1 answer opens the panel with this key and the copy
    // made below.
    _selectId = key;
    // The shelf keeps the gift as the server sent it; only the copy is edited.
    currentSelect = Utils::DeepCopyByBin(gift);
    RequestFactory::SendQX8_CustomizeGiftRequest(kChoicesRequest, _id, gift->get_ShopId(), nullptr);
}

void CustomizationShopView::OnPanelSlot(int32_t key, const CustomGiftPtr& gift) {
    // A press on the slot already being edited asks for nothing. For another slot only the key
    // changes; currentSelect is not copied again, so items already chosen for other slots survive
    // the switch.
    if (key == _selectId || !gift) return;
    _selectId = key;
    RequestFactory::SendQX8_CustomizeGiftRequest(kChoicesRequest, _id, gift->get_ShopId(), nullptr);
}

void CustomizationShopView::OnSaved() {
    if (!currentSelect || !currentSelect->get_ItemMap()) return;
    // Sends the whole slot map, not just the changed slot. The shelf is not updated here; it shows
    // the new items once a record brings the gift back.
    RequestFactory::SendQX8_CustomizeGiftRequest(kSaveRequest, _id, currentSelect->get_ShopId(),
                                                 currentSelect->get_ItemMap());
}

// Handlers are bound by class and name, so "OnClose" can stand for the screen and for the panel
// without a clash: closing the panel only hides it.
void RegisterCustomizationShop() {
    engine::ComponentTypes::RegisterOnce<CustomizationShopView>("CustomizationShopView");
    engine::ComponentTypes::RegisterOnce<CustomizationShopItem>("CustomizationShopItem");
    engine::ComponentTypes::RegisterOnce<CustomizationShopSelectPanel>(
        "CustomizationShopSelectPanel");
    engine::ComponentTypes::RegisterOnce<CustomizationShopSelectItem>(
        "CustomizationShopSelectItem");
    QXTriggerDelegate::Register<CustomizationShopView>("OnClose", &CustomizationShopView::OnClose);
    QXTriggerDelegate::Register<CustomizationShopItem>("OnFunction",
                                                       &CustomizationShopItem::OnFunction);
    QXTriggerDelegate::Register<CustomizationShopSelectPanel>(
        "OnFunction", &CustomizationShopSelectPanel::OnFunction);
    QXTriggerDelegate::Register<CustomizationShopSelectPanel>(
        "OnClose", &CustomizationShopSelectPanel::OnClose);
    QXTriggerDelegate::Register<CustomizationShopSelectItem>(
        "OnFunction", &CustomizationShopSelectItem::OnFunction);
    QXTriggerDelegate::Register<SlotUIItem>("OnFunction", &SlotUIItem::OnFunction);
}

}  // namespace qx::features::shop
