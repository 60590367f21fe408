/*
 * Backs three alliance screens: a tabbed host that passes a region id to the page its tab loaded,
 * a dialog that shows a matching result, and a screen that asks for matching and closes itself
 * after a delay. The tabbed host collects the region and tab from the goto and waits for its tabs,
 * then hands the region on through the ComponentLoadFinish message. The dialog fills itself in
 * _OnInit from the record on its item. RegisterAllyViews binds the component names, trigger
 * methods and message handlers that the rest relies on.
 */
#include "features/city/alliance/AllyViews.h"

#include <algorithm>
#include <charconv>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/city/map/DungeonCityView.h"
#include "features/city/pages/DungeonCityMessageBoardView.h"
#include "features/city/pages/DungeonCityTradeView.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_DungeonAllyMatchingResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

// ---- the tabbed screen

engine::Ref<engine::Transform> AllyOutputView::ItemParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kItemParent) : engine::Ref<engine::Transform>();
}

engine::Ref<engine::Transform> AllyOutputView::ComponetParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kComponentParent) : engine::Ref<engine::Transform>();
}

// The whole message has to be one integer: "12" sets region 12, while "", "12a", " 12" or a number
// too large for 32 bits leaves CurrentDungeonId as it was.
void AllyOutputView::HandleGotoMsg(const std::string& msg) {
    int32_t value = 0;
    const auto* end = msg.data() + msg.size();
    auto [ptr, ec] = std::from_chars(msg.data(), end, value);
    if (ec == std::errc() && ptr == end) CurrentDungeonId = value;
}

void AllyOutputView::HandleGotoCmd(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data,
                                   int32_t index, std::function<void()> onFinish) {
    // Sticky on purpose: once one command of the chain has named a tab, a later command without a
    // functionId must not bring the first tab back into play.
    tabNamed_ = tabNamed_ || cmd.__isset.functionId;
    // A next command without a screen of its own is this screen's too (it may name the tab).
    const auto* next =
        scenegoto::HasNext(data, index) ? scenegoto::CommandAt(data, index + 1) : nullptr;
    // With a command for this screen followed by one that has only a functionId, the first leaves
    // gotoRead_ false, so no tab is pressed before the second has been seen. A last command, or
    // one followed by another screen's, sets it to true.
    gotoRead_ = !next || (next->__isset.sid && next->get_Sid() != SceneId);
    // The base class handles the command first, so chooseFirstTab judges currentShowItem and
    // isLoading as they stand afterwards.
    NavigationView::HandleGotoCmd(cmd, data, index, std::move(onFinish));
    chooseFirstTab();
}

void AllyOutputView::NavigationItemPostProcess() {
    NameTabsByFunction();
    tabsStand_ = true;
    chooseFirstTab();
}

// A screen never shows an empty page under its tabs: without a tab of the goto's own (the tabs
// and the goto's command may come in either order) the first one is chosen, as a press would.
void AllyOutputView::chooseFirstTab() {
    // Called from both the goto and the tab setup. Whichever comes first returns here because the
    // other's flag is still down, and the second call does the choosing.
    if (!tabsStand_ || !gotoRead_ || tabNamed_ || currentShowItem || isLoading) return;
    for (auto& tab : uINavigationItems)
        if (tab) {
            // Raised before the toggle, so a call that comes back in while the tab is being
            // selected cannot press another one. Null tabs are skipped without raising it.
            tabNamed_ = true;
            tab->OnSelectionToggle();
            return;
        }
}

void AllyOutputView::HandleGotoExtraEvent(int32_t extraId) {
    // Reserves the id with an empty reference; an entry already there is kept, so a component
    // stored earlier is not overwritten.
    if (!components.contains(extraId)) components[extraId] = engine::Ref<engine::GameObject>();
}

// Zero stands for a region not yet known. A negative current region is clamped to 0, so the lookup
// is tried again on the next call, while a found id such as 12 is kept from then on.
void AllyOutputView::ReadyFinish(const engine::Ref<engine::GameObject>& component) {
    // A goto that names no region means the one the player's city is in.
    if (CurrentDungeonId == 0)
        CurrentDungeonId = std::max(0, PlayerMgr::Instance().GetCurrentMultiDungeonId());
    // No receiver is required because a tab's page need not handle this message: handlers are
    // added below for the message board and the trade page only.
    if (component)
        component->SendMessage(NavigationView::ComponentLoadFinish, CurrentDungeonId,
                               engine::SendMessageOptions::DontRequireReceiver);
}

void AllyOutputView::_OnCachePop() {
    NavigationView::_OnCachePop();
    // A screen coming back from the cache refreshes the tab it shows.
    ReadyFinish(currentShowItem);
}

// ---- the matching result

void AllyResponseView::_OnAwake() {
    AbstractDialogView::_OnAwake();
    // Hides elements 10, 11 and 12; _OnInit shows again just those it has a member for.
    if (auto table = RefData())
        for (int32_t i = 0; i < kCards; ++i) Ext::SetVisiable(*table, kFirstCard + i, false);
}

void AllyResponseView::_OnInit() {
    AbstractDialogView::_OnInit();
    // Cleared ahead of the early return, so an item without a matching record does not leave the
    // previous members in the list.
    NewUserListResponse.clear();
    const auto& item = Data();
    auto record =
        item ? std::dynamic_pointer_cast<msg::QX8_DungeonAllyAllResponse>(item->data) : nullptr;
    auto table = RefData();
    if (!record || !table) return;
    const auto& matching = record->get_MatchingResponse();
    Ext::SetText(*table, kText, matching ? matching->get_Msg().value_or("") : std::string());
    const auto& users = record->get_UserListResponse();
    if (record->__isset.userListResponse && users) {
        // The first entry's clan picks the role for the whole list. An empty list or a null first
        // entry gives clan 0, and a clan missing from the dictionary gives role 0, which loads
        // nothing and is only logged.
        const int32_t clan = !users->empty() && users->front() ? users->front()->get_Clan() : 0;
        const int32_t role = ConstDict::Instance().GetI32DictValue(kRoleByClan, clan, 0);
        if (role != 0) {
            if (auto mount = table->GetEngineElementTransform(kRole))
                Utils::LoadComponent<engine::GameObject>(
                    role, mount, [](engine::Ref<engine::GameObject>) {}, QXLResType::TemplateRole);
        } else {
            XLogger::Log("AllyResponseView: no role for clan " + std::to_string(clan));
        }
        // The player's own entry moves to the front and the others keep their order: A, own, B
        // becomes own, A, B on cards 10, 11 and 12. If the player is not in the list, own stays
        // null and the order is unchanged.
        Member own;
        for (const auto& u : *users)
            if (u && u->get_User_id() == QXUserInfo::GameUserId()) {
                own = u;
                break;
            }
        if (own) NewUserListResponse.push_back(own);
        for (const auto& u : *users)
            if (u && u != own) NewUserListResponse.push_back(u);
        // Members beyond the third stay in NewUserListResponse but get no card.
        for (size_t i = 0; i < NewUserListResponse.size() && i < static_cast<size_t>(kCards); ++i) {
            const int32_t id = kFirstCard + static_cast<int32_t>(i);
            if (auto go = table->GetEngineElementSceneObject(id)) {
                if (auto card = go->GetComponent<PlayerCharaterCard>()) {
                    const auto& datas = NewUserListResponse[i]->get_PlayerDatas();
                    card->Init(datas ? *datas : PlayerAttributeList{}, true);
                }
                go->SetActive(true);
            }
        }
        // Up to two members play the small animation, three or more the large one; the count is of
        // non-null members, not of cards shown.
        Ext::StartAnimation(*table, NewUserListResponse.size() <= 2 ? kSmallAnim : kLargeAnim,
                            false, true);
    }
    isOneAlly = record->get_IsOneAlly() == 1;
}

void AllyResponseView::OnFunction(int32_t code) {
    if (code != kCloseCode) return;
    const bool first = isOneAlly;
    // Raised once: a second press while the dialog closes finds the flag down.
    isOneAlly = false;
    // The flag was copied to a local beforehand, so nothing of this view is read after OnClose,
    // and the event's handlers run once closing has been asked for.
    OnClose();
    if (first) dispatch::RaiseEventNoInput(GameEventConst::THE_FIRST_TIME_ALIGNMENT);
}

// ---- the matching screen

void AllyView::_OnAwake() {
    QXSceneViewer<msg::QX8_DungeonAllyAllResponse>::_OnAwake();
    // The delayed call tests this reference first, so it does nothing if the view is gone by then.
    engine::Ref<AllyView> self(this);
    RegisterInvokable("WaitClose", [self] {
        if (self) self->WaitClose();
    });
}

void AllyView::_OnStart() {
    QXSceneViewer<msg::QX8_DungeonAllyAllResponse>::_OnStart();
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kStart, true);
        Ext::SetVisiable(*table, kWaiting, false);
    }
}

void AllyView::OnFunction(int32_t code) {
    if (code != kMatchCode) return;
    // Stays 0 when the city map is not open, and the request then goes out with region 0.
    int32_t region = 0;
    if (auto city = SceneMgr::Instance().Get<DungeonCityView>(DungeonCityView::SceneId))
        region = city->DungeonId();
    RequestFactory::Send_Ally_Request(kMatch, region, 0, std::nullopt);
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kStart, false);
        Ext::SetVisiable(*table, kWaiting, true);
    }
    // Once: pressing again while waiting does not stack a second close.
    if (!IsInvoking("WaitClose")) Invoke("WaitClose", kCloseDelay);
}

// Runs kCloseDelay (2 seconds) after the press whether or not an answer has arrived; the result
// has its own dialog and does not need this screen.
void AllyView::WaitClose() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kWaiting, false);
    OnBack();
}

void RegisterAllyViews() {
    engine::ComponentTypes::RegisterOnce<AllyOutputView>("AllyOutputView");
    engine::ComponentTypes::RegisterOnce<AllyResponseView>("AllyResponseView");
    engine::ComponentTypes::RegisterOnce<AllyView>("AllyView");
    QXTriggerDelegate::Register<AllyOutputView>("OnClose", &AllyOutputView::OnClose);
    QXTriggerDelegate::Register<AllyResponseView>("OnFunction", &AllyResponseView::OnFunction);
    QXTriggerDelegate::Register<AllyView>("OnFunction", &AllyView::OnFunction);
    QXTriggerDelegate::Register<AllyView>("OnClose", &AllyView::OnClose);
    // The region pages answer the tab host's message; handlers are code tables, added once.
    static bool messages = false;
    if (messages) return;
    messages = true;
    // The int32_t here has to agree with the region id that ReadyFinish sends.
    engine::Messages::Register<DungeonCityMessageBoardView, int32_t>(
        NavigationView::ComponentLoadFinish, &DungeonCityMessageBoardView::ComponentLoadFinish);
    engine::Messages::Register<DungeonCityTradeView, int32_t>(
        NavigationView::ComponentLoadFinish, &DungeonCityTradeView::ComponentLoadFinish);
}

}  // namespace qx::features::city
