/*
 * Drives a gift screen that shows either a shelf of gift rows or one chosen gift with its price,
 * limit and countdown. A server answer is handled in _OnInit, where the response type decides
 * whether the shelf is rebuilt, its cells are refreshed in place or the chosen gift is shown.
 * Requests from the shelf's cells pass through their row to the screen, which adds giftShopId
 * before sending. The display, the price roll and the buttons share _selectGiftInfo, and
 * ShowSelectItem replaces it, so an old price must be read before that call. Cells loaded
 * asynchronously take the data current on their arrival.
 */
#include "features/shop/giftshop/FreeBuyShopView.h"

#include <cmath>

#include "app/sdk/PayManager.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/GiftInfo.h"
#include "protocol/item/ShopTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr const char* kTick = "FreeBuyTickTime";

// Registering and unregistering both build their handler here, from the same method, view and
// token, so that the second call names the same subscription as the first.
GameEventHandler CloseHandler(FreeBuyShopView* view) {
    return GameEventHandler::Bind<&FreeBuyShopView::CloseRewardView>(view, view->Token());
}
}  // namespace

// ---- a shelf row

void ShopShelfItem::Init(const GiftList& giftList) {
    auto table = RefData();
    if (!table) return;
    for (size_t i = 0; i < giftList.size(); ++i) {
        if (!uItem) continue;
        // Cell i goes under element number PointStartIndex + i of the row's table, so the third
        // gift uses PointStartIndex + 2. The row template therefore needs consecutive numbers, at
        // least as many as the gifts handed to one row.
        auto cell = QXRefDataBaseExtension::Instantiate<GiftShopItem>(
            *table, static_cast<int32_t>(i) + PointStartIndex,
            Ref<engine::GameObject>(&uItem->gameObject()));
        if (!cell) continue;
        cell->gameObject().SetActive(true);
        cell->transform().set_localPosition(engine::Vector3());
        // The cell receives the callbacks the row holds at this moment, so whoever creates a row
        // must set them before calling Init.
        cell->WaitDeleteCallBack = WaitDeleteCallBack;
        cell->ServerRequsetCallBack = ServerRequsetCallBack;
        cell->OnBatchBuy = OnBatchBuy;
        if (PointStartIndex == kSecondLayout)
            cell->InitNew(giftList[i]);
        else if (PointStartIndex == kFirstLayout)
            cell->Init(giftList[i]);
        items.push_back(cell);
    }
}

// Refreshes cells in place by matching gift ids. The list may hold gifts of other rows: those
// without a matching cell here are skipped, and no cell is added or removed.
void ShopShelfItem::UpdateData(const GiftList& giftInfoList) {
    for (const auto& gift : giftInfoList) {
        if (!gift) continue;
        for (auto& cell : items) {
            if (!cell || !cell->Response || cell->Response->get_Id() != gift->get_Id()) continue;
            // The second layout refills its cell with the same call that Init uses, while the
            // first has a separate update path.
            if (PointStartIndex == kSecondLayout)
                cell->InitNew(gift);
            else
                cell->UpdateData(gift, true);
            break;
        }
    }
}

// ---- the screen

void FreeBuyShopView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<FreeBuyShopView> self(this);
    // The countdown is started and cancelled by this name, so it has to be registered before
    // ShowSelectItem can schedule it. The reference is tested on each tick because the view may be
    // gone by then.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
    if (auto table = RefData()) {
        // Both the shelf and the selection panel start hidden, since only the first answer tells
        // which of them is wanted.
        Ext::SetVisiable(*table, kShelfPanel, false);
        Ext::SetVisiable(*table, kSelectPanel, false);
        Ext::SetVisiable(*table, kWakeShown, true);
        Ext::SetVisiable(*table, kWakeHidden, false);
        Ext::SetVisiable(*table, kShelfNode, false);
        Ext::SetVisiable(*table, kCurrencyIcon, false);
    }
    GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                          CloseHandler(this));
}

void FreeBuyShopView::_OnDestroy() {
    // Checked first so that teardown does not ask for the event manager when there is none.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                                CloseHandler(this));
    QXSceneViewer::_OnDestroy();
}

// The end of the reward display also ends this screen; the event's arguments are not used and
// nothing is returned to the sender.
OutPtr FreeBuyShopView::CloseRewardView(const InputPtr&) {
    OnClose();
    return nullptr;
}

void FreeBuyShopView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto table = RefData()) Ext::SetText(*table, kGotoText, msg);
}

// Reads a number stored in the reference table. A missing entry or one of another type, a float
// included, gives 0.
int32_t FreeBuyShopView::intValue(int32_t id) {
    auto table = RefData();
    const QXRefValue* v = table ? table->FindValue(id) : nullptr;
    return v && v->Is<int32_t>() ? static_cast<int32_t>(v->As<int32_t>()) : 0;
}

// Unlike intValue this accepts both number types, so a whole number stored as an integer still
// counts; anything else gives 0.
float FreeBuyShopView::floatValue(int32_t id) {
    auto table = RefData();
    const QXRefValue* v = table ? table->FindValue(id) : nullptr;
    if (v && v->Is<float>()) return static_cast<float>(v->As<float>());
    return v && v->Is<int32_t>() ? static_cast<float>(v->As<int32_t>()) : 0.f;
}

// Uses the giftShopId held at the time of the press, not the one known when the row was built.
void FreeBuyShopView::ServerRequsetCallBack(int8_t reqType, int32_t giftId) {
    RequestFactory::SendQX8_GiftShopRequest(reqType, giftShopId, giftId, 0, 0, 0);
}

// Keeps the shelf and the selection panel exclusive: showing one hides the other.
void FreeBuyShopView::ShowShopType(bool isShowList) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kShelfPanel, isShowList);
    Ext::SetVisiable(*table, kShelfNode, isShowList);
    Ext::SetVisiable(*table, kSelectPanel, !isShowList);
}

void FreeBuyShopView::showOwnCurrency() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table || !record->get_MyResource()) return;
    const auto& mine = *record->get_MyResource();
    Ext::SetSpriteName(*table, kCurrencyIcon, mine.get_Icon());
    // What the player holds now, not the answer's number.
    Ext::SetText(*table, kCurrencyNum, std::to_string(ItemData6::GetQX8_ResourceNum(mine)));
    Ext::SetText(*table, kCurrencyName, mine.get_Resource().value_or(""));
}

void FreeBuyShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const auto title = [&] {
        if (record->__isset.name) Ext::SetText(*table, kTitle, record->get_Name().value_or(""));
    };
    switch (record->get_RespType()) {
        case 3:
            // A selected id of 0 stands for no choice and shows the shelf; another id shows the
            // selection panel.
            ShowShopType(record->get_SelectedGiftShopId() == 0);
            ShowSelectItem();
            break;
        case 4: {
            const auto& list = record->get_GiftInfoList();
            GiftPtr found;
            if (list)
                for (const auto& g : *list)
                    if (g && g->get_Id() == record->get_SelectedGiftShopId()) {
                        found = g;
                        break;
                    }
            if (found) {
                // Without an earlier choice there is no price to roll from: start at the new one.
                currentPrice = static_cast<float>(_selectGiftInfo ? _selectGiftInfo->get_Price()
                                                                  : found->get_Price());
                // Both ends of the roll are fixed before ShowSelectItem swaps in the new gift.
                // With 100 shown before and 50 in the answer, the roll runs from 100 to 50; in the
                // reverse order both ends would be 50 and nothing would roll.
                bargainPrice = static_cast<float>(found->get_Price());
                ShowSelectItem();
            }
            Ext::StartAnimation(*table, kBargainTween, true, true, nullptr, 1.f);
            break;
        }
        case 5:
            Ext::SetVisiable(*table, kShelfNode, true);
            ShowShopType(record->get_SelectedGiftShopId() == 0);
            if (record->__isset.giftShopId) giftShopId = record->get_GiftShopId();
            if (record->get_GiftInfoList()) {
                if (record->get_SelectedGiftShopId() != 0)
                    ShowSelectItem();
                else
                    InstanceShelfItem(record->get_GiftInfoList());
            }
            title();
            break;
        case 20:
            Ext::SetVisiable(*table, kShelfPanel, true);
            // Taking the capacity from this value is what makes InstanceShelfItem pick the second
            // layout, as it compares the two. If the table lacks the value, the capacity becomes 0
            // and no rows are built.
            SHELF_ITEM_CAPACITY = intValue(kSecondCapacity);
            Ext::SetVisiable(*table, kCurrencyIcon, true);
            if (record->__isset.giftShopId) giftShopId = record->get_GiftShopId();
            if (record->get_GiftInfoList()) InstanceShelfItem(record->get_GiftInfoList());
            showOwnCurrency();
            title();
            break;
        case 21:
        case 22:
            // These answers keep the existing rows: the balance is redrawn and each row picks its
            // own gifts out of the list.
            showOwnCurrency();
            if (const auto& list = record->get_GiftInfoList())
                for (auto& [r, row] : items)
                    if (row) row->UpdateData(*list);
            break;
        default:
            break;
    }
}

void FreeBuyShopView::Clear() {
    // Rows are destroyed at once rather than at the end of the frame, so the layout pass that
    // follows a rebuild does not count the old ones.
    for (auto& [r, row] : items)
        if (row) engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
    items.clear();
}

void FreeBuyShopView::InstanceShelfItem(const std::shared_ptr<GiftList>& giftList) {
    auto table = RefData();
    if (!giftList || !table) return;
    // Comes after the null checks: a missing list leaves the old shelf standing, while an empty
    // one clears it.
    Clear();
    const int32_t c = SHELF_ITEM_CAPACITY;
    const bool second = c == intValue(kSecondCapacity);
    const int32_t start = second ? ShopShelfItem::kSecondLayout : ShopShelfItem::kFirstLayout;
    auto cellTemplate = table->ProbeEngineElement<GiftShopItem>(second ? kSecondCell : kFirstCell);
    // Divided as doubles so that a capacity of 0 gives infinity or NaN, which the finite check
    // below turns into no rows, instead of an integer division by zero. Seven gifts at three per
    // row give 2.33, rounded up to 3 rows.
    const double quotient = static_cast<double>(giftList->size()) / c;
    // A capacity of 0 or less builds no rows.
    const int32_t rows =
        std::isfinite(quotient) && quotient > 0 ? static_cast<int32_t>(std::ceil(quotient)) : 0;
    Ref<FreeBuyShopView> self(this);
    for (int32_t r = 0; r < rows; ++r) {
        auto row = QXRefDataBaseExtension::Instantiate<ShopShelfItem>(*table, kGrid, kRowTemplate);
        if (!row) continue;
        row->gameObject().SetActive(true);
        // The template, callback and start index must be in place before row->Init, which reads
        // them while creating the cells.
        row->uItem = cellTemplate;
        row->ServerRequsetCallBack = [self](int8_t reqType, int32_t giftId) {
            if (self) self->ServerRequsetCallBack(reqType, giftId);
        };
        row->PointStartIndex = start;
        const size_t from = static_cast<size_t>(r) * static_cast<size_t>(c);
        // The last row may be short: with seven gifts and a capacity of three, row 2 runs from 6
        // to min(7, 9) = 7 and holds one gift.
        const size_t to = std::min(giftList->size(), from + static_cast<size_t>(c));
        row->Init(GiftList(giftList->begin() + static_cast<std::ptrdiff_t>(from),
                           giftList->begin() + static_cast<std::ptrdiff_t>(to)));
        items[r] = row;
    }
    // The keys kGotoText and kCurrencyIcon are used here to look up plain numbers, the grid's x
    // and y, and not the label and icon set elsewhere. A missing number counts as 0.
    if (second)
        if (auto grid = table->GetEngineElementTransform(kGrid))
            grid->set_localPosition(
                engine::Vector3(floatValue(kGotoText), floatValue(kCurrencyIcon), 0));
    QXRefLayout::RepositionAll(*table, kGrid, false, false);
}

void FreeBuyShopView::ShowSelectItem() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table || !record->get_GiftInfoList()) return;
    // Cleared before the search, so an id absent from the list leaves no chosen gift and
    // OnFunction then ignores presses.
    _selectGiftInfo = nullptr;
    for (const auto& g : *record->get_GiftInfoList())
        if (g && g->get_Id() == record->get_SelectedGiftShopId()) {
            _selectGiftInfo = g;
            break;
        }
    if (const auto& gift = _selectGiftInfo) {
        const auto& contents = gift->get_ResourceList();
        if (contents && !contents->empty() && contents->front()) {
            const auto first = contents->front();
            // The item cell is loaded once and reused. While the load is under way, further
            // answers start no second one, because the callback reads whichever gift is chosen
            // when it runs.
            if (onlyItem) {
                onlyItem->SetResponse(first);
            } else if (!loadingItem_) {
                loadingItem_ = true;
                Ref<FreeBuyShopView> self(this);
                QXRefDataBaseExtension::InstantiatePoolUnit<ItemData6>(
                    *table, kSelectMount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                    Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
                        if (!self) return;
                        // Reset before the null check, so that after a failed load the next answer
                        // can try again.
                        self->loadingItem_ = false;
                        if (!cell) return;
                        self->onlyItem = cell;
                        cell->SetMode(ItemData6::Mode::Package);
                        cell->SetClickEvent(
                            ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                        // The gift chosen when the cell arrived.
                        const auto& now = self->_selectGiftInfo;
                        const auto& list = now ? now->get_ResourceList() : nullptr;
                        if (list && !list->empty()) cell->SetResponse(list->front());
                    }));
            }
        }
        if (gift->__isset.name) Ext::SetText(*table, kSelectTitle, gift->get_Name().value_or(""));
        // The format is stored before showPrice, which reads it both here and on every frame of
        // the price roll.
        if (gift->__isset.usePriceDesc && gift->__isset.price) {
            priceDesc = gift->get_UsePriceDesc().value_or("");
            showPrice(static_cast<float>(gift->get_Price()));
        }
        const std::string limit = gift->get_FiniteDesc().value_or("");
        Ext::SetText(*table, kSelectLimit, limit);
        // Only a limit text from which a count can be read changes the button: 0 left disables it,
        // 1 or more makes it normal.
        if (!limit.empty())
            if (const auto left = item::ParseLimitLeft(limit))
                Ext::SetButtonState(
                    *table, kLimitButton,
                    *left < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
        if (gift->get_DownTime() > 0) {
            // A countdown already running simply continues from the new value; starting another
            // would take off two seconds per second.
            remainTime = gift->get_DownTime();
            if (!Counting()) {
                // The first tick draws the time at once instead of a second later. With a time of
                // 1 it brings remainTime to 0 and closes the screen, and the check below then
                // keeps the timer from being scheduled after its own cancel.
                TickTime();
                if (remainTime > 0) InvokeRepeating(kTick, 1.f, 1.f);
            }
        }
    }
    showCurrencyBar();
}

void FreeBuyShopView::showCurrencyBar() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table || !record->get_MyResource()) return;
    const auto mine = record->get_MyResource();
    // Follows the same pattern as the item cell: reuse the loaded bar, allow one load at a time,
    // and build from the record current when the bar arrives.
    if (_ctrl) {
        _ctrl->Build(mine);
        return;
    }
    if (loadingBar_) return;
    loadingBar_ = true;
    Ref<FreeBuyShopView> self(this);
    Utils::LoadConsumable(table->GetEngineElementTransform(kCurrencyBar),
                          [self](const Ref<ConsumableTemplateContrl>& bar) {
                              if (!self) return;
                              self->loadingBar_ = false;
                              if (!bar) return;
                              self->_ctrl = bar;
                              const auto& now = self->QXThriftData();
                              if (now && now->get_MyResource()) bar->Build(now->get_MyResource());
                          });
}

// Puts the price into the gift's own format, cutting off the fraction, so 85.9 during a roll is
// shown as 85.
void FreeBuyShopView::showPrice(float price) {
    auto table = RefData();
    if (!table) return;
    // A format that does not read leaves the price as it was.
    const auto text = item::FormatPrice(priceDesc, static_cast<int64_t>(std::trunc(price)));
    if (!text) {
        XLogger::LogWarning(text.error(), "FreeBuyShopView");
        return;
    }
    Ext::SetText(*table, kSelectPrice, *text);
}

bool FreeBuyShopView::Counting() const { return IsInvoking(kTick); }

void FreeBuyShopView::TickTime() {
    if (auto table = RefData())
        Ext::SetText(*table, kSelectCountdown, Utils::GetTimeHHMMSS(remainTime, true, 1, false));
    // The time is drawn before it is reduced. Starting from 3, the ticks show 3, 2 and 1, and the
    // one that shows 1 reaches 0, stops the timer and closes the screen.
    --remainTime;
    if (remainTime <= 0) {
        CancelInvoke(kTick);
        OnClose();
    }
}

void FreeBuyShopView::OnFunction(int32_t code) {
    // A copy of the pointer keeps this gift alive through the call, even if _selectGiftInfo is
    // replaced meanwhile.
    const auto gift = _selectGiftInfo;
    if (!gift) return;
    switch (code) {
        case kBargainCode:
            RequestFactory::SendQX8_GiftShopRequest(kBargainRequest, giftShopId, gift->get_Id(), 0,
                                                    0, 0);
            break;
        case kBuyCode:
            // A gift carrying both a goods id and a price is paid for through PayManager; one
            // lacking either is bought with a shop request.
            if (gift->__isset.goodsId && gift->__isset.price)
                PayManager::Recharge(gift->get_Price(), gift->get_GoodsId(), gift->get_Id());
            else
                RequestFactory::SendQX8_GiftShopRequest(kBuyRequest, giftShopId, gift->get_Id(), 0,
                                                        0, 0);
            break;
        default:
            break;
    }
}

void FreeBuyShopView::OnNumberScroll() { StartRoutine(AnimationLabel(currentPrice, bargainPrice)); }

// Rolls the label down, closing 30% of the remaining gap each frame: from 100 to 50 it shows 85,
// then 74 (74.5 cut), and so on. If the new price is equal or higher, the loop is skipped and the
// price appears at once.
engine::Routine FreeBuyShopView::AnimationLabel(float current, float bargain) {
    float p = current;
    const float b = bargain;
    while (p - b > 0.1f) {
        p += (b - p) * 0.3f;
        showPrice(p);
        co_await engine::NextFrame();
    }
    // The loop stops up to 0.1 short of the target, so the exact price is written last.
    showPrice(b);
}

void RegisterFreeBuyShop() {
    engine::ComponentTypes::RegisterOnce<FreeBuyShopView>("FreeBuyShopView");
    engine::ComponentTypes::RegisterOnce<ShopShelfItem>("ShopShelfItem");
    // Triggers refer to these methods by string, so renaming a method in C++ must not change its
    // string unless the assets using it change too.
    QXTriggerDelegate::Register<FreeBuyShopView>("OnClose", &FreeBuyShopView::OnClose);
    QXTriggerDelegate::Register<FreeBuyShopView>("OnFunction", &FreeBuyShopView::OnFunction);
    QXTriggerDelegate::Register<FreeBuyShopView>("OnNumberScroll",
                                                 &FreeBuyShopView::OnNumberScroll);
    // The bargain tween group's finish starts the roll.
    widgets::EventDelegate::Register<FreeBuyShopView>("OnNumberScroll",
                                                      &FreeBuyShopView::OnNumberScroll);
}

}  // namespace qx::features::shop
