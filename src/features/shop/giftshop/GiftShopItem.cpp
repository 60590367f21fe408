/*
 * Draws one gift in a shop cell, runs its countdown and turns presses into payments, requests or
 * calls to the owner. Init and InitNew both bind the gift through show, which rebuilds the
 * contents only when they differ from those already built. Init then draws the rest through
 * UpdateData, which also takes partial updates and can merge them into the held gift. Contents
 * load through callbacks, so a generation number marks which build each one belongs to. Requests
 * and batch purchases leave through callbacks the owner sets, while paid gifts go to the payment
 * manager.
 */
#include "features/shop/giftshop/GiftShopItem.h"

#include "app/sdk/PayManager.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/item/ItemTexts.h"
#include "protocol/item/ShopTexts.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// Registration, start, stop and query of the countdown all go by this one name.
constexpr const char* kTick = "TickTime";
// The item cell's parts a gift's content does not show.
const std::vector<int32_t> kHiddenParts = {1, 4, 5, 6, 7, 8, 9, 11, 16, 30};
}  // namespace

// ---- helpers

QXUITriggerState giftshop::BuyState(int8_t state, int8_t isNew) {
    // Maps a gift's state to its buy button. State 5 depends on isNew: 1 gives a working button,
    // anything else a disabled one. States not listed, such as 0 and 2, show the button disabled.
    switch (state) {
        case 1:
            return QXUITriggerState::Normal;
        case 3:
        case 4:
            return QXUITriggerState::Hide;
        case 5:
            return isNew == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable;
        default:
            return QXUITriggerState::ShowButDisable;
    }
}

// State 4 has the mark and no buy button, while state 2 has the mark beside a disabled one.
bool giftshop::MarkShown(int8_t state) { return state == 2 || state == 4; }

bool giftshop::BadgeShown(int8_t state) { return state == 3; }

// ---- the cell

void GiftShopItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<GiftShopItem> self(this);
    // The name must be registered before UpdateData can start the repeating call with it.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

// A partial update may come without a type, so the held gift's type is used, and 0 when there is
// none. UpdateData needs this to know whether the price carries a currency.
int8_t GiftShopItem::typeOf(const msg::GiftInfo& gift) const {
    if (gift.__isset.type) return gift.get_Type();
    return Response ? Response->get_Type() : int8_t{0};
}

// Binds the cell to a gift and redraws its contents, title and title colour. A null gift stops the
// countdown and unbinds the cell, but leaves what was already drawn.
void GiftShopItem::show(const GiftPtr& giftInfo) {
    // A cell bound to another gift: its countdown and contents were the old gift's.
    const bool other = !Response || !giftInfo || Response->get_Id() != giftInfo->get_Id();
    if (other && Response) StopCountdown();
    Response = giftInfo;
    if (!giftInfo) return;
    // The contents are compared by value, not by gift id. Two gifts with the same types, ids,
    // amounts and icons in the same order share the built cells, while a change of one amount from
    // 10 to 20 rebuilds them all.
    std::vector<Content> contents;
    if (const auto& list = giftInfo->get_ResourceList())
        for (const auto& r : *list)
            if (r)
                contents.emplace_back(r->get_Type(), r->get_Resource_id(), r->get_Num(),
                                      r->get_Icon());
    // isInit makes the first binding build even when the new list is empty and so equals the empty
    // built_.
    if (!isInit || contents != built_) {
        isInit = true;
        clearContents();
        built_ = std::move(contents);
        FillGiftData(giftInfo);
    }
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kTitle, giftInfo->get_Name().value_or(""));
    const std::string colour = giftInfo->get_QualityColor().value_or("");
    if (!colour.empty()) {
        const auto rgb = item::ParseRgb(colour);
        // A colour that does not parse is logged and the label keeps its gradient, as it does for
        // an empty colour.
        if (!rgb) {
            XLogger::LogWarning("gift shop: " + rgb.error());
        } else if (auto label = table->ProbeEngineElement<widgets::Label>(kTitle)) {
            label->set_gradientBottom(ColorDict::GetColor(*rgb));
        }
    }
}

void GiftShopItem::Init(const GiftPtr& giftInfo) {
    show(giftInfo);
    if (giftInfo) UpdateData(giftInfo, false);
}

// Draws the batch layout directly, without UpdateData, so it starts no countdown and does not use
// BuyState. Batch state 0 shows the single price and a positive one the batch price; 2 also
// disables the second button.
void GiftShopItem::InitNew(const GiftPtr& giftInfo) {
    show(giftInfo);
    auto table = RefData();
    if (!giftInfo || !table) return;
    const int8_t batch = giftInfo->get_Batch_state();
    const std::string price = giftInfo->get_PriceDesc().value_or("");
    Ext::SetVisiable(*table, kSinglePrice, batch == 0);
    Ext::SetVisiable(*table, kBatchPrice, batch > 0);
    Ext::SetText(*table, kSinglePrice, price);
    Ext::SetText(*table, kBatchPrice, price);
    Ext::SetText(*table, kUsePrice, giftInfo->get_UsePriceDesc().value_or(""));
    Ext::SetButtonState(
        *table, kBuy,
        giftInfo->get_State() == 2 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetButtonState(*table, kSecondButton,
                        batch == 2 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void GiftShopItem::clearContents() {
    // Raised before anything is removed, so a content still loading for the old build is
    // recognised as late when it arrives.
    ++generation_;
    for (auto& label : numberItems)
        if (label) engine::DestroyImmediate(Ref<engine::Object>(&label->gameObject()));
    numberItems.clear();
    RemovePoolUnits();
    contentItems.clear();
}

void GiftShopItem::FillGiftData(const GiftPtr& giftInfo) {
    auto table = RefData();
    const auto& list = giftInfo ? giftInfo->get_ResourceList() : nullptr;
    if (!table || !list || list->empty()) return;
    const int32_t n = static_cast<int32_t>(list->size());
    auto countTemplate = table->GetEngineElementSceneObject(kCountTemplate);
    Ref<GiftShopItem> self(this);
    const int32_t generation = generation_;
    for (int32_t i = 0; i < n; ++i) {
        const auto& entry = (*list)[i];
        if (!entry) continue;
        // Each number of contents has its own set of mounts: three contents use 301, 302 and 303,
        // and two use 201 and 202. A null entry still counts towards n, so its mount stays empty
        // and the others keep their places.
        const int32_t mount = n * 100 + i + 1;
        if (!table->Exist(mount)) {
            XLogger::LogWarning("gift shop: no place for content " + std::to_string(i + 1) +
                                " of " + std::to_string(n));
            continue;
        }
        QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ItemData6::ResourcePtr>(
            *this, mount, ItemData6::TemplateId, QXLResType::TemplateUIComponent, entry,
            Callback<void(Ref<ItemData6>, ItemData6::ResourcePtr)>(
                Token(),
                [self, generation](const Ref<ItemData6>& cell, const ItemData6::ResourcePtr& r) {
                    if (!cell) return;
                    // Contents of a gift the cell no longer shows.
                    if (!self || self->generation_ != generation) {
                        // If the load began at generation 4 and a rebuild made it 5, the cell is
                        // hidden here and never joins contentItems.
                        QXUtils::SetActiveSafe(cell, false);
                        return;
                    }
                    cell->AddInvisiable(kHiddenParts);
                    cell->SetScale(kContentScale);
                    const auto& gift = self->Response;
                    // A type 2 gift in state 3 or 4 gets an empty click handler, so its contents
                    // open no tip. The held gift is read when the cell arrives, not when the load
                    // began.
                    const bool noTip = gift && gift->get_Type() == 2 &&
                                       (gift->get_State() == 3 || gift->get_State() == 4);
                    cell->SetClickEvent(
                        noTip ? ItemData6::OnClick()
                              : ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                    cell->SetResponse(r);
                    self->contentItems.push_back(cell);
                }));
        // The amount label is made at once and does not wait for the content to load. Without a
        // template the content is shown with no amount.
        if (!countTemplate) continue;
        auto label = QXRefDataBaseExtension::Instantiate<widgets::Label>(
            table->GetEngineElementTransform(mount), countTemplate);
        if (!label) continue;
        label->gameObject().SetActive(true);
        label->transform().set_localPosition(engine::Vector3(kCountX, kCountY, 0));
        label->set_text(Utils::GetValString(entry->get_Num(), 99999));
        numberItems.push_back(label);
    }
}

// Draws the fields that are set in giftInfo. With isOverrideValue those values are also written
// into the held gift, so that later presses and updates work with them; this is skipped when both
// are the same object, as in Init.
void GiftShopItem::UpdateData(const GiftPtr& giftInfo, bool isOverrideValue) {
    auto table = RefData();
    if (!giftInfo || !table) return;
    const auto& gift = *giftInfo;
    const bool keep = isOverrideValue && Response && Response != giftInfo;
    const int8_t type = typeOf(gift);
    if (gift.__isset.usePriceDesc) {
        const std::string text = gift.get_UsePriceDesc().value_or("");
        if (type == 3) {
            // A price that does not read leaves the price and its currency as they were.
            const auto price = item::ParseGiftPrice(text);
            if (!price) {
                XLogger::LogWarning("gift shop: " + price.error());
            } else {
                Ext::SetVisiable(*table, kCurrency, true);
                Ext::SetSpriteName(*table, kCurrency, price->spriteId);
                Ext::SetText(*table, kPrice, price->text);
            }
        } else {
            Ext::SetText(*table, kPrice, text);
            Ext::SetVisiable(*table, kCurrency, false);
        }
        if (keep) Response->set_UsePriceDesc(text);
    }
    // Visibility follows this update alone: one that carries no priceDesc hides the second price.
    Ext::SetVisiable(*table, kSecondPrice, gift.__isset.priceDesc);
    if (gift.__isset.priceDesc) {
        Ext::SetText(*table, kSecondPrice, gift.get_PriceDesc().value_or(""));
        if (keep) Response->set_PriceDesc(gift.get_PriceDesc().value_or(""));
    }
    if (gift.__isset.isNew) {
        Ext::SetVisiable(*table, kNew, gift.get_IsNew() == 1);
        if (keep) Response->set_IsNew(gift.get_IsNew());
    }
    if (gift.__isset.state) {
        const int8_t state = gift.get_State();
        // An update may carry the state without isNew. State 5 alone, on a held gift whose isNew
        // is 1, therefore still enables the button.
        const int8_t isNew =
            gift.__isset.isNew ? gift.get_IsNew() : (Response ? Response->get_IsNew() : int8_t{0});
        const auto buy = giftshop::BuyState(state, isNew);
        if (buy == QXUITriggerState::Hide) {
            Ext::SetVisiable(*table, kBuy, false);
        } else {
            // Shown again explicitly, because an earlier state may have hidden the button.
            Ext::SetVisiable(*table, kBuy, true);
            Ext::SetButtonState(*table, kBuy, buy);
        }
        Ext::SetVisiable(*table, kMark, giftshop::MarkShown(state));
        if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
            trigger->OnTagNew(giftshop::BadgeShown(state) ? 1 : 0, NewTagInfo{kBadge, {}, {}, {}});
        // The currency follows the button both ways: grey while disabled, its colours again
        // once enabled.
        if (type == 3) {
            currencyGrey = buy == QXUITriggerState::ShowButDisable;
            Ext::SetSpriteGray(*table, kCurrency, currencyGrey);
        }
        if (keep) {
            Response->set_State(state);
            Response->set_MaxBuyNum(gift.get_MaxBuyNum());
        }
    }
    if (gift.__isset.finiteDesc) {
        Ext::SetText(*table, kLimit, gift.get_FiniteDesc().value_or(""));
        if (keep) Response->set_FiniteDesc(gift.get_FiniteDesc().value_or(""));
    }
    if (gift.__isset.downTime) {
        showTime = gift.get_DownTime();
        if (keep) Response->set_DownTime(showTime);
        // A time below 1 starts no countdown; the owner is told instead and decides what becomes
        // of the cell.
        if (showTime < 1) {
            if (WaitDeleteCallBack) WaitDeleteCallBack(*this);
        } else {
            // The running tick is cancelled first, so repeated updates do not leave several
            // counting at once. The direct call shows the time immediately instead of a second
            // later.
            CancelInvoke(kTick);
            TickTime();
            InvokeRepeating(kTick, 1.f, 1.f);
        }
    }
}

void GiftShopItem::StopCountdown() { CancelInvoke(kTick); }

bool GiftShopItem::Counting() const { return IsInvoking(kTick); }

// Shows the time, then lowers it, so zero is still displayed for a second. A downTime of 5 shows 5
// at once and 0 after five seconds; the tick at six seconds finds -1, stops the countdown and
// sends the expiry request once.
void GiftShopItem::TickTime() {
    if (showTime < 0) {
        CancelInvoke(kTick);
        if (Response && Response->__isset.id) request(kExpired);
        return;
    }
    if (auto table = RefData())
        Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(showTime, false, 1, false));
    --showTime;
}

void GiftShopItem::request(int8_t reqType) {
    if (ServerRequsetCallBack && Response) ServerRequsetCallBack(reqType, Response->get_Id());
}

// Does not check that goods id and price are set; the callers do that before they get here.
void GiftShopItem::pay() {
    if (Response)
        PayManager::Recharge(Response->get_Price(), Response->get_GoodsId(), Response->get_Id());
}

void GiftShopItem::BatchBuyProcess() {
    if (OnBatchBuy && Response) OnBatchBuy(Response);
}

void GiftShopItem::OnFunction() {
    if (!Response) return;
    const auto& gift = *Response;
    // Payment needs both the goods id and the price; a gift with only one of them is not treated
    // as paid.
    const bool paid = gift.__isset.goodsId && gift.__isset.price;
    switch (gift.get_Type()) {
        case 0:
            if (paid) return pay();
            if (!ServerRequsetCallBack) return;
            // Only batch state 1 hands the purchase to the owner through OnBatchBuy; the other
            // values send a plain request for this gift.
            if (gift.get_Batch_state() != 1) return request(kBuyRequest);
            return BatchBuyProcess();
        case 1: {
            auto ask = std::make_shared<msg::ConfirmmationResponse>(
                0, 0, ConstDict::Instance().Get(kConfirmText), false);
            Ref<GiftShopItem> self(this);
            // Compared by pointer, so an answer given after a rebind is dropped even if the new
            // object has the same gift id. Merged updates keep the object, and the answer still
            // counts.
            const GiftPtr asked = Response;
            DialogMgr::Instance().OpenConfirmmationDialog(ask, [self, asked](bool ok) {
                // The cell may have been rebound to another gift meanwhile.
                if (ok && self && self->Response == asked) self->request(kClaim);
            });
            return;
        }
        case 2:
            // State 5 pays under the same isNew condition that enables the button in BuyState, and
            // state 3 claims without payment. A press in another state does nothing.
            if (gift.get_State() == 5) {
                if (gift.get_IsNew() == 1 && paid) pay();
            } else if (gift.get_State() == 3) {
                request(kClaimFree);
            }
            return;
        // Type 3 never goes to the payment manager, even when goods id and price are set.
        case 3:
            if (gift.get_Batch_state() != 1) return request(kBuyRequest);
            return BatchBuyProcess();
        default:
            return;
    }
}

// Handles presses that carry a code and ignores the gift's type. Code 101 always sends its
// request, while 100 pays when goods id and price are both set and otherwise sends a request.
void GiftShopItem::_OnFunction(int keyEvent) {
    if (!Response) return;
    if (keyEvent == 101) {
        request(kKeyRequest);
    } else if (keyEvent == 100) {
        if (Response->__isset.goodsId && Response->__isset.price)
            pay();
        else if (ServerRequsetCallBack)
            request(kKeyPayRequest);
    }
}

// OnKey is the name under which _OnFunction receives its code, while OnFunction takes none.
void RegisterGiftShopItem() {
    engine::ComponentTypes::RegisterOnce<GiftShopItem>("GiftShopItem");
    QXTriggerDelegate::Register<GiftShopItem>("OnFunction", &GiftShopItem::OnFunction);
    QXTriggerDelegate::Register<GiftShopItem>("OnKey", &GiftShopItem::_OnFunction);
}

}  // namespace qx::features::shop
