/*
 * Runs the officials' screen of one point: a tabbed host, a panel that asks for the offices, and
 * the seats on it. SatrapViewer reads the point id from the goto message and passes it on through
 * ComponentLoadFinish; the panel stores it, sends AskOffices and gets the answers in _OnInit. A
 * full answer goes to layOut, which picks a group of slots by the number of offices, and later
 * answers rebind single seats by index. Seats hand their clicks to the panel's OnSeat, which opens
 * the formation or the member picker and sends the request from the callback.
 */
#include "features/clanwar/court/StrongholdOfficers.h"

#include <algorithm>
#include <string>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/WarCost.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// In this file user is the holder for a seat fight and the picked member for an appointment, and
// replace is 0 in every call.
void SendOfficial(int8_t kind, int32_t point, int32_t user, int32_t index, int32_t replace) {
    RequestFactory::SendQX8_ClanPointOfficialRequest(kind, point, user, index, replace);
}

const std::shared_ptr<msg::ClanPointOfficialInfo>& Official(const PositionPtr& p) {
    static const std::shared_ptr<msg::ClanPointOfficialInfo> none;
    return p ? p->get_ClanPointOfficialInfo() : none;
}

// False for a vacant office and also for an official who came without attributes; layOut treats
// the two alike.
bool HasAttributes(const PositionPtr& p) {
    const auto& info = Official(p);
    return info && info->get_AttributeList();
}

// The defence formation places nobody yet: the attack's sites become it and it is saved.
void DefendAsAttacked() {
    auto& embattles = EmbattleMgr::Instance();
    // One placed general is enough to stop, so a defence the player has set up is not overwritten.
    if (auto first = embattles.GetSite(StrongholdOfficerPanel::kDefence, 0))
        for (const auto& [site, general] : *first)
            if (general != 0) return;
    EmbattleSite sites[4];
    // Each site is copied into a new map, so later edits of the defence do not reach the attack
    // formation. A site the attack lacks stays a null pointer.
    for (int32_t k = 0; k < 4; ++k)
        if (auto s = embattles.GetSite(StrongholdOfficerPanel::kAttack, k))
            sites[k] = std::make_shared<OrderedMap<int32_t, int32_t>>(*s);
    // The sites are stored first because the request below is given only the formation type.
    embattles.UpdateEmbattleTemp(StrongholdOfficerPanel::kDefence, sites[0], sites[1], sites[2],
                                 sites[3]);
    embattles.SendRealEmbattleRequest(StrongholdOfficerPanel::kDefence);
}

// Without the service this logs and returns, and onSend is dropped uncalled, so no request goes
// out.
void OpenFormation(int32_t type, std::function<void()> onSend) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogWarning("the formation panel is not served: no seat fight", "clanwar");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = type;
    setup.onSend = std::move(onSend);
    opener->Open(std::move(setup));
}
}  // namespace

// ---- the host

Ref<engine::Transform> SatrapViewer::ItemParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kItemParent) : Ref<engine::Transform>();
}

Ref<engine::Transform> SatrapViewer::ComponetParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kComponentParent) : Ref<engine::Transform>();
}

// Tab visibility is set here and again in HandleGotoMsg, because it needs both the tabs and the
// point id and works whichever comes last.
void SatrapViewer::NavigationItemPostProcess() {
    NameTabsByFunction();
    NavigationButtonInvisable();
}

// An empty or unreadable message leaves CurrentPoint as it was; only the unreadable one is logged.
void SatrapViewer::HandleGotoMsg(const std::string& msg) {
    if (msg.empty()) return;
    const auto point = ParsePointId(msg);
    if (!point) {
        XLogger::LogWarning("the officials' screen was given no point id: " + msg, "clanwar");
        return;
    }
    CurrentPoint = *point;
    // The frame may not be loaded yet. In that case OnLoadedBackgroundComp sets the title later
    // from CurrentPoint.
    if (auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get())) {
        auto p = ClanFightCtrl::Instance().GetPoint(CurrentPoint);
        frame->SetTitle(p ? p->get_PointName().value_or("") : std::string());
    }
    NavigationButtonInvisable();
}

// Adds an empty entry for the id, and leaves an existing one alone because it may already hold a
// component.
void SatrapViewer::HandleGotoExtraEvent(int32_t extraId) {
    if (!components.contains(extraId)) components[extraId] = Ref<engine::GameObject>();
}

void SatrapViewer::NavigationButtonInvisable() {
    auto point = ClanFightCtrl::Instance().GetPoint(CurrentPoint);
    if (!point) return;
    const bool held =
        point->get_Clan_id() == PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    // Counts down and stops before index 0, so the first tab is never hidden. With three tabs it
    // handles 2, then 1, and ends; with none the body does not run.
    for (size_t i = uINavigationItems.size(); i-- > 1;)
        if (uINavigationItems[i]) uINavigationItems[i]->gameObject().SetActive(held);
    // Switching tabs on or off changes which places are taken, so the table has to lay them out
    // again.
    if (auto parent = ItemParent())
        if (auto table = parent->gameObject().GetComponent<widgets::Table>()) table->Reposition();
}

void SatrapViewer::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    NavigationView::OnLoadedBackgroundComp(background);
    auto* frame = dynamic_cast<QXUIBackground*>(background.Get());
    if (!frame) return;
    // 0 means no point has been given yet; HandleGotoMsg sets the title when one arrives.
    if (CurrentPoint != 0)
        if (auto p = ClanFightCtrl::Instance().GetPoint(CurrentPoint))
            frame->SetTitle(p->get_PointName().value_or(""));
    cost(true);
}

void SatrapViewer::cost(bool add) { ShowWarCost(BackgroundComp(), add, costAdded_); }

void SatrapViewer::_OnDestroy() {
    // Done before the base class tears down, since cost() needs the background component.
    cost(false);
    NavigationView::_OnDestroy();
}

// The message is sent by name with the point id as its argument. Components that have no handler
// for it are passed over without an error.
void SatrapViewer::ReadyFinish(const Ref<engine::GameObject>& component) {
    if (component)
        component->SendMessage(NavigationView::ComponentLoadFinish, CurrentPoint,
                               engine::SendMessageOptions::DontRequireReceiver);
}

void SatrapViewer::_OnCachePop() {
    NavigationView::_OnCachePop();
    // A screen coming back from the cache sends the point again, which makes the panel ask for
    // fresh offices.
    ReadyFinish(currentShowItem);
}

// ---- a seat

void StrongholdOfficerPlayerItem::_OnAwake() {
    // The action buttons stay hidden until Init knows the holder and the point.
    QXRefBehaviour::_OnAwake();
    if (auto t = RefData())
        for (int32_t id : {kHeldAction, kVacantAction, kAppoint}) SetShown(*t, id, false);
}

void StrongholdOfficerPlayerItem::_OnDestroy() {
    // Stops the repeating tick before the seat goes away.
    Clear();
    QXRefBehaviour::_OnDestroy();
}

void StrongholdOfficerPlayerItem::Init(const PositionPtr& position) {
    Response = position;
    auto t = RefData();
    if (!t || !position) return;
    const auto& info = Official(position);
    const bool vacant = info == nullptr;
    // The card is drawn only when attributes were sent; a vacancy is covered by the held and
    // vacant elements below.
    if (info && info->get_AttributeList())
        if (auto card = t->GetEngineElement<PlayerCharaterCard>(kCard, false))
            card->Init(*info->get_AttributeList(), false);
    const int32_t point = position->get_Point_id();
    const auto quiet = ConstDict::Instance().GetI32List(kNoButtonPoints);
    // Points on this configured list show no action buttons, whoever holds them. A missing list
    // means no point is exempt.
    if (quiet && std::find(quiet->begin(), quiet->end(), point) != quiet->end()) {
        for (int32_t id : {kHeldAction, kVacantAction, kAppoint}) SetShown(*t, id, false);
    } else if (ClanFightCtrl::Instance().GetPoint(point)) {
        const bool held = official::HeldByOwnClan(point);
        // For an officer of the holding clan, a vacant seat shows the vacancy action and the
        // appoint button, another member's seat shows only the held action, and the officer's own
        // seat shows none of the three.
        SetButton7State(info && info->get_UserId() != QXUserInfo::GameUserId() && held);
        SetButton8State(vacant && held);
        SetButton9State(held && official::IsOfficer());
    }
    Ext::SetText(*t, kTitle, position->get_OfficialName().value_or(""));
    if (info) {
        Ext::SetText(*t, kName, widgets::EscapeMarkup(info->get_Name().value_or("")));
        Ext::SetColor(*t, kName,
                      info->get_UserId() == QXUserInfo::GameUserId() ? Utils::GetMineNameColor()
                                                                     : Utils::GetOtherNameColor());
    } else {
        Ext::SetText(*t, kName, ConstDict::Instance().Get(FiefPlayerItem::kVacantText));
        Ext::SetColor(*t, kName, Ext::GetDefultColor(*t, kName));
    }
    SetShown(*t, kVacant, vacant);
    SetShown(*t, kHeld1, !vacant);
    SetShown(*t, kHeld2, !vacant);
    // Doubles as a flag: it stays empty unless a held office has time left.
    std::string countdown;
    if (vacant) {
        Clear();
    } else {
        tickTime = info->get_Countdown();
        if (tickTime > 0) {
            countdown = ConstDict::Instance().Get(kCountdownText);
            // One tick per seat: a rebind only puts a new value into tickTime, and the running
            // tick counts on from there.
            if (!tick_) {
                Ref<StrongholdOfficerPlayerItem> self(this);
                tick_ = QXTickHelper::Repeat(QXTickHelper::Action([self] {
                                                 if (self) self->TickTime();
                                             }),
                                             0.f, 1.f, this);
            }
        }
    }
    // A vacancy leaves the text empty and returns here, so info is not null in the lines below.
    if (countdown.empty()) {
        SetShown(*t, kCountdown, false);
        return;
    }
    // The countdown takes the place of the held action. This has to come after SetButton7State,
    // which may have just shown that button.
    SetShown(*t, kHeldAction, false);
    SetShown(*t, kCountdown, true);
    // The player's own seat shows the countdown but cannot be pressed.
    Ext::SetButtonState(*t, kCountdown,
                        info->get_UserId() == QXUserInfo::GameUserId()
                            ? QXUITriggerState::ShowButDisable
                            : QXUITriggerState::Normal);
    Ext::SetButtonText(*t, kCountdown, countdown);
}

void StrongholdOfficerPlayerItem::Clear() {
    if (tick_) tick_->Dispose();
    tick_.reset();
    tickTime = 0;
}

// From 2, two ticks bring it to 0, and the third clears the text and ends the tick. The decrement
// still runs then and leaves -1, which the details screen shows as no time, as it does for any
// value below 1.
void StrongholdOfficerPlayerItem::TickTime() {
    if (tickTime < 1) {
        if (auto t = RefData()) Ext::SetButtonText(*t, kCountdown, "");
        if (tick_) tick_->Dispose();
        tick_.reset();
    }
    --tickTime;
}

void StrongholdOfficerPlayerItem::SetButton7State(bool show) {
    if (auto t = RefData()) SetShown(*t, kHeldAction, show);
}

void StrongholdOfficerPlayerItem::SetButton8State(bool show) {
    if (auto t = RefData()) SetShown(*t, kVacantAction, show);
}

void StrongholdOfficerPlayerItem::SetButton9State(bool show) {
    // A newly made seat has no Response when layOut's binding calls this, so the button stays
    // hidden until Init has stored a position.
    if (auto t = RefData()) SetShown(*t, kAppoint, show && Response && !Official(Response));
}

void StrongholdOfficerPlayerItem::OnFunction(int32_t code) {
    if (!Response) return;
    if (code == kDetails) {
        // Passes the seconds as counted down here, not the value first received. A vacant office
        // has no details to open.
        if (Official(Response)) official::OpenOfficial(Response, tickTime);
        return;
    }
    // Other codes need the formation or the member picker, which the panel handles in OnSeat.
    if (OnClickItem) OnClickItem(code, *this);
}

// ---- the panel

void StrongholdOfficerPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Paired with the removal in _OnDestroy, without which an answer could still be sent to a
    // destroyed panel.
    _OnRegistResponseHandler(kResponse);
}

void StrongholdOfficerPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void StrongholdOfficerPanel::ComponentLoadFinish(int32_t pointId) {
    // Stored before the request goes out, so _OnInit can compare the answer with the point now
    // shown.
    _point = pointId;
    SendOfficial(AskOffices, pointId, 0, 0, 0);
    if (auto t = RefData())
        if (ClanFightCtrl::Instance().GetPoint(pointId))
            SetShown(*t, kHeldOnly, official::HeldByOwnClan(pointId));
}

void StrongholdOfficerPanel::UpdateLabelCount() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    // An answer with neither count keeps the old label; 3 and 10 print as "3/10".
    if (r->__isset.fightNum || r->__isset.maxFightNum)
        Ext::SetText(
            *t, kFights,
            std::to_string(r->get_FightNum()) + "/" + std::to_string(r->get_MaxFightNum()));
    if (r->__isset.desc) Ext::SetText(*t, kDesc, r->get_Desc().value_or(""));
}

void StrongholdOfficerPanel::_OnInit() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    const int8_t kind = r->get_RespType();
    if (kind == AskOffices) {
        const auto& all = r->get_ClanPointOfficialPositionAll();
        if (!r->__isset.clanPointOfficialPositionAll || !all) return;
        // An answer for a point asked before the one shown now is stale.
        if (_point && all->get_Point_id() != *_point) return;
        layOut(*all);
    } else if (kind == 1 || kind == 2 || kind == official::Appoint || kind == official::Replace ||
               kind == official::Remove) {
        UpdateLabelCount();
        if (!r->get_ClanPointOfficialPositionList()) return;
        for (const auto& p : *r->get_ClanPointOfficialPositionList()) {
            // Changes for another point, or ones that arrive before any point is set, are skipped.
            if (!p || !_point || *_point != p->get_Point_id()) continue;
            // Inactive seats may be left over from a larger layout and still carry a matching
            // Index, so only active ones count.
            for (auto& seat : playerItems)
                if (seat && seat->gameObject().activeSelf() && seat->Index == p->get_Index()) {
                    seat->Init(p);
                    break;
                }
        }
    } else if (kind == BuyFights) {
        UpdateLabelCount();
    }
}

void StrongholdOfficerPanel::layOut(const msg::ClanPointOfficialPositionAll& all) {
    auto t = RefData();
    if (!t) return;
    // -1 can never equal a list size, so a layout that is absent from the table cannot be chosen.
    int32_t counts[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k)
        if (t->IsThat<int32_t>(kLayoutCounts[k])) {
            // The number serves twice: as the count of offices a layout fits and as the id of that
            // layout's object. A count of 5 hides object 5 here, and the end of this method shows
            // it again when five positions came.
            counts[k] = t->GetElement<int32_t>(kLayoutCounts[k]);
            SetShown(*t, counts[k], false);
        }
    const auto& positions = all.get_PositionList();
    if (!positions) {
        for (auto& seat : playerItems)
            if (seat) seat->gameObject().SetActive(false);
        UpdateLabelCount();
        return;
    }
    const int32_t n = static_cast<int32_t>(positions->size());
    // 0 means no layout fits; the first match ends the loop.
    int32_t base = 0;
    for (int k = 0; k < 3 && base == 0; ++k)
        if (n == counts[k]) base = kSlotBases[k];
    if (base != 0) {
        _sites.clear();
        // Slot ids run on from the base. If the base were 100, three offices would give 100, 101
        // and 102, and the binding turns them back into indexes 0, 1 and 2.
        for (int32_t i = 0; i < n; ++i) _sites.push_back(base + i);
        Ref<StrongholdOfficerPanel> self(this);
        const bool appointing = all.get_AppointState() == 1;
        QXRefList::UpdateListRef<StrongholdOfficerPlayerItem, int32_t>(
            *this, kSeatParent, kSeatTemplate, playerItems, _sites,
            [self, base, appointing](const Ref<StrongholdOfficerPlayerItem>& seat,
                                     const int32_t& slot) {
                if (!self || !seat) return;
                seat->Index = slot - base;
                seat->OnClickItem = [self](int32_t code, StrongholdOfficerPlayerItem& s) {
                    if (self) self->OnSeat(code, s);
                };
                auto table = self->RefData();
                auto slotTransform =
                    table ? table->GetEngineElementTransform(slot) : Ref<engine::Transform>();
                if (slotTransform) {
                    // Shows the slot again, as an earlier answer may have hidden it for lack of an
                    // official.
                    slotTransform->gameObject().SetActive(true);
                    TransformExtension::Default(Ref<engine::Transform>(&seat->transform()),
                                                slotTransform, true);
                    // Moves the seat behind its siblings, so a child the slot already had stays
                    // first and GetChild(0) finds that one and not the seat.
                    seat->transform().SetAsLastSibling();
                    seat->ModeAttachPoint = slotTransform->childCount() > 0
                                                ? Ref<engine::Transform>(slotTransform->GetChild(0))
                                                : Ref<engine::Transform>();
                }
                seat->SetButton9State(appointing);
            });
        for (const auto& p : *positions) {
            if (!p) continue;
            for (auto& seat : playerItems) {
                if (!seat || !seat->gameObject().activeSelf() || seat->Index != p->get_Index())
                    continue;
                // At points numbered below 4 an office without an official's attributes loses its
                // whole slot, while from 4 on vacant seats are shown too. At point 2 with a base
                // of 100, a vacant index 1 hides slot 101.
                if (all.get_Point_id() >= 4 || HasAttributes(p))
                    seat->Init(p);
                else
                    SetShown(*t, base + p->get_Index(), false);
                break;
            }
        }
    }
    // Must follow the loop at the top that hides the layouts, or the chosen one would be switched
    // off again.
    SetShown(*t, n, true);
    UpdateLabelCount();
}

void StrongholdOfficerPanel::OnFunction(int32_t code) {
    if (!QXThriftData()) return;
    if (code == 2) {
        SendOfficial(BuyFights, 0, 0, 0, 0);
    } else if (code == 1) {
        // The press only opens the formation; SaveDefence is sent from the panel's callback.
        OpenFormation(kDefence, [] { SendOfficial(SaveDefence, 0, 0, 0, 0); });
    }
}

void StrongholdOfficerPanel::OnHelp() {
    if (const auto& r = QXThriftData())
        HelpViewer::OpenView(r->get_Question().value_or(""), false, kHelpTitle);
}

void StrongholdOfficerPanel::OnSeat(int32_t code, StrongholdOfficerPlayerItem& seat) {
    const auto position = seat.Response;
    if (!position) return;
    // Plain copies for the callbacks, which run later, when the seat may already be bound to
    // another position.
    const int32_t point = position->get_Point_id(), index = seat.Index;
    if (code == 1 || code == 2) {
        const auto& info = Official(position);
        // A vacant seat has no holder, so the request carries 0.
        const int32_t holder = info ? info->get_UserId() : 0;
        OpenFormation(kAttack, [code, point, holder, index] {
            // The seat's code is itself the request kind, so 1 and 2 are passed straight through.
            SendOfficial(static_cast<int8_t>(code), point, holder, index, 0);
            DefendAsAttacked();
        });
    } else if (code == 3) {
        ClanFightCtrl::OpenMemberPicker(point, [point, index](int32_t picked) {
            SendOfficial(official::Appoint, point, picked, index, 0);
        });
    }
}

void RegisterOfficers() {
    engine::ComponentTypes::RegisterOnce<SatrapViewer>("SatrapViewer");
    engine::ComponentTypes::RegisterOnce<StrongholdOfficerPanel>("StrongholdOfficerPanel");
    engine::ComponentTypes::RegisterOnce<StrongholdOfficerPlayerItem>(
        "StrongholdOfficerPlayerItem");
    QXTriggerDelegate::Register<SatrapViewer>("OnClose", &SatrapViewer::OnClose);
    QXTriggerDelegate::Register<StrongholdOfficerPanel>("OnFunction",
                                                        &StrongholdOfficerPanel::OnFunction);
    QXTriggerDelegate::Register<StrongholdOfficerPanel>("OnHelp", &StrongholdOfficerPanel::OnHelp);
    QXTriggerDelegate::Register<StrongholdOfficerPlayerItem>(
        "OnFunction", &StrongholdOfficerPlayerItem::OnFunction);
    // Ties the message sent by ReadyFinish to the panel. Without it the panel would get no point
    // id and never ask for its offices, and no error would show because the sender does not
    // require a receiver.
    engine::Messages::Register<StrongholdOfficerPanel, int32_t>(
        NavigationView::ComponentLoadFinish, &StrongholdOfficerPanel::ComponentLoadFinish);
}

}  // namespace qx::features::clanwar
