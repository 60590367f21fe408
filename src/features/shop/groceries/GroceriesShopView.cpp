/*
 * Shows a shop's goods as a grid of entries and sends the player's purchases. A full answer
 * rebuilds the grid, while a smaller one refreshes the currency and a single entry found by its
 * id. A press on an entry reaches the screen through the entry's callback; there it is either sent
 * at once or opens a panel for choosing a quantity. The panel's limits are worked out from the
 * currency count the screen keeps, so that count must change together with its label. A repeating
 * timer lowers the remaining time.
 */
#include "features/shop/groceries/GroceriesShopView.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/shop/market/ShopInputPanel.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/item/ShopTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// Registering, starting, testing and cancelling the timer all go by this name.
constexpr const char* kTick = "GroceriesTickTime";
// The item cell's parts an entry does not show.
const std::vector<int32_t> kHiddenParts = {1, 4, 5, 6, 7, 8, 9, 11, 16, 30};

std::string TextOf(const std::optional<std::string>& text) { return text.value_or(""); }
}  // namespace

// ---- an entry

void GroceriesShopItem::ConsumeIcon(int32_t iconId) {
    if (auto table = RefData()) Ext::SetSpriteName(*table, kPriceIcon, iconId);
}

// Does nothing until the entry has both a callback and goods, so a press on an unbound entry is
// ignored.
void GroceriesShopItem::OnFunction() {
    if (CallBack && Response) CallBack(*this);
}

// Used for the first binding and for later refreshes alike. The response is stored before the null
// test, so a null one also makes OnFunction do nothing.
void GroceriesShopItem::Init(const GroceryPtr& resp) {
    Response = resp;
    auto table = RefData();
    if (!resp || !table) return;
    if (const auto& goods = resp->get_Resource()) {
        // Three cases: a loaded item cell takes the new goods directly, a load under way is left
        // to finish, and otherwise a load is started.
        if (cell) {
            cell->SetResponse(goods);
        } else if (!loading_) {
            loading_ = true;
            Ref<GroceriesShopItem> self(this);
            QXRefDataBaseExtension::InstantiatePoolUnit<ItemData6>(
                *table, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& c) {
                    // The entry can be destroyed by RefreshShop while the cell is still loading.
                    if (!self) return;
                    // Reset before the cell is tested, so that after a failed load the next Init
                    // can ask again.
                    self->loading_ = false;
                    if (!c) return;
                    self->cell = c;
                    c->AddInvisiable(kHiddenParts);
                    c->SetScale(kCellScale);
                    c->SetClickEvent(ItemData6::OnClick([](ItemData6* item) {
                        if (item)
                            DialogMgr::Instance().SetItemData(
                                item->GetResponse<msg::QX8_ResourceResponse>(), kTipDialog, {});
                    }));
                    // The goods of the entry shown when the cell arrived.
                    if (self->Response && self->Response->get_Resource())
                        c->SetResponse(self->Response->get_Resource());
                }));
        }
        Ext::SetText(*table, kName, TextOf(goods->get_Resource()));
        Ext::SetText(*table, kCount, std::to_string(goods->get_Num()));
    }
    Ext::SetVisiable(*table, kRarity, resp->get_IsRarity());
    Ext::SetVisiable(*table, kSoldOut, resp->get_IsSaleOff());
    // The button's state and text are set only where the entry has a trigger at this element.
    if (table->ProbeEngineElement<QXUIEventTrigger>(kBuy)) {
        Ext::SetButtonState(
            *table, kBuy,
            resp->get_IsSaleOff() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
        Ext::SetButtonText(*table, kBuy, TextOf(resp->get_Discount_show()));
    }
    const std::string price = resp->get_Discount_num().value_or("");
    // The same price text goes to one of two labels and the other is emptied, so a reused entry
    // shows no leftover. Other types leave both labels as they are.
    switch (resp->get_Type()) {
        case GroceriesShopView::kByQuantity:
            Ext::SetText(*table, kPrice, "");
            Ext::SetVisiable(*table, kTwoLines, false);
            Ext::SetText(*table, kQuantity, price);
            // The screen sets the currency icon before it calls Init, so for this type -1 replaces
            // it. Calling the two in the other order would bring the icon back.
            ConsumeIcon(-1);
            break;
        case GroceriesShopView::kSingle: {
            Ext::SetText(*table, kQuantity, "");
            Ext::SetText(*table, kPrice, price);
            // A line break in the price turns the two-line element on. This must come before the
            // height is chosen below, which reads whether that element is active. An empty price
            // leaves it as it was.
            if (!price.empty())
                Ext::SetVisiable(*table, kTwoLines, price.find('\n') != std::string::npos);
            auto label = table->GetEngineElementTransform(kPrice);
            if (label) {
                const auto at = label->localPosition();
                // A label that sits at the origin, within a squared length of about 1e-10, is not
                // moved.
                if (at.x * at.x + at.y * at.y + at.z * at.z >= 9.99999944e-11f) {
                    auto shown = table->GetEngineElementSceneObject(kTwoLines);
                    // The height comes from a value stored in the entry's own table: a price such
                    // as "12\n34" selects kTwoLineY, a plain "12" kOneLineY.
                    const int32_t id = shown && shown->activeSelf() ? kTwoLineY : kOneLineY;
                    const QXRefValue* y = table->FindValue(id);
                    // A value that is missing or not a 32-bit integer gives height 0.
                    const float height =
                        y && y->Is<int32_t>() ? static_cast<float>(y->As<int32_t>()) : 0.f;
                    // Only the height changes: x is kept and z becomes 0.
                    label->set_localPosition(engine::Vector3(at.x, height, 0));
                }
            }
            break;
        }
        default:
            break;
    }
    // Visibility follows whether the field was sent, not whether its text is empty.
    Ext::SetVisiable(*table, kFlag, resp->__isset.buttonFlag);
    Ext::SetText(*table, kFlag, TextOf(resp->get_ButtonFlag()));
}

// ---- the screen

void GroceriesShopView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<GroceriesShopView> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

// Destroys the old entries at once, so they no longer take places in the grid when the new ones
// are laid out.
void GroceriesShopView::RefreshShop() {
    for (auto& entry : items)
        if (entry) engine::DestroyImmediate(Ref<engine::Object>(&entry->gameObject()));
    items.clear();
}

void GroceriesShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    auto& dict = ConstDict::Instance();
    // Type 0 builds the whole screen; type 1 refreshes only what a purchase can change, the
    // currency count and one entry.
    switch (record->get_RespType()) {
        case 0: {
            RefreshShop();
            Ext::SetText(*table, kName, TextOf(record->get_ShopName()));
            Ext::SetText(*table, kTimeDesc, TextOf(record->get_TimeDesc()));
            std::string countdown;
            if (record->__isset.times) {
                const int32_t times = record->get_Times();
                // Below kDay the helper writes the remaining time; from kDay on only whole days
                // are shown. The integer division drops the rest, so two and a half times kDay
                // gives 2.
                countdown = times < kDay ? Utils::GetTimeResidue(times, true)
                                         : TryFormat(dict.Get(kDaysText), times / kDay);
            }
            Ext::SetText(*table, kCountdown, countdown);
            // The text is read back from the label, so the timer starts only when there is a
            // countdown to show.
            if (!Ext::GetText(*table, kCountdown).empty()) {
                residueTime = record->get_Times();
                // A full answer can arrive while the timer runs; without this the count would fall
                // twice each second.
                CancelInvoke(kTick);
                InvokeRepeating(kTick, 0.f, 1.f);
            }
            if (record->__isset.images)
                Ext::SetTexture(*table, kPicture, record->get_Images(), QXLResType::TextureUIImage,
                                nullptr, 50);
            Ext::SetText(*table, kDesc, TextOf(record->get_Desc()));
            Ext::SetText(*table, kPointsDesc, TextOf(record->get_IntegralDesc()));
            Ext::SetSpriteName(*table, kCurrencyIcon, record->get_ConsumeIcon());
            Ext::SetText(*table, kCurrencyNum, std::to_string(record->get_ConsumeNum()));
            // Afford works from this number, not from the label.
            totalCount = record->get_ConsumeNum();
            Ext::SetText(*table, kCurrencyDesc, TextOf(record->get_ConsumeDesc()));
            if (const auto& list = record->get_ShopInfoList()) {
                Ref<GroceriesShopView> self(this);
                for (const auto& info : *list) {
                    auto entry = QXRefDataBaseExtension::Instantiate<GroceriesShopItem>(
                        *table, kGrid, kEntryTemplate);
                    if (!entry) continue;
                    entry->gameObject().SetActive(true);
                    // Must come before Init, which may replace the icon for entries bought by
                    // quantity.
                    entry->ConsumeIcon(record->get_ConsumeIcon());
                    entry->CallBack = [self](GroceriesShopItem& e) {
                        if (self) self->OnBuy(e);
                    };
                    entry->Init(info);
                    items.push_back(entry);
                }
                // Laid out once, after all entries are in the grid.
                QXRefLayout::RepositionAll(*table, kGrid, true, false);
            }
            break;
        }
        case 1:
            // An answer without the count leaves both the label and totalCount alone, so the two
            // stay equal.
            if (record->__isset.consumeNum) {
                Ext::SetText(*table, kCurrencyNum, std::to_string(record->get_ConsumeNum()));
                totalCount = record->get_ConsumeNum();
            }
            if (const auto& info = record->get_ShopInfo())
                for (auto& entry : items)
                    if (entry && entry->Response && entry->Response->get_Id() == info->get_Id()) {
                        // Binds the same entry object again, so its place in the grid, its
                        // callback and its loaded item cell are kept.
                        entry->Init(info);
                        break;
                    }
            break;
        default:
            break;
    }
}

bool GroceriesShopView::Counting() const { return IsInvoking(kTick); }

// The label is rewritten only from 59 down to 1 and only while the unit is seconds. At 60 a tick
// just lowers the count; the next one writes 59.
void GroceriesShopView::TickTime() {
    if (residueTime >= 1 && residueTime <= 59 &&
        Utils::GetTimeResidueUnit(residueTime) == Utils::CalendarBySecond::Second) {
        if (auto table = RefData())
            Ext::SetText(*table, kCountdown,
                         TryFormat(ConstDict::Instance().Get(kSecondsText), residueTime));
        if (QXThriftData() && QXThriftData()->get_Times() < 0) CancelInvoke(kTick);
    }
    --residueTime;
}

// Tells how many times the player could pay for n pieces. With totalCount 130 and a unit price of
// 20, n = 3 costs 60 and gives 2, while n = 7 costs 140 and gives 0. A cost of zero returns 0,
// which also avoids dividing by zero.
int64_t GroceriesShopView::Afford(int64_t n, int32_t unitPrice) const {
    // Multiplied in 64 bits, since 100000 pieces at 50000 make 5000000000, more than 32 bits hold.
    const int64_t cost = n * static_cast<int64_t>(unitPrice);
    return cost == 0 ? 0 : static_cast<int64_t>(totalCount) / cost;
}

void GroceriesShopView::OnBuy(GroceriesShopItem& entry) {
    const auto& record = QXThriftData();
    if (!record || !entry.Response) return;
    const int32_t shopType = record->get_Shop_type();
    const int32_t id = entry.Response->get_Id();
    // Entries not sold by quantity are requested at once, with 0 in the place where the panel
    // sends its number.
    if (entry.Response->get_Type() != kByQuantity) {
        RequestFactory::SendQX8_GroceriesShopRequest(kBuyRequest, shopType, id, 0);
        return;
    }
    if (!entry.Response->__isset.discount_num) return;
    // Unit price and stock are both parsed from the price text. If that fails, a warning is logged
    // and no panel opens.
    const auto quantity =
        item::ParseGroceryQuantity(entry.Response->get_Discount_num().value_or(""));
    if (!quantity) {
        XLogger::LogWarning(quantity.error(), "GroceriesShopView");
        return;
    }
    Ref<GroceriesShopView> self(this);
    // Plain copies for the load callback, which may run after this function has returned and its
    // parsed result is gone.
    const int32_t unit = quantity->unitPrice, stock = quantity->stock;
    QXLoader::Load<engine::GameObject>(
        ShopInputPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, id, unit, stock](const Ref<engine::GameObject>& go, bool error) {
                // The screen may have closed, or the load may have failed, before the panel
                // arrives.
                if (!self || error || !go) return;
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            Ref<engine::Transform>(&self->transform()), true);
                auto panel = go->GetComponent<ShopInputPanel>();
                if (!panel) return;
                self->setUpPanel(*panel, id, unit, stock);
            }),
        {}, 50);
}

void GroceriesShopView::setUpPanel(ShopInputPanel& panel, int32_t entryId, int32_t unitPrice,
                                   int32_t stock) {
    Ref<GroceriesShopView> self(this);
    // Goes through the screen on each call, so an open panel sees a totalCount changed by a later
    // answer, and gets 0 once the screen is gone. The stock stays as it was when the panel was
    // asked for.
    const auto afford = [self, unitPrice](int64_t n) -> int64_t {
        return self ? self->Afford(n, unitPrice) : 0;
    };
    // Both limits must hold. With totalCount 130, unit price 20 and stock 5, n = 5 passes; n = 6
    // costs 120 and could be paid, but exceeds the stock.
    panel.AddCallBack = [afford, stock](int32_t n) { return afford(n) >= 1 && stock >= n; };
    panel.MinusCallBack = [](int32_t n) { return n >= 0; };
    panel.MaxCallBack = [afford, stock] {
        // In the same example this is the smaller of 5 and 130 / 20 = 6, so 5. The result never
        // exceeds the 32-bit stock.
        return static_cast<int32_t>(std::min<int64_t>(stock, afford(1)));
    };
    panel.InputCallBack = [afford](int32_t n) { return n != 0 && afford(n) > 0; };
    panel.BuyCallBack = [self, entryId](int32_t n) {
        // The record is read again when the player confirms, so the shop type is the current one.
        // A quantity of 0 sends nothing.
        const auto& record = self ? self->QXThriftData() : nullptr;
        if (n > 0 && record)
            RequestFactory::SendQX8_GroceriesShopRequest(kBuyRequest, record->get_Shop_type(),
                                                         entryId, n);
    };
    // Comes after the callbacks are in place. The panel starts at 1 when at least one piece is in
    // stock and affordable, otherwise at 0.
    panel.Init(stock >= 1 && afford(1) > 0 ? 1 : 0);
}

void RegisterGroceriesShop() {
    engine::ComponentTypes::RegisterOnce<GroceriesShopView>("GroceriesShopView");
    engine::ComponentTypes::RegisterOnce<GroceriesShopItem>("GroceriesShopItem");
    QXTriggerDelegate::Register<GroceriesShopView>("OnClose", &GroceriesShopView::OnClose);
    // Connects the trigger name to the entry's handler, the first step of a purchase.
    QXTriggerDelegate::Register<GroceriesShopItem>("OnFunction", &GroceriesShopItem::OnFunction);
}

}  // namespace qx::features::shop
