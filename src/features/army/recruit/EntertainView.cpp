/*
 * Runs a page of guest generals on which the player can lock guests, refresh the others, hold a
 * feast for awards and preview generals. The page sends one request with a kind byte for each
 * action, and the response comes back through _OnInit, which switches on its type and redraws just
 * the parts that type concerns. Guest cards pass lock presses to the page through LockCallback;
 * the page's lockGenerals list decides which marks stand and goes out with refreshes and lock
 * reports. A one-second tick counts down to the next load request. The preview panel is loaded on
 * first use, dropped when the page is disabled, and filled by its own request.
 */
#include "features/army/recruit/EntertainView.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/EmbattleRules.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/ActivityRequests.h"
#include "shell/login/HelpViewer.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

constexpr int32_t kCountText = 7024;
constexpr int32_t kMessageDialog = 50002002, kMessagePriority = 60;
constexpr int32_t kAwardAnimation = 4;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Looks the ids up in the roster, keeping their order. Ids with no record are dropped, so the
// result can be shorter than the list given, and it holds no null entries.
std::vector<GeneralPtr> RosterGenerals(const std::vector<int32_t>& ids) {
    std::vector<GeneralPtr> found;
    for (int32_t id : ids)
        if (auto g = GeneralMgr::Instance().GetGeneralResponse(id)) found.push_back(g);
    return found;
}

// The price bar under `mount`: loaded once, bottom-right, not clickable, then rebuilt.
void ShowPrice(EntertainView1& page, int32_t mount, const Resource& cost, CostBar& bar) {
    // A missing cost returns before the bar is touched, so a price shown earlier stays as it was.
    if (!cost) return;
    auto table = page.RefData();
    auto at = table ? table->GetEngineElementTransform(mount) : Ref<engine::Transform>{};
    bar.Style([](ConsumableTemplateContrl& got) {
        got.StylePivot(widgets::Pivot::BottomRight);
        got.IsEnableClickEvent = false;
    });
    bar.ShowOne(at, cost);
}
}  // namespace

// Below one the result is empty, and since callers write it straight to a label, a count of 0
// clears that label instead of showing a zero.
std::string FreeCountText(int32_t count) {
    if (count < 1) return {};
    return SafeFormat(Text(kCountText), {std::to_string(count)});
}

// Picks the locks that can still stand, in the order listed: an id must be among the guests, not
// taken already, and within the limit. With listed {7, 9, 7, 4}, guests {4, 7, 8} and limit 2, 7
// is taken, 9 is no guest, the second 7 is a duplicate and 4 fills the last place, giving {7, 4}.
std::vector<int32_t> LocksToRestore(const std::vector<int32_t>& listed,
                                    const std::vector<int32_t>& guests, size_t limit) {
    std::vector<int32_t> locks;
    for (int32_t id : listed) {
        if (locks.size() >= limit) break;
        if (std::find(guests.begin(), guests.end(), id) == guests.end()) continue;
        if (std::find(locks.begin(), locks.end(), id) != locks.end()) continue;
        locks.push_back(id);
    }
    return locks;
}

// ---- the preview panel

void EntertainPreviewPanel::_OnEable() {
    if (auto table = RefData(); table && table->Exist(kOpenAnimation))
        Ext::StartAnimation(*table, kOpenAnimation, true);
}

// Undoes what bindCard did to each card: the hidden part is shown again, the not-owned mark goes
// off and the click handler is dropped. This comes before the base teardown, while the cards are
// still in the list.
void EntertainPreviewPanel::_OnDestroy() {
    for (auto& card : heroListItems) {
        if (!card) continue;
        if (auto t = card->RefData()) {
            Ext::SetVisiable(*t, kCardHidden, true);
            Ext::SetVisiable(*t, kNotOwned, false);
        }
        card->SetClickEvent(nullptr);
    }
    SupportWindowBackButtonView::_OnDestroy();
}

void EntertainPreviewPanel::SetTitle(const std::string& title) {
    auto table = RefData();
    if (!table) return;
    // The label's current text is the pattern, and the formatted result is written over it. An
    // empty label stays empty.
    const std::string pattern = Ext::GetText(*table, kTitle);
    if (pattern.empty()) return;
    Ext::SetText(*table, kTitle, SafeFormat(pattern, {title}));
}

// The form used for a server list of ids. It passes false for the tip, so no card in this list
// carries the not-owned mark.
void EntertainPreviewPanel::Init(const std::vector<int32_t>& generalIds) {
    Init(RosterGenerals(generalIds), false);
}

void EntertainPreviewPanel::Init(const std::vector<GeneralPtr>& generals, bool showNotHaveTip) {
    // Must be set before the list is updated, because bindCard reads it for each card.
    showNotHaveTip_ = showNotHaveTip;
    Ref<EntertainPreviewPanel> self(this);
    QXRefList::UpdateListPoolUnitRef<QXGeneralCard, GeneralPtr>(
        *this, kCards, CardTemplate, QXLResType::TemplateUIComponent, heroListItems, generals,
        QXRefList::SetMethod<QXGeneralCard, GeneralPtr>(
            [self](Ref<QXGeneralCard> card, const GeneralPtr& g) {
                if (self) self->bindCard(card, g);
            }));
}

// Sets every visible part explicitly, both on and off, so a card that showed another general
// before keeps nothing of it. The not-owned mark needs the tip switched on, a general, and a state
// other than 0.
void EntertainPreviewPanel::bindCard(const Ref<QXGeneralCard>& card, const GeneralPtr& general) {
    if (!card) return;
    card->gameObject().SetActive(true);
    if (auto t = card->RefData()) {
        Ext::SetVisiable(*t, kCardHidden, false);
        Ext::SetVisiable(*t, kNotOwned, showNotHaveTip_ && general && general->get_State() != 0);
    }
    card->SetGeneral(general, false);
    const int32_t id = general ? general->get_General_id() : 0;
    // The handler holds the id and not the record, and it is set anew at each binding so that it
    // follows the general shown.
    card->SetClickEvent([id](QXGeneralCard&) { GeneralMgr::OpenGeneralView(id); });
    if (auto w = card->gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("preview-" + std::to_string(id));
}

// Without a table or a close animation the panel is switched off at once; otherwise it stays
// active until the animation ends. The object is deactivated and not destroyed, so the page can
// show the same panel again.
void EntertainPreviewPanel::Hide() {
    auto table = RefData();
    if (!table || !table->Exist(kCloseAnimation)) {
        gameObject().SetActive(false);
        return;
    }
    Ref<EntertainPreviewPanel> self(this);
    Ext::StartAnimation(*table, kCloseAnimation, true, false, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

// Any code closes the panel; the argument is ignored.
void EntertainPreviewPanel::OnFunction(int32_t) { Hide(); }

// ---- a guest card

void EntertainItem::_OnStart() {
    // The flag keeps the registration to one, and lets _OnDestroy unregister only a card that did
    // register.
    if (!registered_) {
        GeneralMgr::Instance().Regist(this, false);
        registered_ = true;
    }
    showLock();
}

void EntertainItem::_OnDestroy() {
    if (registered_) GeneralMgr::Instance().Unregist(this);
    registered_ = false;
    if (generalItem)
        if (auto t = generalItem->RefData())
            Ext::SetVisiable(*t, EntertainPreviewPanel::kCardHidden, true);
    QXRefBehaviour::_OnDestroy();
}

// Runs on every list update, also for a reused card. The state labels are drawn at once, while the
// portrait is requested only the first time; later calls just hand the existing portrait the new
// general.
void EntertainItem::Init(const GeneralPtr& general) {
    Response = general;
    UpdateState();
    if (generalItem) {
        generalItem->SetGeneral(general, false);
        showCardSoulBar();
        return;
    }
    // A portrait already on its way must not be requested twice. Without a table nothing is marked
    // as requested, so a later Init can still try.
    if (cardRequested_ || !RefData()) return;
    cardRequested_ = true;
    Base::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kPortraitMount, EntertainPreviewPanel::CardTemplate, QXLResType::TemplateUIComponent,
        0,
        Callback<void(Ref<QXGeneralCard>, int32_t)>(
            [self = Ref<EntertainItem>(this)](Ref<QXGeneralCard> card, int32_t) {
                if (!self || !card) return;
                card->SetMode(QXGeneralCard::EntertainGeneralMode);
                if (auto t = card->RefData())
                    for (int32_t part : {EntertainPreviewPanel::kCardHidden, 3, 300})
                        Ext::SetVisiable(*t, part, false);
                // Reads Response when the portrait arrives, not when it was requested, so an Init
                // made during the load is not lost. The click handler below likewise reads it at
                // press time and needs no renewal when the card gets another general.
                card->SetGeneral(self->Response, false);
                self->generalItem = card;
                self->showCardSoulBar();
                card->SetClickEvent([self](QXGeneralCard&) {
                    if (self && self->Response)
                        GeneralMgr::OpenGeneralView(self->Response->get_General_id());
                });
                card->transform().set_localPosition(engine::Vector3::zero());
                card->transform().set_localScale(engine::Vector3::one());
            }));
}

void EntertainItem::UpdateState() {
    auto table = RefData();
    if (!table || !Response) return;
    auto& t = *table;
    // State 0 counts as recruited; every other value greys the card and gives the not-recruited
    // text.
    const bool notRecruited = Response->get_State() != 0;
    Ext::SetSpriteGray(t, kGrey, notRecruited);
    Ext::SetText(t, kState, Text(notRecruited ? NotRecruitedText : RecruitedText));
    std::string tokens;
    const auto& item = Response->get_ItemResource();
    // Only state 1 with a known item shows tokens, as the number held in the bag against the
    // number needed. In other cases the text stays empty and is still written, which clears what a
    // reused card showed for its last general.
    if (Response->get_State() == 1 && item && item->get_ItemDetail()) {
        const int32_t held =
            PlayerBagMgr::Instance().GetItemNumByK2(item->get_ItemDetail()->get_ItemId());
        tokens =
            SafeFormat(Text(TokensText), {std::to_string(held), std::to_string(item->get_Num())});
    }
    Ext::SetText(t, kTokens, tokens);
    showCardSoulBar();
}

// The tokens text and the portrait's soul bar are not shown together: a non-empty text hides the
// bar. It is called both after the text changes and after the portrait is set, because either can
// come first; until the portrait exists it does nothing.
void EntertainItem::showCardSoulBar() {
    auto table = RefData();
    auto card = generalItem ? generalItem->RefData() : Ref<IQXRefData>();
    if (!table || !card || !card->Exist(kCardSoulBar)) return;
    if (!Ext::GetText(*table, kTokens).empty()) Ext::SetVisiable(*card, kCardSoulBar, false);
}

void EntertainItem::UpdateGeneralAttribute(const AttributeValue&, const AttributeValue&,
                                           int32_t key, int32_t attributeType, AttributeValueType) {
    // Changes of other generals are skipped, and of this one's attributes only the state and the
    // soul progress lead to a redraw.
    if (!Response || key != Response->get_General_id()) return;
    if (attributeType != StateAttribute && attributeType != SoulProgressAttribute) return;
    // The roster's record already carries the change; the portrait redraws from it.
    if (auto latest = GeneralMgr::Instance().GetGeneralResponse(key)) Response = latest;
    if (generalItem) generalItem->SetGeneral(Response, false);
    UpdateState();
}

void EntertainItem::OnFunction(int32_t code) {
    if (code != LockCode || !LockCallback) return;
    // Flipped before the call so that the callback gets the state being asked for. On a refusal it
    // is flipped back: with all lock places taken, a press on an unlocked card goes from false to
    // true, is refused, and ends at false, so the mark does not change.
    isClick = !isClick;
    if (!LockCallback(*this, isClick)) {
        DialogMgr::Instance().OpenMessage(RefusedText, true, kMessageDialog, kMessagePriority);
        isClick = !isClick;
    }
    showLock();
}

// Clears this card's mark only. LockCallback is not called, so the page's lock list does not
// change and no request is sent.
void EntertainItem::ResetLock() {
    isClick = false;
    showLock();
}

void EntertainItem::showLock() {
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kLockMark, isClick);
        Ext::SetVisiable(*t, kLockMark2, isClick);
    }
}

void EntertainItem::ShowAward(const Resource& award) {
    auto table = RefData();
    if (!table || !award) return;
    auto cell = table->GetEngineElement<ItemData6>(kAward, false);
    if (!cell) return;
    cell->gameObject().SetActive(true);
    // On the portrait's corner: its picture and count; a name would lie over the portrait's.
    cell->SetMode(ItemData6::Mode::Award);
    cell->AddInvisiable(false, {kAwardName});
    cell->SetData(*award);
    Ext::ResetAnimation(*table, kAwardAnimation);
    Ext::StartAnimation(*table, kAwardAnimation, true);
}

// ---- the page

void EntertainView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kBanquetResponse);
}

void EntertainView1::_OnStart() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kHiddenAtStart, false);
    // The page starts without data; the response to this request brings the prices, the countdown
    // and the guests.
    send(kLoad, false);
    Ref<EntertainView1> self(this);
    tick_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                      [self] {
                                                          if (self) self->CountDown();
                                                      }),
                                 1.f, 1.f, this);
}

// Destroys the panel and clears the pointer together, so the next openPreview sees no panel and
// loads a fresh one.
void EntertainView1::_OnDisable() {
    if (previewPanel) engine::Destroy(Ref<engine::Object>(&previewPanel->gameObject()));
    previewPanel = nullptr;
}

void EntertainView1::_OnDestroy() {
    _OnUnregistResponseHandler(kBanquetResponse);
    if (tick_) tick_->Dispose();
    tick_ = nullptr;
    QXRefThriftBehaviour::_OnDestroy();
}

// With locks, the list is copied into the request, so later presses do not alter what was sent.
// Without them the pointer is null, which differs from an empty list: unlocking the last guest
// reports an empty list.
void EntertainView1::send(int8_t kind, bool withLocks) {
    RequestFactory::SendQX8_EntertainRequest(
        kind, withLocks ? std::make_shared<std::vector<int32_t>>(lockGenerals) : nullptr);
}

void EntertainView1::OnFunction(int32_t code) {
    switch (code) {
        case FeastCode:
            send(kFeast, false);
            break;
        case RefreshCode:
            // The locks travel with the refresh, so the server knows which guests the player chose
            // to keep.
            send(kRefresh, true);
            break;
        case PreviewCode:
            openPreview();
            break;
        case HelpCode:
            HelpViewer::OpenView(Text(HelpText), false, "帮助");
            break;
        default:
            break;
    }
}

// Returns false only when a new lock finds no free place; the card then takes its mark back.
// Unlocking is accepted even if the id was not in the list.
bool EntertainView1::LockGeneral(bool lock, EntertainItem& card) {
    bool accepted = true;
    const int32_t id = card.Response ? card.Response->get_General_id() : 0;
    auto at = std::find(lockGenerals.begin(), lockGenerals.end(), id);
    if (lock) {
        // Twice the same id would take a second lock's place.
        if (at == lockGenerals.end()) {
            if (lockGenerals.size() < conditionCount)
                lockGenerals.push_back(id);
            else
                accepted = false;
        }
    } else if (at != lockGenerals.end()) {
        lockGenerals.erase(at);
    }
    // Sent after each press, whatever the outcome. The response of this kind redraws the refresh
    // price.
    send(kReportLocks, true);
    return accepted;
}

// Runs once a second. From 2 the ticks show 2, then 1, then at 0 request a load and clear the
// label. The value then rests at -1, where ticks do nothing until a load response brings a new
// time, so one expiry sends one request.
void EntertainView1::CountDown() {
    auto table = RefData();
    if (!table) return;
    if (tickTime > 0) {
        Ext::SetText(
            *table, kCountDown,
            Utils::GetTimeHHMMSS(static_cast<int32_t>(std::min<int64_t>(tickTime, INT32_MAX)),
                                 false, 1, false));
        --tickTime;
    } else if (tickTime == 0) {
        send(kLoad, false);
        Ext::SetText(*table, kCountDown, std::string());
        tickTime = -1;
    }
}

// Used for both load and feast responses. Each part is redrawn only if the response carries it;
// otherwise the earlier text or price stays.
void EntertainView1::showFeastPrice(const msg::EntertainResponse& r) {
    auto table = RefData();
    if (!table) return;
    ShowPrice(*this, kFeastCost, r.get_Need_gold(), contrl);
    if (const auto& tip = r.get_Tip_1()) Ext::SetText(*table, kTip1, *tip);
    if (r.__isset.free_times) Ext::SetText(*table, kFreeFeasts, FreeCountText(r.get_Free_times()));
}

// Takes the free count from the page's field, not from the response, so the caller must store a
// new count first.
void EntertainView1::showRefreshPrice(const msg::EntertainResponse& r) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kFreeRefreshes, FreeCountText(currentFreeRefrshTimes));
    // While free refreshes remain the price bar is left as it is.
    if (currentFreeRefrshTimes < 1) ShowPrice(*this, kRefreshCost, r.get_Refesh_gold(), contrl1);
}

// A response without an id list leaves guests and locks untouched. With restoreLocks the lock list
// is rebuilt from the response; without it the player's current list is kept and only the marks
// are redrawn from it.
void EntertainView1::showGuests(const msg::EntertainResponse& r, bool restoreLocks) {
    const auto& ids = r.get_General_id_list();
    if (!ids) return;
    auto generals = RosterGenerals(*ids);
    if (restoreLocks) {
        std::vector<int32_t> shown;
        for (const auto& g : generals) shown.push_back(g->get_General_id());
        // The server's list is the truth: set, never toggle, so a reload keeps the locks.
        lockGenerals = LocksToRestore(
            r.get_Lock_general_id_list() ? *r.get_Lock_general_id_list() : std::vector<int32_t>{},
            shown, conditionCount);
    }
    Ref<EntertainView1> self(this);
    QXRefList::UpdateListRef<EntertainItem, GeneralPtr>(
        *this, kGuests, kGuestTemplate, heroListItems, generals,
        QXRefList::SetMethod<EntertainItem, GeneralPtr>(
            [self](Ref<EntertainItem> card, const GeneralPtr& g) {
                if (!self || !card) return;
                // Set before Init and again at each update. If the page is gone the answer is
                // false, which the card treats as a refusal.
                card->LockCallback = [self](EntertainItem& c, bool lock) {
                    return self ? self->LockGeneral(lock, c) : false;
                };
                card->Init(g);
                if (auto w = card->gameObject().GetComponent<widgets::Widget>())
                    w->set_elementId("guest-" + std::to_string(g->get_General_id()));
            }),
        nullptr, nullptr, true);
    // Marks from the list, whatever a reused card showed before.
    for (auto& card : heroListItems) {
        if (!card || !card->Response) continue;
        const bool locked = std::find(lockGenerals.begin(), lockGenerals.end(),
                                      card->Response->get_General_id()) != lockGenerals.end();
        // Written directly instead of through the card's OnFunction, which would flip the state
        // and call back into LockGeneral, changing the list and sending a request for each card.
        card->isClick = locked;
        if (auto t = card->RefData()) {
            Ext::SetVisiable(*t, EntertainItem::kLockMark, locked);
            Ext::SetVisiable(*t, EntertainItem::kLockMark2, locked);
        }
    }
    // Reports the restored locks so that the refresh price can be redrawn for them. The response
    // of that kind does not rebuild the guests, so this cannot loop.
    if (restoreLocks && !lockGenerals.empty()) send(kReportLocks, true);
}

void EntertainView1::showAwards(const msg::EntertainResponse& r) {
    const auto& awards = r.get_AwardResourceList();
    if (!awards) return;
    // Awards and cards are paired by position, and the shorter list ends the loop: with five
    // awards and four cards the fifth is not shown.
    for (size_t i = 0; i < awards->size() && i < heroListItems.size(); ++i)
        if (heroListItems[i]) heroListItems[i]->ShowAward((*awards)[i]);
}

// An existing panel is reactivated and its list requested again. Otherwise the panel is loaded
// first, and presses made during the load are ignored through previewLoading_.
void EntertainView1::openPreview() {
    if (previewPanel) {
        previewPanel->gameObject().SetActive(true);
        send(kPreview, false);
        return;
    }
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kPreviewMount) : Ref<engine::Transform>{};
    if (!mount || previewLoading_) return;
    previewLoading_ = true;
    Ref<EntertainView1> self(this);
    QXLoader::Load<GameObject>(
        EntertainPreviewPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<GameObject>([self, mount](const Ref<GameObject>& go, bool error) {
            // Cleared before the error check, so that a failed load does not block the next press.
            if (self) self->previewLoading_ = false;
            if (error || !go) return;
            // The page or its mount can be gone by the time the load ends. The new object then has
            // no owner and must be destroyed here.
            if (!self || !mount) {
                engine::Destroy(Ref<engine::Object>(go));
                return;
            }
            go->transform().SetParent(mount.Get(), false);
            go->transform().set_localPosition(engine::Vector3::zero());
            go->transform().set_localScale(engine::Vector3::one());
            // Drawn by the page's camera, over the page: on its own layer the main camera drew
            // it under the guest cards.
            SceneObjectExtension::SetLayer(go, mount->gameObject().layer());
            self->previewPanel = go->GetComponent<EntertainPreviewPanel>();
            // Requested only once the panel is in place, because _OnInit drops a preview list that
            // arrives while there is no panel.
            if (self->previewPanel) self->send(kPreview, false);
        }),
        {}, 50);
}

// Optional fields are read only when set, so a partial response keeps the page's earlier values.
// Unknown types are ignored.
void EntertainView1::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    const auto& r = *record;
    auto table = RefData();
    switch (r.get_RespType()) {
        case kLoad:
            showFeastPrice(r);
            // The whole 64-bit count: a long wait is never cut to a wrong one.
            if (r.__isset.free_time) tickTime = std::max<int64_t>(r.get_Free_time(), -1);
            // Has to be stored before showRefreshPrice below, which chooses between the free count
            // and the price by it.
            if (r.__isset.free_refesh_times) currentFreeRefrshTimes = r.get_Free_refesh_times();
            if (table)
                if (const auto& tip = r.get_Tip_2()) Ext::SetText(*table, kTip2, *tip);
            showGuests(r, true);
            showRefreshPrice(r);
            break;
        case kFeast:
            showFeastPrice(r);
            showAwards(r);
            break;
        case kRefresh:
            if (r.__isset.free_refesh_times) currentFreeRefrshTimes = r.get_Free_refesh_times();
            // False keeps the page's own lock list, the one sent with the refresh request, so
            // locked guests keep their marks.
            showGuests(r, false);
            showRefreshPrice(r);
            break;
        case kPreview:
            if (const auto& ids = r.get_General_id_list(); ids && previewPanel)
                previewPanel->Init(*ids);
            break;
        case kReportLocks:
            // A lock report touches only the refresh price; the free count is the one stored by
            // the last load or refresh.
            showRefreshPrice(r);
            break;
        default:
            break;
    }
}

// Methods are registered under string names, so renaming one in C++ does not change the name it is
// triggered by. ResetLock is registered beside OnFunction and can thus be triggered on its own.
void RegisterBanquet() {
    engine::ComponentTypes::RegisterOnce<EntertainView1>("EntertainView1");
    engine::ComponentTypes::RegisterOnce<EntertainItem>("EntertainItem");
    engine::ComponentTypes::RegisterOnce<EntertainPreviewPanel>("EntertainPreviewPanel");
    QXTriggerDelegate::Register<EntertainView1>("OnFunction", &EntertainView1::OnFunction);
    QXTriggerDelegate::Register<EntertainItem>("OnFunction", &EntertainItem::OnFunction);
    QXTriggerDelegate::Register<EntertainItem>("ResetLock", &EntertainItem::ResetLock);
    QXTriggerDelegate::Register<EntertainPreviewPanel>("OnFunction",
                                                       &EntertainPreviewPanel::OnFunction);
}

}  // namespace qx::features::army
