/*
 * Runs the forge shop: it draws the shelf, sells its entries, and refreshes it once or repeatedly
 * until a good enough quality turns up. Each answer passes through `_OnInit`, which updates level,
 * countdown, refresh price and shelf. During an automatic run it ends in `AfterAutoAnswer`, which
 * either stops or plans the next request through `NextAutoStep`, so the loop is driven by the
 * answers and `isAuto` is its switch. Both kinds of refresh first go through `WithWarnings`. The
 * quality looked for is kept in `PlayerPrefs` between visits, and `SmithyItem` draws a single
 * entry and sends its purchase.
 */
#include "features/shop/forge/SmithyView.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/StepTargets.h"
#include "engine/ComponentTypes.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "protocol/item/ItemTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr float kBarSeconds = 0.25f;

void Hint(const std::string& text) { DialogMgr::Instance().AddHint(text, 2, 0, true, 2, 0); }

// A trait without a colour gives an empty string, so callers can join the result into their markup
// without testing a pointer.
std::string ColourCode(int32_t trait) {
    const auto* code = ConstDict::Instance().GetStringDictValue(SmithyView::kNameColours, trait);
    return code ? *code : std::string();
}
}  // namespace

// ---- helpers

bool forge::IsFree(const msg::QX8_ShopInfoResponse& entry) {
    const auto& costs = entry.get_ConsumeResource();
    // An absent cost list does not count as free, but an empty one does, as does a list of nulls
    // and zeros. A single price above 0 is enough to make the entry not free.
    if (!costs) return false;
    return std::all_of(costs->begin(), costs->end(),
                       [](const ForgePricePtr& c) { return !c || c->get_Num() == 0; });
}

int32_t forge::TraitOf(const msg::QX8_ShopInfoResponse& entry) {
    const auto& goods = entry.get_Resource();
    // An entry without goods has trait 0.
    return goods ? goods->get_Trait() : 0;
}

bool forge::IsWantedUnbought(const msg::QX8_ShopInfoResponse& entry,
                             const std::vector<int32_t>& wanted) {
    // State 0 means not bought yet. With 4 and 5 wanted, an entry of trait 5 in state 0 matches,
    // while the same entry in state 1 does not.
    return entry.get_State() == 0 &&
           std::find(wanted.begin(), wanted.end(), TraitOf(entry)) != wanted.end();
}

// ---- a shelf entry

namespace {
// The artifact operation screen showing forge goods: its plan label and first buttons hidden, the
// bag's artifact title, and the piece as a bag entry of its own.
void OpenArtifact(const std::shared_ptr<msg::QX8_ResourceResponse>& goods) {
    // The screen loads asynchronously; the callback holds the goods by shared pointer, so they
    // stay alive even if the shelf is replaced before it arrives.
    SceneMgr::Instance().LoadAsync(
        SmithyItem::kArtifactScreen,
        [goods](const SceneMgr::Viewer& viewer) {
            // The load may bring no viewer or one of another kind; in both cases nothing is
            // changed.
            auto* view =
                viewer ? dynamic_cast<dispatch::IGodheadOpertaionView*>(viewer.Get()) : nullptr;
            if (!view) return;
            view->Label102(false);
            view->SetTitle1(ConstDict::Instance().Get(SmithyItem::kArtifactTitle));
            if (auto root = viewer->GetSceneObject())
                if (auto table = root->GetComponent<QXRefData>())
                    for (int32_t button : {1, 2, 3}) Ext::SetVisiable(*table, button, false);
            if (const auto& detail = goods->get_WuqiDetail()) {
                auto piece = std::make_shared<msg::QX8_WuQiBagResponse>();
                // Id and number are copied only when they are set, so a field the goods lack stays
                // unset in the piece too.
                if (detail->__isset.id) piece->set_Wuqi_id(detail->get_Id());
                if (goods->__isset.num) piece->set_Num(goods->get_Num());
                piece->set_Detail(detail);
                view->SetItem(piece);
            }
        },
        false, false);
}
}  // namespace

void SmithyItem::Init(const ForgeEntryPtr& record) {
    // Kept before the early return, because the click handler and `OnFunction` work from this
    // record.
    Resp = record;
    auto table = RefData();
    if (!record || !table) return;
    gameObject().set_name("ForgeEntry" + std::to_string(record->get_Site()));
    const auto& goods = record->get_Resource();
    if (!data6) {
        data6 = table->GetEngineElement<ItemData6>(kGoods);
        if (data6) {
            data6->SetScale(1.3f);
            data6->SetMode(ItemData6::Mode::Simple);
            Ref<SmithyItem> self(this);
            data6->SetClickEvent(ItemData6::OnClick([self](ItemData6* cell) {
                // The handler is installed once but the row is filled again with other entries, so
                // it reads `Resp` at the moment of the click instead of keeping the first record.
                if (!self || !cell || !self->Resp) return;
                const auto& g = self->Resp->get_Resource();
                // Goods with a weapon or artifact detail open the artifact screen; anything else
                // shows the plain item tip.
                if (g && (g->get_WeaponDetail() || g->get_WuqiDetail())) {
                    OpenArtifact(g);
                    return;
                }
                Utils::ShowItemTip(cell, 0);
            }));
        }
    }
    if (data6) data6->SetResponse(goods);
    const int32_t trait = forge::TraitOf(*record);
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kFrameSprites, trait, 0));
    // A backdrop colour that does not read leaves the backdrop as it was.
    const auto& back = record->get_QualityBackImg();
    Ext::SetVisiable(*table, kBack, back.has_value());
    if (back) {
        if (auto rgb = item::ParseRgb(*back)) {
            Ext::SetColor(*table, kBack, ColorDict::GetColor(*rgb));
            Ext::SetColor(*table, kBackTint, ColorDict::GetColor(*rgb));
        } else {
            XLogger::LogWarning("forge: " + rgb.error());
        }
    }
    Ext::SetVisiable(*table, kOffSale, record->get_IsSaleOff());
    ResumeButtonState();
    const bool equipment = goods && (goods->get_WeaponDetail() || goods->get_WuqiDetail());
    // The equipment detail's level: the equipment piece's, else the general's weapon's.
    int32_t level = 0;
    if (goods && goods->get_WuqiDetail())
        level = goods->get_WuqiDetail()->get_RequiredLevel();
    else if (goods && goods->get_WeaponDetail())
        level = goods->get_WeaponDetail()->get_RequiredLevel();
    Ext::SetText(
        *table, kRequirement,
        equipment ? TryFormat(ConstDict::Instance().Get(kLevelText), level) : std::string());
    // Three pieces of "Sword" with the colour code ff0000 read "[ff0000]Swordx3[-]". The number is
    // left out below 2, and the closing tag ends the colour.
    std::string name = "[" + ColourCode(trait) + "]" +
                       (goods ? goods->get_Resource().value_or("") : std::string());
    if (goods && goods->get_Num() >= 2) name += "x" + Utils::GetValString(goods->get_Num(), 99999);
    Ext::SetText(*table, kName, name + "[-]");
    const auto& costs = record->get_ConsumeResource();
    if (costs && !costs->empty()) {
        // The price cell is looked up only once an entry has a price, and it shows the first cost
        // of the list.
        if (!consumeData6) {
            consumeData6 = table->GetEngineElement<ItemData6>(kPrice);
            if (consumeData6) {
                consumeData6->SetScale(0.5f);
                consumeData6->SetMode(ItemData6::Mode::Normal);
                consumeData6->SetClickEvent(ItemData6::OnClick([](ItemData6* cell) {
                    if (!cell) return;
                    if (auto r =
                            std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(cell->Response()))
                        FindView::OpenFindView(r, 0);
                }));
            }
        }
        if (consumeData6) {
            Ext::SetVisiable(*table, kPrice, true);
            consumeData6->SetResponse(costs->front());
        }
    } else if (consumeData6) {
        // A row used again for an entry without costs hides its price. Letting go of the cell
        // makes the next entry with a price look it up and set it up afresh.
        Ext::SetVisiable(*table, kPrice, false);
        consumeData6 = nullptr;
    }
}

void SmithyItem::SetBuyState(QXUITriggerState state) {
    if (auto table = RefData()) Ext::SetButtonState(*table, kBuy, state);
}

// Gives the buy button the state its record calls for: disabled when bought, normal otherwise. The
// view also calls this at the end of an automatic run to undo the lock it had put on the buttons.
void SmithyItem::ResumeButtonState() {
    SetBuyState(Resp && Resp->get_State() == 1 ? QXUITriggerState::ShowButDisable
                                               : QXUITriggerState::Normal);
}

void SmithyItem::OnFunction(int32_t) {
    if (!Resp) return;
    // Sends both the entry's id and its place on the shelf. Nothing changes here; the button
    // follows the state in the next record the row is given.
    RequestFactory::SendQX8_ShopRequest(kBuyRequest, kShopType, Resp->get_Id(), Resp->get_Site());
}

// ---- the forge

void SmithyView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto table = RefData()) {
        if (table->Exist(kQualities))
            if (auto list = table->GetArrayElement<int32_t>(kQualities)) qualities_ = *list;
        if (table->Exist(kDelay)) delay_ = static_cast<float>(table->GetElement<float>(kDelay));
    }
    // The list is indexed below and in `OnChangeTrait`, so it must hold at least one quality.
    if (qualities_.empty()) qualities_.push_back(0);
    curTrait = engine::PlayerPrefs::GetInt(kTraitKey, -1);
    // -1 stands for no saved choice; the quality at the current index is then taken and saved.
    if (curTrait == -1) {
        curTrait = qualities_[curIndex];
        SaveValue();
    } else {
        auto at = std::find(qualities_.begin(), qualities_.end(), curTrait);
        // A saved quality that the list no longer has falls back to the last one: with 3, 4, 5 and
        // a saved 6, the index becomes 2 and 5 is saved in its place.
        curIndex = at == qualities_.end() ? static_cast<int32_t>(qualities_.size()) - 1
                                          : static_cast<int32_t>(at - qualities_.begin());
        if (qualities_[curIndex] != curTrait) {
            curTrait = qualities_[curIndex];
            SaveValue();
        }
    }
    WriteQualityLabel();
    // Brings the buttons into their resting state. True skips the rows, since no shelf has been
    // drawn yet.
    OnStopAutoRefresh(true);
}

void SmithyView::_OnDestroy() {
    // The automatic refresh belongs to the screen: nothing is sent once it is gone.
    isAuto = false;
    if (wait_) wait_->Dispose();
    if (tick_) tick_->Dispose();
    QXSceneViewer::_OnDestroy();
}

void SmithyView::SaveValue() {
    engine::PlayerPrefs::SetInt(kTraitKey, curTrait);
    engine::PlayerPrefs::Save();
}

void SmithyView::WriteQualityLabel() {
    auto table = RefData();
    if (!table) return;
    const auto* name = ConstDict::Instance().GetStringDictValue(kQualityNames, curTrait);
    Ext::SetButtonText(
        *table, kAuto,
        "[" + ColourCode(curTrait) + "]" +
            TryFormat(ConstDict::Instance().Get(kQualityLabel), name ? *name : std::string()) +
            "[-]");
}

// Locks the arrow that would lead past either end of the list; with a single quality both are
// locked.
void SmithyView::CheckButtonEdge() {
    WriteQualityLabel();
    auto table = RefData();
    if (!table || qualities_.empty()) return;
    Ext::SetButtonState(*table, kPrevious,
                        curTrait == qualities_.front() ? QXUITriggerState::ShowButDisable
                                                       : QXUITriggerState::Normal);
    Ext::SetButtonState(*table, kNext,
                        curTrait == qualities_.back() ? QXUITriggerState::ShowButDisable
                                                      : QXUITriggerState::Normal);
}

// Direction 1 steps back and 2 steps forward; any other value, or a step past an end, leaves the
// choice alone and writes nothing. With 3, 4, 5 and 4 chosen, direction 2 gives 5, and a second
// press does nothing.
void SmithyView::OnChangeTrait(int32_t dir) {
    int32_t next = curIndex;
    if (dir == 2 && curIndex + 1 < static_cast<int32_t>(qualities_.size()))
        next = curIndex + 1;
    else if (dir == 1 && curIndex - 1 >= 0)
        next = curIndex - 1;
    if (next == curIndex) return;
    curIndex = next;
    curTrait = qualities_[curIndex];
    CheckButtonEdge();
    SaveValue();
}

void SmithyView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& answer = QXThriftData();
    auto table = RefData();
    // Answers for another shop type are ignored as a whole, so they cannot overwrite the forge's
    // shelf or price.
    if (!answer || !table || answer->get_RespType() != kShopType) return;
    if (answer->__isset.blacksmith_level)
        Ext::SetText(*table, kLevel, std::to_string(answer->get_Blacksmith_level()));
    if (answer->__isset.blacksmith_exp && answer->__isset.blacksmith_max) {
        // A maximum of 0 shows an empty bar instead of dividing by it.
        Ext::SetSliderValue(*table, kExpBar,
                            Ext::Ratio(answer->get_Blacksmith_exp(), answer->get_Blacksmith_max()),
                            false, kBarSeconds);
        Ext::SetText(*table, kExpText,
                     std::to_string(answer->get_Blacksmith_exp()) + "/" +
                         std::to_string(answer->get_Blacksmith_max()));
    }
    if (answer->__isset.times) time = answer->get_Times();
    // Every answer starts the countdown afresh. If the old ticker stayed alive, `time` would drop
    // by two each second.
    if (tick_) tick_->Dispose();
    TickTime();
    // The action holds a plain `this`, which is why `_OnDestroy` has to dispose the ticker.
    tick_ = QXTickHelper::Repeat(QXTickHelper::Action([this] { TickTime(); }), 1.f, 1.f, this);
    if (const auto& price = answer->get_RefreshResource()) {
        // Remembered for the automatic refresh, which checks this price before each step; an
        // answer without a price keeps the last one.
        consume = price;
        if (!data6) {
            data6 = table->GetEngineElement<ItemData6>(kPriceHost);
            if (data6) {
                data6->SetScale(0.65f);
                data6->SetMode(ItemData6::Mode::Normal);
                data6->SetClickEvent(ItemData6::OnClick([](ItemData6* cell) {
                    if (!cell) return;
                    if (auto r =
                            std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(cell->Response()))
                        FindView::OpenFindView(r, 0);
                }));
            }
        }
        if (data6) data6->SetResponse(price);
    }
    if (const auto& map = answer->get_ConsumeMap()) {
        auto it = map->find(kAllCurrencies);
        // A copy of the list is kept, because the background frame may arrive only after this
        // answer and `AddCurrencies` then needs it.
        consumeList = it != map->end() && it->second
                          ? std::make_shared<std::vector<ForgePricePtr>>(*it->second)
                          : nullptr;
        AddCurrencies();
    }
    const auto& shelf = answer->get_ShopList();
    if (!shelf) return;
    const bool running = isAuto;
    QXRefList::UpdateListRef<SmithyItem, ForgeEntryPtr>(
        *table, kShelf, kEntryTemplate, shopItems, *shelf,
        QXRefList::SetMethod<SmithyItem, ForgeEntryPtr>(
            [running](const Ref<SmithyItem>& item, const ForgeEntryPtr& entry) {
                if (!item) return;
                item->Init(entry);
                // `Init` has just set the button from the record, so the lock of an automatic run
                // has to come after it.
                if (running) item->SetBuyState(QXUITriggerState::ShowButDisable);
            }),
        nullptr, nullptr, true);
    // Runs after the rows are drawn: if the run ends here, it has to release the buy buttons
    // locked just above.
    if (isAuto) AfterAutoAnswer();
}

void SmithyView::AddCurrencies() {
    // Called both when an answer arrives and when the background has loaded; whichever comes
    // second finds list and frame together. `isInit` keeps the currencies from being added again
    // by later answers.
    if (isInit || !consumeList || consumeList->empty()) return;
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    if (!frame) return;
    for (const auto& c : *consumeList) {
        if (!c) continue;
        // A currency with an item detail is counted in the bag, one without is an attribute of the
        // player.
        frame->AddRightAttribute(c->get_ItemDetail()
                                     ? QXUIBackground::AttributeType::BagItem
                                     : QXUIBackground::AttributeType::PlayerAttribute,
                                 c);
    }
    isInit = true;
}

void SmithyView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    AddCurrencies();
}

// Shows the time first and lowers it afterwards: from 2 the calls show 2, then 1, then an empty
// text, and that third call stops the ticker.
void SmithyView::TickTime() {
    auto table = RefData();
    if (table)
        Ext::SetText(*table, kCountdown,
                     time >= 1 ? Utils::GetTimeHHMMSS(time, false, 1, false) : "");
    const bool over = time < 1;
    --time;
    if (over && tick_) tick_->Dispose();
}

// Runs `go` at once, or after a confirmation if the refresh would lose something on the shelf. At
// most one question is asked, and free entries come before wanted ones. Without an answer `go` is
// not run at all.
void SmithyView::WithWarnings(std::function<void()> go) {
    const auto& answer = QXThriftData();
    if (!answer) return;
    std::vector<ForgeEntryPtr> shelf;
    if (answer->get_ShopList()) shelf = *answer->get_ShopList();
    int32_t ask = 0;
    if (std::any_of(shelf.begin(), shelf.end(),
                    [](const ForgeEntryPtr& e) { return e && forge::IsFree(*e); })) {
        ask = kFreeAsk;
    } else if (auto wanted = ConstDict::Instance().GetI32List(kWantedList)) {
        const std::vector<int32_t> list(wanted->begin(), wanted->end());
        if (std::any_of(shelf.begin(), shelf.end(), [&list](const ForgeEntryPtr& e) {
                return e && forge::IsWantedUnbought(*e, list);
            }))
            ask = kWantedAsk;
    }
    if (!ask) {
        go();
        return;
    }
    auto question =
        std::make_shared<msg::ConfirmmationResponse>(0, 0, ConstDict::Instance().Get(ask), false);
    Ref<SmithyView> self(this);
    // The dialog calls back after this function has returned, so `go` is moved into the callback
    // and must not refer to locals of its caller. It runs only on a yes and while the screen still
    // exists.
    DialogMgr::Instance().OpenConfirmmationDialog(question, [self, go = std::move(go)](bool ok) {
        if (ok && self) go();
    });
}

void SmithyView::OnFunction(int32_t) {
    WithWarnings([] { RequestFactory::SendQX8_ShopRequest(kRefreshRequest, kShopType, 0, 0); });
}

void SmithyView::OnAutoRefresh() {
    Ref<SmithyView> self(this);
    WithWarnings([self] {
        if (self) self->CheckRequest();
    });
}

// Tells whether the player can pay for a refresh. It is not a silent test: a tip that the check
// passes back is shown as a hint.
bool SmithyView::HoldsPrice() {
    return ItemData6::CheckSelfResources(
        consume, [](const std::string& tip, const ForgePricePtr&) { Hint(tip); });
}

void SmithyView::CheckRequest() {
    // A run already under way is not started twice, which would leave two chains of requests.
    if (isAuto) return;
    // Before any answer has named the price there is nothing to check it against: no run.
    if (!consume) {
        XLogger::LogWarning("forge: no refresh price known yet; the automatic refresh waits");
        return;
    }
    // Set before the request is sent, so that `_OnInit` already treats the answer as part of the
    // run. The first request goes out without the delay that the later ones wait for.
    isAuto = HoldsPrice();
    if (!isAuto) return;
    RequestFactory::SendQX8_ShopRequest(kRefreshRequest, kShopType, 0, 0);
    SetRunning(true);
}

void SmithyView::SetRunning(bool running) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kAuto, !running);
    Ext::SetVisiable(*table, kStop, running);
    // The quality cannot be changed during a run, because each answer is compared with it. On
    // stopping, `CheckButtonEdge` decides about the arrows, as one of them may have to stay locked
    // at an end of the list.
    if (running) {
        Ext::SetButtonState(*table, kPrevious, QXUITriggerState::ShowButDisable);
        Ext::SetButtonState(*table, kNext, QXUITriggerState::ShowButDisable);
        Ext::SetButtonState(*table, kRefresh, QXUITriggerState::ShowButDisable);
    } else {
        CheckButtonEdge();
        Ext::SetButtonState(*table, kRefresh, QXUITriggerState::Normal);
    }
}

void SmithyView::AfterAutoAnswer() {
    const auto& answer = QXThriftData();
    bool found = false;
    // The chosen quality is a minimum: with 4 chosen, a shelf of 2, 3 and 5 counts as a find.
    if (answer && answer->get_ShopList())
        for (const auto& e : *answer->get_ShopList())
            if (e && forge::TraitOf(*e) >= curTrait) found = true;
    const bool held = HoldsPrice();
    // The run goes on only while nothing is found and the price can still be paid. Otherwise it
    // stops, and the found hint appears only if there was a find.
    if (held && !found) {
        NextAutoStep();
        return;
    }
    OnStopAutoRefresh(false);
    if (found) Hint(ConstDict::Instance().Get(kFoundHint));
}

void SmithyView::NextAutoStep() {
    // Replaces any wait still pending, so that a single request is due at a time.
    if (wait_) wait_->Dispose();
    // Bound to the screen: a step that falls due after it closed sends nothing.
    Ref<SmithyView> self(this);
    wait_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                      if (!self) return;
                                      // The player may stop the run during the wait, so the switch
                                      // is tested when the step falls due and not when it is
                                      // planned.
                                      if (self->isAuto)
                                          RequestFactory::SendQX8_ShopRequest(kRefreshRequest,
                                                                              kShopType, 0, 0);
                                      else
                                          self->ResumeButtonState();
                                  }),
                                  delay_, this);
}

void SmithyView::ResumeButtonState() {
    // Inactive rows are passed over; `Init` sets their button when they are filled again.
    for (auto& item : shopItems)
        if (item && item->gameObject().activeSelf()) item->ResumeButtonState();
}

void SmithyView::OnStopAutoRefresh(bool isNoRefresh) {
    // With the switch off, an answer still on its way is drawn as an ordinary refresh and asks for
    // no further one.
    isAuto = false;
    SetRunning(false);
    // False releases the buy buttons that the run had locked; `_OnAwake` passes true because there
    // are no rows to release.
    if (!isNoRefresh) ResumeButtonState();
}

void SmithyView::OnStopControl() { OnStopAutoRefresh(false); }

void RegisterSmithyView() {
    engine::ComponentTypes::RegisterOnce<SmithyView>("SmithyView");
    engine::ComponentTypes::RegisterOnce<SmithyItem>("SmithyItem");
    QXTriggerDelegate::Register<SmithyView>("OnFunction", &SmithyView::OnFunction);
    QXTriggerDelegate::Register<SmithyView>("OnClose", &SmithyView::OnClose);
    QXTriggerDelegate::Register<SmithyView>("OnChangeTrait", &SmithyView::OnChangeTrait);
    QXTriggerDelegate::Register<SmithyView>("OnAutoRefresh", &SmithyView::OnAutoRefresh);
    QXTriggerDelegate::Register<SmithyView>("OnStopControl", &SmithyView::OnStopControl);
    // "OnFunction" is registered separately for each type: on the view it refreshes the shelf, on
    // an entry it buys.
    QXTriggerDelegate::Register<SmithyItem>("OnFunction", &SmithyItem::OnFunction);
}

}  // namespace qx::features::shop
