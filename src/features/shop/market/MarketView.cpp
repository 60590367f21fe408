/*
 * Shows a market of shop types: tabs pick a shop, group tabs narrow its shelf, and each shelf
 * entry can be bought directly or through an item popup. Data arrives as answers to shop requests:
 * the main answer rebuilds tabs, refresh controls, currencies and shelf, while a second kind of
 * answer replaces one entry by its site. A tab press changes the current shop type and sends a
 * fetch, and a main answer naming another type than the current one is dropped. The view remembers
 * the currencies it put on the background frame and must take that same list off before replacing
 * it. A once-a-second tick runs the refresh countdown and fetches again when it reaches zero.
 */
#include "features/shop/market/MarketView.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <map>

#include "app/SecondUpdater.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/item/ItemTexts.h"
#include "protocol/item/ShopTexts.h"
#include "requests/RequestFactory.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/items/CellName.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/text/ExpressionHelper.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Seconds between the tab row being laid out and SelectTab pressing the chosen tab.
constexpr float kSelectDelay = 0.25f;
// Seconds an entry reached through a pointer message keeps its highlight before ClearSelect takes
// it away.
constexpr float kBlinkSeconds = 10.f;
}  // namespace

// ---- helpers

std::optional<int32_t> market::DiscountValue(const std::string& formula, int32_t discount) {
    // Each 'x' in the formula is replaced by the digits of the discount, with no brackets or
    // operator added, so "2x" with 5 becomes "25" and not a product. The finished text is then
    // evaluated as a plain expression.
    std::string text;
    const std::string value = std::to_string(discount);
    for (char c : formula) {
        if (c == 'x')
            text += value;
        else
            text += c;
    }
    // A formula that fails to evaluate, or gives infinity or NaN, yields no value, and the entry
    // then shows no discount label. Fractions are cut towards zero, so a result of 8.5 gives 8.
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined.
    try {
        const double v = ExpressionHelper::Expression(std::string_view(text));
        if (!std::isfinite(v)) return std::nullopt;
        return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    } catch (const std::exception& e) {
        XLogger::LogWarning(std::string("market: discount formula: ") + e.what());
        return std::nullopt;
    }
}

// Adds up the costs of type 1 over all entries, skipping null entries and null costs. With costs
// of 30 and 12 the result holds 42. The result is null when no such cost exists, so callers must
// test it.
ResourcePtr market::MoneyTotal(const std::vector<ShopInfoPtr>& entries) {
    ResourcePtr total;
    for (const auto& e : entries) {
        if (!e || !e->get_ConsumeResource()) continue;
        for (const auto& cost : *e->get_ConsumeResource()) {
            if (!cost || cost->get_Type() != 1) continue;
            if (!total) {
                // The first matching cost is copied deeply because the sums are written into it;
                // adding to the original would change the price stored in the entry.
                total = cost->DeepCopy();
                continue;
            }
            total->set_Num(total->get_Num() + cost->get_Num());
            total->set_Extra_num(total->get_Extra_num() + cost->get_Extra_num());
        }
    }
    return total;
}

// ---- the shop-type tab

void MarketMenuItemView::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& type = QXThriftData();
    auto table = RefData();
    if (!type || !table) return;
    // The shop type goes into both the object name and the trigger's guide id, so each type has an
    // id of its own: type 3 gets kGuideBase + 3.
    gameObject().set_name("MarketTab" + std::to_string(type->get_Shop_type()));
    Ext::SetText(*table, kName, type->get_Name().value_or(std::string()));
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->SetGuid(kGuideBase + type->get_Shop_type());
}

void MarketMenuItemView::OnFunction() {
    if (onSelect) onSelect(*this);
}

// Selects the tab from code. The toggle only changes its look here; the work is done by
// HandleTriggers, through which the tab's registered OnFunction can call onSelect.
void MarketMenuItemView::OnSelection() {
    // Switched on as a press would, without the change event a press sends.
    if (auto toggle = gameObject().GetComponent<widgets::Toggle>()) toggle->Set(true, false);
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false);
}

// ---- the group tab

void ChildToggleItem::Init(int32_t numeration, const std::string& name) {
    // Numeration is the group's key: MarketView compares it with an entry's quality type and looks
    // up the group's currencies by it. It is set before the early returns, so a tab with an empty
    // or unreadable name still works as a filter.
    Numeration = numeration;
    CardName = name;
    gameObject().set_name("MarketGroup" + std::to_string(numeration));
    if (name.empty()) return;
    auto table = RefData();
    if (!table) return;
    // A tab whose colours do not read keeps its label and its tween as they were.
    auto tab = item::ParseShopGroupTab(name);
    if (!tab) {
        XLogger::LogWarning("market: " + tab.error());
        // The fallback label is the text before the first ';'. Without a ';' find returns npos and
        // substr keeps the whole name.
        const auto cut = name.find(';');
        Ext::SetText(*table, kLabel, name.substr(0, cut));
        return;
    }
    Ext::SetText(*table, kLabel, tab->label);
    // The tween takes both colours or neither, so it cannot run from a new colour to an old one.
    if (!tab->colour1 || !tab->colour2) return;
    if (auto tween = table->ProbeEngineElement<widgets::TweenColor>(kColourTween)) {
        tween->from = ColorDict::GetColor(*tab->colour1);
        tween->to = ColorDict::GetColor(*tab->colour2);
    }
}

void ChildToggleItem::OnFunction(int32_t) {
    if (ClickCallback) ClickCallback(*this);
}

// Code-driven counterpart of a press on a group tab, used by MarketView::_OnInit to open a group.
// The shelf of a grouped shop is filled through the click callback this leads to.
void ChildToggleItem::OnHandleEvent() {
    if (auto toggle = gameObject().GetComponent<widgets::Toggle>()) toggle->Set(true, false);
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false);
}

// ---- the shelf entry

void MarketItemView::ClearSelect() {
    // Runs when the entry is initialised, when it is pressed and when the highlight time is over,
    // so it must cope with an entry that has no highlight.
    auto table = RefData();
    if (!table || !table->Exist(kHighlight)) return;
    // Tweens on the highlight are removed before its alpha is set to 0, since a running one could
    // write the alpha again afterwards.
    if (auto go = table->GetEngineElementSceneObject(kHighlight))
        for (auto& t : go->GetComponents<widgets::Tweener>())
            engine::Destroy(Ref<engine::Object>(t.Get()));
    Ext::SetAlpha(*table, kHighlight, 0);
}

void MarketItemView::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& entry = QXThriftData();
    auto table = RefData();
    if (!entry || !table) return;
    ClearSelect();
    gameObject().set_name("MarketEntry" + std::to_string(entry->get_Site()));
    // The goods cell is looked up once and kept, as _OnInit may run again on the same view when
    // its entry is replaced.
    if (!item) item = table->GetEngineElement<ItemData6>(kGoods);
    if (item) {
        item->SetMode(ItemData6::Mode::Normal);
        item->SetResponse(entry->get_Resource());
        // The cell leaves its name label to the view: the goods are named under their picture.
        std::string name;
        if (const auto& goods = entry->get_Resource())
            name = goods->get_ItemDetail()
                       ? goods->get_ItemDetail()->get_GoodsName().value_or(std::string())
                       : goods->get_Resource().value_or(std::string());
        items::WriteCellName(*item, name);
    }
    // The rarity flag is the starting value, and the checks below may override it in either
    // direction.
    bool mark = entry->get_IsRarity();
    const auto& goods = entry->get_Resource();
    if (goods && goods->get_ItemDetail()) {
        // If the item is needed somewhere, the mark tells whether any need is still short and the
        // rarity flag no longer counts. Holding 3 of 5 sets the mark; holding 5 of 5 clears it
        // even for a rare entry. With no needs listed the rarity flag stands.
        const auto needs = ItemViewer::GetRelevanceData(goods->get_ItemDetail()->get_ItemId());
        if (!needs.empty())
            mark = std::any_of(needs.begin(), needs.end(),
                               [](const auto& n) { return n.HaveNumber < n.Number; });
    } else if (goods && goods->get_WuqiDetail()) {
        // Equipment is marked while an open technique part holds a piece of the same kind.
        const int32_t id = goods->get_WuqiDetail()->get_Id();
        // The handler writes to the local mark by reference, so it has to run before Dispatch
        // returns; the mark is read right after. If the reply is missing, empty or of another
        // type, the rarity flag stays in force.
        GameEventManager::Instance().Dispatch(
            GameEventConst::GET_TECHINIQUE_ALL_PART_DATA, std::make_shared<InputEventParam>(),
            [&mark, id](const OutPtr& out) {
                if (!out || out->param.empty()) return;
                const auto* parts = std::any_cast<TechniquePartList>(&out->param[0]);
                if (!parts || !*parts) return;
                mark = std::any_of((*parts)->begin(), (*parts)->end(), [id](const auto& part) {
                    if (!part || part->get_PartState() != 0) return false;
                    const auto& held = part->get_ResourceResponse();
                    return held && held->get_WuqiDetail() && held->get_WuqiDetail()->get_Id() == id;
                });
            });
    }
    Ext::SetVisiable(*table, kMark, mark);
    // The label needs three things: the field was sent, it is above 0, and the formula gave a
    // value. Any other case hides it instead of showing a wrong number.
    std::optional<int32_t> discount;
    if (entry->__isset.discount_show && entry->get_Discount_show() > 0)
        discount = market::DiscountValue(ConstDict::Instance().Get(kDiscountFormula),
                                         entry->get_Discount_show());
    Ext::SetVisiable(*table, kDiscount, discount.has_value());
    if (discount)
        Ext::SetTextFormat(*table, kDiscount, ConstDict::Instance().Get(kDiscountText), *discount);
    // The stamp depends on two fields: State 1 makes the element active, and IsSaleOff sets
    // whether it is opaque or fully transparent. The buy button below follows IsSaleOff alone.
    Ext::SetVisiable(*table, kStamp, entry->get_State() == 1);
    if (entry->get_State() == 1) Ext::SetAlpha(*table, kStamp, entry->get_IsSaleOff() ? 1.f : 0.f);
    Ext::SetButtonState(
        *table, kBuy,
        entry->get_IsSaleOff() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    // An entry without costs passes an empty list instead of skipping the update, because consumes
    // may still hold cells from the entry shown before.
    const ResourceList costs =
        entry->get_ConsumeResource() ? *entry->get_ConsumeResource() : ResourceList{};
    QXRefList::UpdateListRef<ItemData6, ResourcePtr>(
        *table, kCosts, kCostTemplate, consumes, costs,
        QXRefList::SetMethod<ItemData6, ResourcePtr>(
            [](const Ref<ItemData6>& cell, const ResourcePtr& c) {
                if (!cell) return;
                // The price stands as the cell's count: a shelf entry has no owned amount.
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(c);
            }),
        nullptr, nullptr, true);
}

// Sends the buy request for this entry. It is reached from a direct press, from the popup's right
// button and from OperationItem, and relies on ShopType having been set by ShowShopItem.
void MarketItemView::Buy() {
    const auto& entry = QXThriftData();
    if (!entry) return;
    if (entry->get_ConsumeResource()) {
        for (const auto& cost : *entry->get_ConsumeResource()) {
            // Only the first cost of type 2 is reported, as the loop ends after it. The goods are
            // written as name/number, for example "potion/5" for five of a resource named potion.
            if (!cost || cost->get_Type() != 2) continue;
            // An exception from the monitor is swallowed so that failed reporting cannot keep the
            // buy request from being sent.
            try {
                const auto& goods = entry->get_Resource();
                QXGameSdkMonitor::Instance().OnPurchase(
                    (goods ? goods->get_Resource().value_or(std::string()) : std::string()) + "/" +
                        std::to_string(goods ? goods->get_Num() : 0),
                    cost->get_Num());
            } catch (...) {
            }
            break;
        }
    }
    // Both id and site are sent. The site is also what _OnInit2 uses to find the entry that a
    // fresh answer replaces.
    RequestFactory::SendQX8_ShopRequest(kBuyRequest, ShopType, entry->get_Id(), entry->get_Site());
}

void MarketItemView::OnFunction(int32_t keyCode) {
    ClearSelect();
    // Key code 2 buys at once; every other code opens the item popup and leaves the purchase to
    // its right button.
    if (keyCode == 2) {
        Buy();
        return;
    }
    // The popup loads asynchronously, so the entry may be gone by the time it is ready or a button
    // is pressed. The handlers hold references and test them first.
    Ref<MarketItemView> self(this);
    SceneMgr::Instance().LoadAsync<ItemViewer>(
        ItemViewer::ViewerSceneId, [self](const Ref<ItemViewer>& popup) {
            if (!popup || !self) return;
            const Ref<ItemViewer>& keep = popup;
            popup->SetLeftButton(
                [keep](int32_t) {
                    if (keep) keep->OnClose();
                },
                ConstDict::Instance().Get(kCancelText), 0, QXUITriggerState::Normal);
            popup->SetRightButton(
                [self, keep](int32_t) {
                    if (self) self->Buy();
                    if (keep) keep->OnClose();
                },
                ConstDict::Instance().Get(kBuyText), 0, QXUITriggerState::Normal);
            // The entry's data is read when the popup has loaded, not when the press happened, so
            // an entry replaced in between is shown in its new state.
            popup->SetResponse(self->QXThriftData());
            popup->GeneralEquipMaterial(self->QXThriftData());
        });
}

bool MarketItemView::OperationItem(const std::shared_ptr<thrift::Record>&, int32_t opType,
                                   int32_t) {
    // Operation 6 means buy here. Other operations do nothing, yet still return true.
    if (opType == 6) Buy();
    return true;
}

// ---- the market

void MarketView::OnOpenMarket(int8_t shopType) {
    // Opens the scene first and sets the shop type once the view exists; SetShopType then sends
    // the fetch that fills it.
    SceneMgr::Instance().LoadAsync<MarketView>(SceneId, [shopType](const Ref<MarketView>& view) {
        if (view) view->SetShopType(shopType);
    });
}

void MarketView::SetRefreshTime(int32_t value) {
    // The value is stored even when there is no element table, so the countdown keeps its state
    // without a label. Below 1 the label is blank rather than a row of zeros.
    refreshTime_ = value;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kCountdown,
                 value >= 1 ? Utils::GetTimeHHMMSS(value, false, 1, false) : "");
}

// Changes the current shop and asks for its data. The type is stored before the request, because
// _OnInit compares the answer with it. Setting the time to 0 stops the old shop's countdown, so it
// cannot trigger a fetch of its own while the answer is awaited.
void MarketView::SetShopType(int8_t value) {
    shopType_ = value;
    RequestFactory::SendQX8_ShopRequest(kFetch, value, 0, 0);
    SetRefreshTime(0);
}

void MarketView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerDoubleResponse::HandleGotoExtraEvent(extraId);
    SetShopType(static_cast<int8_t>(extraId));
}

void MarketView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewerDoubleResponse::HandleGotoMsg(msg);
    // Kept until an answer with groups arrives, when _OnInit reads the group and the item to point
    // at from it.
    clickData = msg;
}

void MarketView::OnFunction(int32_t keyCode) {
    if (keyCode == 1)
        RequestFactory::SendQX8_ShopRequest(kRefreshRequest, shopType_, 0, 0);
    else if (keyCode == 2)
        RequestFactory::SendQX8_ShopRequest(kOtherRequest, shopType_, 0, 0);
}

void MarketView::_OnStart() {
    QXSceneViewerDoubleResponse::_OnStart();
    SecondUpdater::Regist(SecondUpdater::Action(Token(), [this] { OnSecondUpdate(); }));
    ticking_ = true;
}

void MarketView::_OnDestroy() {
    // The currencies sit on the background frame, not in the view's own lists, so they have to be
    // taken off explicitly when the view goes.
    TopConsumeItem(2, consumeList);
    // The action passed here has an empty body, so the token is what it shares with the one
    // registered in _OnStart. Keep the two tokens the same.
    if (ticking_) SecondUpdater::Unregist(SecondUpdater::Action(Token(), [] {}));
    QXSceneViewerDoubleResponse::_OnDestroy();
}

void MarketView::OnSecondUpdate() {
    // A time below 1 means no countdown is running. From 2, the first tick gives 1 and the second
    // gives 0 and sends one fetch; later ticks stop here until an answer sets a new time.
    if (refreshTime_ < 1) return;
    SetRefreshTime(refreshTime_ - 1);
    if (refreshTime_ == 0) RequestFactory::SendQX8_ShopRequest(kFetch, shopType_, 0, 0);
}

void MarketView::BuildTabs(const std::vector<ShopTypePtr>& types) {
    auto table = RefData();
    if (!table || types.empty()) return;
    // With no shop type set yet the first listed type is chosen. The cast compares the type as an
    // unsigned byte, so a stored -1 counts as 255.
    const int8_t chosen = static_cast<uint8_t>(shopType_) == kNoShopType && types.front()
                              ? types.front()->get_Shop_type()
                              : shopType_;
    // The tab callbacks and the delayed step below can run after the view is destroyed, so they
    // capture a reference and test it instead of using a bare this.
    Ref<MarketView> self(this);
    QXRefList::UpdateListRef<MarketMenuItemView, ShopTypePtr>(
        *this, kTabs, kTabTemplate, menus, types,
        QXRefList::SetMethod<MarketMenuItemView, ShopTypePtr>(
            [self](const Ref<MarketMenuItemView>& tab, const ShopTypePtr& type) {
                if (!tab) return;
                tab->onSelect = [self](MarketMenuItemView& t) {
                    if (self) self->OnSelectionMenuItem(t);
                };
                tab->SetQXThriftData(type);
            }),
        QXRefList::OnFinish(Token(), [self, chosen] {
            if (!self) return;
            if (auto table = self->RefData()) QXRefList::Reposition(*table, kTabs);
            // Marked from the first frame; pressed once the row has settled.
            for (auto& tab : self->menus)
                if (tab && tab->QXThriftData() && tab->QXThriftData()->get_Shop_type() == chosen)
                    if (auto toggle = tab->gameObject().GetComponent<widgets::Toggle>())
                        toggle->Set(true, false);
            // SelectTab runs the tab's triggers, which can lead to OnSelectionMenuItem. If the
            // view had no shop type yet, that is the step that sets one and fetches its shelf.
            QXTickHelper::Waitfor(
                [self, chosen] {
                    if (self) self->SelectTab(chosen);
                },
                kSelectDelay, self.Get());
        }));
}

// Presses the first tab of the given type and scrolls the row to it. If no tab has that type,
// nothing changes.
void MarketView::SelectTab(int8_t shopType) {
    for (auto& tab : menus) {
        if (!tab || !tab->QXThriftData() || tab->QXThriftData()->get_Shop_type() != shopType)
            continue;
        tab->OnSelection();
        auto table = RefData();
        if (table)
            QXRefList::MovePanelTo(*table, kTabPanel, Ref<engine::Transform>(&tab->transform()),
                                   true, nullptr, true, 3);
        return;
    }
}

// Makes room for the group tabs. With groups the clip runs from 33 - 217 = -184 to 33 + 217 = 250,
// without them from -250 to 250. Adding the parent's -59 or 5 gives -243 to 191 against -245 to
// 255, for an unscaled panel at its parent's origin. One edge stays within 2 units while the other
// gives up 64, so change position, centre and size together.
void MarketView::Layout(bool groups) {
    auto table = RefData();
    if (!table) return;
    auto panel = table->ProbeEngineElement<widgets::Panel>(kShelfPanel);
    if (!panel) return;
    if (auto parent = panel->transform().parent()) {
        auto p = parent->localPosition();
        p.y = groups ? -59.f : 5.f;
        parent->set_localPosition(p);
    }
    panel->clipCenter = groups ? engine::Vector2(0, 33) : engine::Vector2(0, 0);
    panel->clipSize = groups ? engine::Vector2(905, 434) : engine::Vector2(905, 500);
}

// Puts the refresh controls into one of three states: free refreshes left, a paid refresh, or no
// refresh at all. Each path sets the button, the free label and the price cell, since
// OnSelectionMenuItem hides all three on a shop change.
void MarketView::ShowRefresh(const msg::QX8_ShopResponse& answer) {
    auto table = RefData();
    if (!table) return;
    auto& dict = ConstDict::Instance();
    const int32_t free = answer.get_Free_refresh_num();
    if (free < 1) {
        const auto& price = answer.get_RefreshResource();
        Ext::SetVisiable(*table, kRefresh, static_cast<bool>(price));
        // Without a price nothing of the refresh shows, not an empty price cell.
        Ext::SetVisiable(*table, kFreeLabel, false);
        Ext::SetVisiable(*table, kRefreshPrice, static_cast<bool>(price));
        if (!price) return;
        if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kRefresh))
            trigger->SetButtonText(dict.Get(kPaidRefreshText));
        if (auto cell = table->ProbeEngineElement<ItemData6>(kRefreshPrice)) {
            // The price's name and count only: the have/need line would cover the name.
            cell->SetMode(ItemData6::Mode::Normal);
            cell->SetResponse(price);
        }
        return;
    }
    Ext::SetVisiable(*table, kRefresh, true);
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kRefresh))
        trigger->SetButtonText(dict.Get(kFreeRefreshText));
    Ext::SetVisiable(*table, kFreeLabel, true);
    Ext::SetTextFormat(*table, kFreeLabel, dict.Get(kFreeCountText), free,
                       answer.get_Max_free_refresh_num());
    Ext::SetVisiable(*table, kRefreshPrice, false);
}

void MarketView::_OnInit() {
    QXSceneViewerDoubleResponse::_OnInit();
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Tabs are built once, while menus is empty, and before the type check below, so the first
    // answer can supply them even if its shop is not the one wanted.
    if (menus.empty() && answer->get_ShopTypeList()) BuildTabs(*answer->get_ShopTypeList());
    const int8_t type =
        answer->get_ShopType() ? answer->get_ShopType()->get_Shop_type() : shopType_;
    // Drops a late answer. If the player goes from type 3 to type 4 before the answer for 3
    // arrives, shopType_ is already 4 and the view is left alone. An answer without a shop type is
    // taken as belonging to the current one.
    if (answer->get_ShopType() && type != shopType_) return;
    Ext::SetVisiable(*table, kMoneyOnly, type == 1);
    SetRefreshTime(answer->get_Times());
    ShowRefresh(*answer);
    ClearChildItems();
    // The old currencies must come off the frame while consumeList still holds them; after the
    // reset nothing would tell which ones to remove.
    TopConsumeItem(2, consumeList);
    consumeList.reset();
    const auto& groups = answer->get_GroupMap();
    if (groups && !groups->empty()) {
        Layout(true);
        std::vector<std::pair<int32_t, std::string>> pairs;
        for (const auto& [key, text] : *groups) pairs.emplace_back(key, text);
        // Sorted by key so the tabs have a fixed order, which also makes the group with the lowest
        // key the default one.
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Ref<MarketView> self(this);
        QXRefList::UpdateListRef<ChildToggleItem, std::pair<int32_t, std::string>>(
            *table, kGroups, kGroupTemplate, childToggleItems, pairs,
            QXRefList::SetMethod<ChildToggleItem, std::pair<int32_t, std::string>>(
                [self](const Ref<ChildToggleItem>& tab, const std::pair<int32_t, std::string>& p) {
                    if (!tab) return;
                    tab->ClickCallback = [self](ChildToggleItem& t) {
                        if (self) self->ChildItemClick(t);
                    };
                    tab->Init(p.first, p.second);
                }),
            nullptr, nullptr, true);
        std::optional<int32_t> pick;
        if (clickData.empty()) {
            if (!childToggleItems.empty() && childToggleItems.front())
                pick = childToggleItems.front()->Numeration;
        } else if (clickData.find('&') != std::string::npos) {
            // A message that does not read points at nothing: the first group is shown.
            auto pointer = item::ParseShopPointer(clickData);
            // Cleared once read, so the next answer, such as one after a refresh, does not jump to
            // the same item again.
            clickData.clear();
            if (pointer) {
                pick = pointer->group;
                // Kept for DealyInvoke, which looks for the item after the group's shelf has been
                // filled.
                itemId = pointer->itemId;
            } else {
                XLogger::LogWarning("market: " + pointer.error());
                if (!childToggleItems.empty() && childToggleItems.front())
                    pick = childToggleItems.front()->Numeration;
            }
        }
        // Opening the picked tab goes on to ChildItemClick, which sets the currencies and the
        // shelf. That is why this branch fills neither itself.
        if (pick)
            for (auto& tab : childToggleItems)
                if (tab && tab->gameObject().activeSelf() && tab->Numeration == *pick) {
                    tab->OnHandleEvent();
                    break;
                }
    } else {
        Layout(false);
        if (answer->get_ConsumeMap()) {
            // A shop without groups takes its currencies from the one shared key, where a grouped
            // shop looks them up by group.
            auto it = answer->get_ConsumeMap()->find(kAllCurrencies);
            if (it != answer->get_ConsumeMap()->end() && it->second) {
                // The list is copied but its elements are shared pointers, so the objects later
                // removed from the frame are the very ones that were added.
                consumeList = std::make_shared<ResourceList>(*it->second);
                TopConsumeItem(1, consumeList);
            }
        }
        if (answer->get_ShopList() && shopType_ == answer->get_RespType())
            ShowShopItem(*answer->get_ShopList(), nullptr);
    }
    if (type == 1 && answer->get_ShopList())
        if (auto total = market::MoneyTotal(*answer->get_ShopList()))
            if (auto cell = table->ProbeEngineElement<ItemData6>(kMoneyTotal)) {
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(total);
            }
}

// Handles an answer that carries a single entry. Entries are matched by site, and the work is
// skipped while no shelf has been built.
void MarketView::_OnInit2() {
    const auto& fresh = QXThriftData2();
    if (!fresh || items.empty()) return;
    const auto& answer = QXThriftData();
    if (answer && answer->get_ShopList())
        for (auto& e : *answer->get_ShopList())
            if (e && e->get_Site() == fresh->get_Site()) {
                // The stored answer is updated as well as the visible view, because ChildItemClick
                // rebuilds the shelf from it; otherwise a change of group would bring the old
                // entry back.
                e = fresh;
                break;
            }
    for (auto& view : items)
        if (view && view->QXThriftData() && view->QXThriftData()->get_Site() == fresh->get_Site()) {
            view->SetQXThriftData(fresh);
            break;
        }
}

void MarketView::ClearChildItems() {
    // The tabs are destroyed at once rather than later, since _OnInit may build new ones under the
    // same parent within the same call.
    for (auto& tab : childToggleItems)
        if (tab) engine::DestroyImmediate(Ref<engine::Object>(&tab->gameObject()));
    childToggleItems.clear();
}

// Operation 1 adds the list to the frame and any other value removes it. A null list does nothing,
// so callers may remove before any currency was shown.
void MarketView::TopConsumeItem(int operation, const std::shared_ptr<ResourceList>& list) {
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    if (!frame || !list) return;
    for (const auto& c : *list) {
        if (!c) continue;
        // The kind is derived the same way for adding and removing, so an item's detail must not
        // appear or vanish between the two calls.
        const auto kind = c->get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                              : QXUIBackground::AttributeType::PlayerAttribute;
        if (operation == 1)
            frame->AddRightAttribute(kind, c);
        else
            frame->RemoveRightAttribute(kind, c);
    }
}

// Fills the shelf for both grouped and ungrouped shops. The callback runs last, after the entries
// exist and the panel has been repositioned, which DealyInvoke needs to find and scroll to one.
void MarketView::ShowShopItem(const std::vector<ShopInfoPtr>& list,
                              const std::function<void()>& callback) {
    auto table = RefData();
    if (!table) return;
    Ref<MarketView> self(this);
    QXRefList::UpdateListRef<MarketItemView, ShopInfoPtr>(
        *table, kShelf, kEntryTemplate, items, list,
        QXRefList::SetMethod<MarketItemView, ShopInfoPtr>(
            [self](const Ref<MarketItemView>& view, const ShopInfoPtr& entry) {
                if (!view || !self) return;
                // Each entry gets the current shop type, as Buy sends it along with the entry's id
                // and site.
                view->ShopType = self->shopType_;
                view->ParentView = self;
                view->SetQXThriftData(entry);
            }),
        nullptr, nullptr, true);
    QXRefList::RepositionUIPanel(*table, kShelfPanel, false);
    SetShelfShown(true);
    if (callback) callback();
}

// The shelf is hidden when another shop is chosen and shown again by ShowShopItem. Without a fade
// tween the panel's alpha is set to 0 directly.
void MarketView::SetShelfShown(bool shown) {
    auto table = RefData();
    if (!table) return;
    if (shown) {
        // A fade-out still running would hide the new shelf when it ends.
        if (auto fade = table->ProbeEngineElement<nTweenGroup>(kHideTween)) {
            fade->Pause();
            fade->ResetToBegin();
        }
        Ext::SetAlpha(*table, kShelfPanel, 1.f);
    } else if (table->ProbeEngineElement<nTweenGroup>(kHideTween)) {
        Ext::StartAnimation(*table, kHideTween, false, true);
    } else {
        Ext::SetAlpha(*table, kShelfPanel, 0.f);
    }
}

void MarketView::OnSelectionMenuItem(MarketMenuItemView& tab) {
    // On the first selection currentSelect is still empty, so the delayed press from BuildTabs
    // leaves the group tabs and currencies of the first answer in place.
    if (currentSelect) {
        ClearChildItems();
        TopConsumeItem(2, consumeList);
        consumeList.reset();
    }
    currentSelect = Ref<MarketMenuItemView>(&tab);
    const auto& type = tab.QXThriftData();
    // Choosing the tab of the current shop sends no request. This also ends the delayed press when
    // the view was opened with a shop type.
    if (!type || type->get_Shop_type() == shopType_) return;
    SetShelfShown(false);
    SetShopType(type->get_Shop_type());
    auto table = RefData();
    if (!table) return;
    QXRefList::MovePanelTo(*table, kTabPanel, Ref<engine::Transform>(&tab.transform()), true,
                           nullptr, true, 3);
    // The refresh controls belong to the shop being left; they stay hidden until ShowRefresh sets
    // them from the new answer.
    Ext::SetVisiable(*table, kRefresh, false);
    Ext::SetVisiable(*table, kFreeLabel, false);
    Ext::SetText(*table, kCountdown, "");
    Ext::SetVisiable(*table, kRefreshPrice, false);
}

// Shows one group: its currencies on the frame and its entries on the shelf. The tab's Numeration
// serves as the key for both, in the currency map and against each entry's quality type.
void MarketView::ChildItemClick(ChildToggleItem& tab) {
    const auto& answer = QXThriftData();
    if (!answer || !answer->get_ConsumeMap()) return;
    TopConsumeItem(2, consumeList);
    consumeList.reset();
    auto it = answer->get_ConsumeMap()->find(tab.Numeration);
    if (it != answer->get_ConsumeMap()->end() && it->second) {
        consumeList = std::make_shared<ResourceList>(*it->second);
        TopConsumeItem(1, consumeList);
    }
    if (!answer->get_ShopList()) return;
    std::vector<ShopInfoPtr> shown;
    // Null entries are left out here, which the sort below depends on, as it reads the ids without
    // a check.
    for (const auto& e : *answer->get_ShopList())
        if (e && e->get_QualityType() == tab.Numeration) shown.push_back(e);
    std::sort(shown.begin(), shown.end(),
              [](const ShopInfoPtr& a, const ShopInfoPtr& b) { return a->get_Id() < b->get_Id(); });
    Ref<MarketView> self(this);
    ShowShopItem(shown, [self] {
        if (self) self->DealyInvoke();
    });
}

void MarketView::DealyInvoke() {
    // -1 means no item is waited for. The wish is cleared before the search, so it is used once
    // even when the item is not on the shelf, and later group clicks do not scroll or highlight.
    if (itemId == -1) return;
    const int32_t wanted = itemId;
    itemId = -1;
    auto table = RefData();
    if (!table) return;
    for (auto& view : items) {
        if (!view || !view->gameObject().activeSelf() || !view->QXThriftData()) continue;
        const auto& goods = view->QXThriftData()->get_Resource();
        if (!goods || goods->get_Resource_id() != wanted) continue;
        // The scroll goes back to its start first, so the move to the entry begins from a known
        // position and not from where the last shelf was left.
        if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kShelfPanel))
            scroll->ResetPosition();
        QXRefList::MovePanelTo(*table, kShelfPanel, Ref<engine::Transform>(&view->transform()),
                               true, nullptr, true, 6);
        if (auto entryTable = view->RefData()) {
            // The highlight stands at 0.7 alpha until ClearSelect runs, either by the timer or
            // earlier when the entry is pressed. The timer tests its reference because the entry
            // may be gone by then.
            Ext::SetAlpha(*entryTable, MarketItemView::kHighlight, 0.7f);
            Ref<MarketItemView> target = view;
            QXTickHelper::Waitfor(
                [target] {
                    if (target) target->ClearSelect();
                },
                kBlinkSeconds, view.Get());
        }
        // Stops at the first match, so if two entries sell the same resource only the earlier one
        // is highlighted.
        return;
    }
}

// Makes the view types and their press handlers known by name. The tabs and entries depend on
// these OnFunction registrations for their presses, so a new component type used in the scene
// needs its own lines here.
void RegisterMarketView() {
    engine::ComponentTypes::RegisterOnce<MarketView>("MarketView");
    engine::ComponentTypes::RegisterOnce<MarketMenuItemView>("MarketMenuItemView");
    engine::ComponentTypes::RegisterOnce<MarketItemView>("MarketItemView");
    engine::ComponentTypes::RegisterOnce<ChildToggleItem>("ChildToggleItem");
    QXTriggerDelegate::Register<MarketView>("OnFunction", &MarketView::OnFunction);
    QXTriggerDelegate::Register<MarketView>("OnClose", &MarketView::OnClose);
    QXTriggerDelegate::Register<MarketMenuItemView>("OnFunction", &MarketMenuItemView::OnFunction);
    QXTriggerDelegate::Register<MarketItemView>("OnFunction", &MarketItemView::OnFunction);
    QXTriggerDelegate::Register<ChildToggleItem>("OnFunction", &ChildToggleItem::OnFunction);
}

}  // namespace qx::features::shop
