/*
 * Runs the copy dungeon's main screen and room: it polls for the instance list, sends the player's
 * requests and routes the answers. DuplicateMainView is the hub, whose _OnInit picks the reaction
 * by answer type: redraw the instances, open or update another screen, or start the fight. The
 * room shows the prepare panel for state 0 and the wait panel for state 1; both report presses
 * back to it through callbacks, so that it can take its lent chat back in time. The invite
 * countdown is kept in SecondUpdater as well as in the wait panel, so it outlives the panel.
 */
#include "features/clanwar/dungeon/DuplicateViews.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/dungeon/DuplicateLists.h"
#include "framework/QXTickHelper.h"
#include "network/GameCache.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

std::string Text(int32_t key) { return ConstDict::Instance().Get(key); }

int32_t Own() { return QXUserInfo::GameUserId(); }

// Gives an empty reference when the screen isn't there or is of another type. Callers use that as
// the test for an open screen and drop what was meant for a closed one.
template <class View>
Ref<View> OpenView(int32_t id) {
    auto open = SceneMgr::Instance().Get(id);
    auto* view = dynamic_cast<View*>(open.Get());
    return view ? Ref<View>(view) : Ref<View>();
}
}  // namespace

namespace copy {
// Ids a kind doesn't need are passed as 0. The order is instance, user, copy; all three are
// int32_t, so a swapped pair still compiles.
void Send(int8_t kind, int32_t instanceId, int32_t userId, int32_t copyId) {
    RequestFactory::SendQX8_ClanFightCopyRequest(kind, instanceId, userId, copyId, nullptr);
}

// Three instances stand in a row, and `base` already holds the first row. With base 100, row
// height 80 and spacing 10, 7 joined give (7 + 2) / 3 = 3 rows and 100 + 2 * 90 = 280. None joined
// gives 0 rows, and the max keeps the height at `base`.
int32_t BackgroundHeight(size_t joined, int32_t base, int32_t rowHeight, float spacing) {
    const int32_t rows = static_cast<int32_t>((joined + 2) / 3);
    // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    const int32_t gap = static_cast<int32_t>(std::nearbyint(spacing));
    return base + std::max(rows - 1, 0) * (rowHeight + gap);
}

std::string GradeColour(int8_t trait) {
    const auto* colour =
        ConstDict::Instance().GetStringDictValue(DuplicateMainItem::kGradeColours, trait);
    // A grade without a colour falls back to white, so the callers' "[colour]" tag is still well
    // formed.
    return colour ? *colour : std::string("FFFFFF");
}
}  // namespace copy

// ---- an instance on the main screen

void DuplicateMainItem::Init(const CopyInstancePtr& instance) {
    // Kept even if nothing can be drawn, since a press takes the instance id from it.
    Response = instance;
    auto t = RefData();
    if (!t || !instance) return;
    SetShown(*t, kAlly, instance->get_Ally());
    // A general's icon, drawn by the general icon loader.
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, instance->get_Icon());
    Ext::SetSpriteName(
        *t, kGrade, ConstDict::Instance().GetI32DictValue(kGradeSprites, instance->get_Trait(), 0));
    // The copy's name is the server's text; the leader's is a player's.
    Ext::SetText(*t, kName,
                 "[" + copy::GradeColour(instance->get_Trait()) + "]" +
                     instance->get_CopyName().value_or(""));
    // Escaped so that brackets typed into a player's name show as text and don't recolour the
    // label.
    Ext::SetText(*t, kLeader, widgets::EscapeMarkup(instance->get_LeaderName().value_or("")));
    // Only the number present is coloured: 3 of 5 gives "[FF6F6D]3[-]/5", and 5 of 5 gives
    // "[00FF00]5[-]/5".
    const bool full = instance->get_Num() >= instance->get_Max_num();
    Ext::SetText(*t, kCount,
                 std::string(full ? "[00FF00]" : "[FF6F6D]") + std::to_string(instance->get_Num()) +
                     "[-]/" + std::to_string(instance->get_Max_num()));
    // State 2 is a running fight and every other state counts as waiting. The joined text follows
    // the closing tag, so it keeps the label's own colour.
    const bool fighting = instance->get_State() == 2;
    Ext::SetText(*t, kState,
                 std::string(fighting ? "[FF6F6D]" : "[00FF00]") +
                     Text(fighting ? kFighting : kWaiting) + "[-]" +
                     (instance->get_Jion() ? Text(kJoined) : std::string()));
}

void DuplicateMainItem::OnFunction() {
    if (Response) copy::Send(copy::Enter, Response->get_InstanceId(), 0, 0);
}

// ---- the main screen

void DuplicateMainView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // Asked for at once; the groups hidden below come back only when a list answer has instances
    // for them.
    copy::Send(copy::List, 0, 0, 0);
    if (auto t = RefData())
        for (int32_t id : {kBackground, kJoinedGroup, kOthersGroup}) SetShown(*t, id, false);
}

// Restarts the poll with `seconds` as the first delay and kPollSeconds as the period. The old
// timer is disposed first, so only one runs. Passing 0 asks for a fresh list without waiting;
// passing kPollSeconds puts the next request a full period after the answer just handled.
void DuplicateMainView::Repeat(float seconds) {
    if (poll_) poll_->Dispose();
    poll_ = QXTickHelper::Repeat(QXTickHelper::Action([] { copy::Send(copy::List, 0, 0, 0); }),
                                 seconds, kPollSeconds, this);
}

void DuplicateMainView::StartFight(const CopyPointPtr& point) {
    if (!point) return;
    // The fight gets the copy's own join, recall and exit, as when the room starts it.
    ClanFightCtrl::Instance().OnEnterDungeon(
        point, dispatch::CopyFightJoin(), dispatch::CopyFightRecall(), dispatch::CopyFightExit());
    GameCache::CloseDuplicateMainViewOpen = true;
}

void DuplicateMainView::_OnFunction(int code) {
    QXSceneViewer::_OnFunction(code);
    // The screen's own buttons do nothing until a first answer has come; the base class has had
    // the press by then.
    if (!QXThriftData()) return;
    if (code == 1)
        copy::Send(copy::Awards, 0, 0, 0);
    else if (code == 2)
        copy::Send(copy::Copies, 0, 0, 0);
    else if (code == 3)
        copy::Send(copy::Back, 0, 0, 0);
}

void DuplicateMainView::refresh(const msg::QX8_ClanFightCopyResponse& r) {
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kTimes, Format(Text(kTimesText), r.get_Times()));
    // A text missing from the answer keeps what the label shows, while one that is set but empty
    // clears it.
    if (r.__isset.timeDesc) Ext::SetText(*t, kTimeDesc, r.get_TimeDesc().value_or(""));
    if (r.__isset.outPutDesc) Ext::SetText(*t, kOutput, r.get_OutPutDesc().value_or(""));
    const auto& all = r.get_ClanFightCopyInstanceList();
    // Without a list both groups and their rows are hidden, but the poll goes on, so a later
    // answer can bring them back. A list that is present but empty takes the longer path below.
    if (!r.__isset.clanFightCopyInstanceList || !all) {
        SetShown(*t, kJoinedGroup, false);
        SetShown(*t, kOthersGroup, false);
        for (auto* views : {&list, &otherList})
            for (auto& v : *views)
                if (v) v->gameObject().SetActive(false);
        Repeat(kPollSeconds);
        return;
    }
    std::vector<CopyInstancePtr> joined;
    // A member, unlike `joined`, because the second table is filled from a callback that can't
    // rely on this call's locals.
    others_.clear();
    for (const auto& inst : *all)
        if (inst) (inst->get_Jion() ? joined : others_).push_back(inst);
    SetShown(*t, kJoinedGroup, !joined.empty());
    SetShown(*t, kOthersGroup, !others_.empty());
    SetShown(*t, kBackground, !joined.empty());
    auto table = t->GetEngineElement<widgets::Table>(kJoinedTable, false);
    auto back = t->GetEngineElement<widgets::Sprite>(kBackground, false);
    // The height is set only when the table, the sprite and both stored numbers are there; each
    // number's type is tested before it is read.
    if (!joined.empty() && table && back && t->IsThat<int32_t>(kBaseHeight) &&
        t->IsThat<int32_t>(kRowHeight))
        back->set_height(copy::BackgroundHeight(joined.size(), t->GetElement<int32_t>(kBaseHeight),
                                                t->GetElement<int32_t>(kRowHeight),
                                                table->padding.y));
    const auto init = [](const Ref<DuplicateMainItem>& item, const CopyInstancePtr& inst) {
        if (item) item->Init(inst);
    };
    Ref<DuplicateMainView> self(this);
    // The joined instances are laid out first, and the others are filled from the callback handed
    // to this call, which tests that the screen still exists.
    QXRefList::UpdateListRef<DuplicateMainItem, CopyInstancePtr>(
        *this, kJoinedTable, kItem, list, joined, init,
        [self, init] {
            if (self)
                QXRefList::UpdateListRef<DuplicateMainItem, CopyInstancePtr>(
                    *self, kOthersTable, kItem, self->otherList, self->others_, init, nullptr,
                    nullptr, true);
        },
        nullptr, true);
    Repeat(kPollSeconds);
}

void DuplicateMainView::onInstance(const msg::QX8_ClanFightCopyResponse& r) {
    const auto& inst = r.get_ClanFightCopyInstance();
    if (!r.__isset.clanFightCopyInstance || !inst) return;
    auto room = OpenView<DuplicateRoomView>(DuplicateRoomView::SceneId);
    // With a room open, the instance must be the one that room shows. Without one, the answer must
    // name the player himself: for player 7, user 7 opens a room, while user 9 only leads to a
    // fresh list.
    const bool mine =
        room ? room->Response() && room->Response()->get_InstanceId() == inst->get_InstanceId()
             : r.get_User_id() == Own();
    if (mine) {
        const int8_t state = inst->get_State();
        // State 2 goes straight into the fight, leaving the room as it is and the poll on its
        // present timer.
        if (state == 2) {
            StartFight(inst->get_ClanFightPointResponse());
            return;
        }
        if (state != 0 && state != 1) return;
        const int32_t times = r.get_Times();
        // An open room is redrawn in place; otherwise one is loaded. The callback copies the
        // instance and the count, because another answer may have replaced this one when the
        // screen arrives.
        if (room) {
            room->Init(inst, times);
        } else {
            SceneMgr::Instance().LoadAsync<DuplicateRoomView>(
                DuplicateRoomView::SceneId, [inst, times](const Ref<DuplicateRoomView>& view) {
                    if (view) view->Init(inst, times);
                });
        }
        // A room in preparation needs no new list. State 1 and other players' instances fall
        // through and ask for one at once.
        if (state == 0) return;
    }
    Repeat(0.f);
}

// Kinds 1 and 2 load their screens, while 3 and 12 only update a screen that is already open. The
// lists are held in shared pointers copied into the load callbacks, so they outlast the answer.
void DuplicateMainView::onLists(const msg::QX8_ClanFightCopyResponse& r) {
    const auto copies = r.get_ClanFightCopyList();
    const int32_t times = r.get_Times();
    switch (r.get_RespType()) {
        case 1:
            SceneMgr::Instance().LoadAsync<DuplicateTeamView>(
                DuplicateTeamView::SceneId, [copies, times](const Ref<DuplicateTeamView>& view) {
                    if (view) view->Init(copies, times);
                });
            break;
        case 2: {
            const auto awards = r.get_ClanFightCopyAwardList();
            SceneMgr::Instance().LoadAsync<DuplicateAwardView>(
                DuplicateAwardView::SceneId, [awards](const Ref<DuplicateAwardView>& view) {
                    if (view) view->Init(awards);
                });
            break;
        }
        case 3:
            if (auto view = OpenView<DuplicateAwardView>(DuplicateAwardView::SceneId))
                if (r.__isset.clanFightCopyAward) view->UpdateData(r.get_ClanFightCopyAward());
            break;
        case 12:
            if (auto view = OpenView<DuplicateTeamView>(DuplicateTeamView::SceneId))
                view->Init(copies, times);
            break;
        default:
            break;
    }
}

void DuplicateMainView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            refresh(*r);
            break;
        case 1:
        case 2:
        case 3:
        case 12:
            onLists(*r);
            break;
        // Kind 4 brings the fight point and starts without looking at state or owner, unlike kind
        // 11, which checks both.
        case 4:
            if (r->__isset.clanFightCopyInstance && r->get_ClanFightCopyInstance())
                StartFight(r->get_ClanFightCopyInstance()->get_ClanFightPointResponse());
            break;
        case 6:
        case 7:
            if (auto room = OpenView<DuplicateRoomView>(DuplicateRoomView::SceneId)) {
                // If the answer names the player, the room closes, but only when it shows that
                // same instance, so a late answer about an earlier room can't shut the present
                // one. Any other user is just taken out of the portraits.
                if (r->get_User_id() == Own()) {
                    if (room->Response() &&
                        room->Response()->get_InstanceId() == r->get_InstanceId())
                        room->OnClose();
                } else {
                    room->KickPlayer(r->get_User_id());
                }
            }
            Repeat(0.f);
            break;
        case 11:
            onInstance(*r);
            break;
        case 14:
            // Kind 14 carries only the count, shown here and in an open copy selection. An unset
            // count is skipped so that it isn't printed as 0.
            if (r->__isset.times)
                if (auto t = RefData())
                    Ext::SetText(*t, kTimes, Format(Text(kTimesText), r->get_Times()));
            if (r->__isset.times)
                if (auto team = OpenView<DuplicateTeamView>(DuplicateTeamView::SceneId))
                    team->UpdateCount(r->get_Times());
            break;
        default:
            break;
    }
}

// ---- the prepare panel

void DuplicatePrepearePanel::Init(int32_t times) {
    // Kept because each press hands it to the room along with the button's code.
    _count = times;
    if (auto t = RefData())
        Ext::SetText(*t, kTimes, Format(Text(DuplicateMainView::kTimesText), times));
}

// Only the leader gets working buttons; the others see them disabled, with a hint naming the
// leader. His name is a player's text and is escaped before it goes into the format.
void DuplicatePrepearePanel::SetLeads(bool leads, const std::string& leader) {
    auto t = RefData();
    if (!t) return;
    for (int32_t key : {kPrepareKey, kOpenKey})
        Ext::SetButtonState(*t, key,
                            leads ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    SetShown(*t, kHint, !leads);
    if (!leads) Ext::SetText(*t, kHint, Format(Text(kLeadsText), widgets::EscapeMarkup(leader)));
}

void DuplicatePrepearePanel::OnFunction(int32_t code) {
    if (OptCallBack) OptCallBack(code, _count);
}

// ---- the wait panel

void DuplicateWaitPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto& ticks = SecondUpdater::Instance();
    // Takes over the countdown the room started when it sent the open request. It is removed from
    // the shared store so that no later panel picks it up; Init then files it under the instance's
    // id.
    time = ticks.GetGlobalTick(kOpenCountdown);
    ticks.RemoveGlobalTick(kOpenCountdown);
}

void DuplicateWaitPanel::_OnDestroy() {
    if (tick_) tick_->Dispose();
    tick_.reset();
    QXRefBehaviour::_OnDestroy();
}

bool DuplicateWaitPanel::Maps(const Ref<PlayerPotoItem>& view) const {
    return view && mapping.count(view.Get()) > 0;
}

void DuplicateWaitPanel::startTick() {
    // Init and an invite both come here, so the running tick is dropped first; two at once would
    // count the seconds down twice as fast.
    if (tick_) tick_->Dispose();
    Ref<DuplicateWaitPanel> self(this);
    tick_ = QXTickHelper::Repeat(QXTickHelper::Action([self] {
                                     if (self) self->CoolDownTick();
                                 }),
                                 0.f, 1.f, this);
}

void DuplicateWaitPanel::Init(const CopyInstancePtr& instance) {
    auto t = RefData();
    if (!instance || !t) return;
    // The keys are raw view pointers from the last fill. Without clearing, a portrait no longer in
    // use would still lead to its old member.
    mapping.clear();
    instanceId = instance->get_InstanceId();
    leaderId = instance->get_User_id();
    const bool leader = leaderId == Own();
    // The leader can invite and start but gets no leave button; a member gets only that one.
    SetShown(*t, kInvite, leader);
    SetShown(*t, kStart, leader);
    SetShown(*t, kLeave, !leader);
    std::vector<std::shared_ptr<msg::ClanFightPointLeader>> members;
    if (instance->get_AttackLeaderList())
        for (const auto& m : *instance->get_AttackLeaderList())
            if (m) members.push_back(m);
    Ref<DuplicateWaitPanel> self(this);
    QXRefList::UpdateListRef<PlayerPotoItem, std::shared_ptr<msg::ClanFightPointLeader>>(
        *this, kMembers, kMember, players, members,
        [self, leader](const Ref<PlayerPotoItem>& view,
                       const std::shared_ptr<msg::ClanFightPointLeader>& member) {
            if (!self || !view || !member) return;
            // Ties the portrait to its member, so that a press or a kick finds the user id without
            // comparing names.
            self->mapping[view.Get()] = member;
            view->BindClickExtend(Callback<void(int32_t, Ref<PlayerPotoItem>)>(
                [self](int32_t action, const Ref<PlayerPotoItem>& v) {
                    if (self) self->onMember(action, v);
                }));
            view->Init(member->get_HeadIcon(), member->get_PlayerName().value_or(""), true, 0, "",
                       nullptr, 0);
            // His own portrait opens no profile: it takes no press.
            if (auto collider = view->gameObject().GetComponent<widgets::BoxCollider>())
                collider->set_enabled(member->get_UserId() != Own());
            // The leader is told by his user id: two members may share a name.
            const bool isLeader = member->get_UserId() == self->leaderId;
            if (auto vt = view->RefData()) {
                // The kick button appears only to the leader, and not on his own portrait.
                SetShown(*vt, kKick, leader && !isLeader);
                SetShown(*vt, kLeaderMark, isLeader);
            }
        },
        nullptr, nullptr, true);
    if (!leader) return;
    auto& ticks = SecondUpdater::Instance();
    const std::string key = std::to_string(instanceId);
    // With no seconds in hand, the countdown stored under the instance id is looked up; otherwise
    // the seconds in hand are stored there. For instance 42, the time taken over in _OnAwake is
    // filed as "42", and a panel built later for the same room goes on from it.
    if (time < 1)
        time = ticks.GetGlobalTick(key);
    else
        ticks.AddGlobalTick(key, time);
    Ext::SetButtonState(*t, kInvite,
                        time < 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    startTick();
}

// Draws first and counts afterwards. From 2 the button shows 2, then 1, then at 0 the ready text,
// when it is enabled and the tick stops. The last decrement leaves -1, which is why the tests are
// for less than 1 rather than for 0.
void DuplicateWaitPanel::CoolDownTick() {
    auto t = RefData();
    if (!t) return;
    Ext::SetButtonText(*t, kInvite, time < 1 ? Text(kReady) : Format(Text(kCooling), time));
    if (time < 1) {
        Ext::SetButtonState(*t, kInvite, QXUITriggerState::Normal);
        if (tick_) tick_->Dispose();
        tick_.reset();
    }
    --time;
}

void DuplicateWaitPanel::onMember(int32_t action, const Ref<PlayerPotoItem>& view) {
    auto it = view ? mapping.find(view.Get()) : mapping.end();
    // A portrait without a mapped member, such as one already kicked, ignores the press.
    if (it == mapping.end() || !it->second) return;
    const int32_t user = it->second->get_UserId();
    // A kick only sends the request; the portrait goes when the answer reaches KickPlayer.
    if (action == 2)
        copy::Send(copy::Kick, instanceId, user, 0);
    else if (action == 1)
        Utils::OpenPlayerInfoView(user, true);
}

void DuplicateWaitPanel::OnFunction(int32_t code) {
    if (code == 3) {
        // The room takes its chat back before the request goes out, so the chat is already home
        // when the answer closes the room or starts the fight.
        if (OnAction) OnAction(true);
        copy::Send(copy::Leave, instanceId, 0, 0);
    } else if (code == 2) {
        if (OnAction) OnAction(true);
        copy::Send(copy::Start, instanceId, 0, 0);
    } else if (code == 1) {
        // The cooldown starts with the press, not with the answer. It is stored under the instance
        // id as well, so reopening the room doesn't free the button early.
        time = kCoolSeconds;
        SecondUpdater::Instance().AddGlobalTick(std::to_string(instanceId), kCoolSeconds);
        if (auto t = RefData()) Ext::SetButtonState(*t, kInvite, QXUITriggerState::ShowButDisable);
        startTick();
        copy::Send(copy::Invite, instanceId, 0, 0);
    }
}

void DuplicateWaitPanel::KickPlayer(int32_t userId) {
    for (auto it = mapping.begin(); it != mapping.end(); ++it) {
        if (!it->second || it->second->get_UserId() != userId) continue;
        // The view is found through it->first, so this must come before the erase. The erase ends
        // the iterator's validity, and the return below keeps the loop from using it again.
        for (auto& view : players)
            if (view.Get() == it->first) view->gameObject().SetActive(false);
        mapping.erase(it);
        // Closes the gap, after the portrait has been hidden.
        if (auto t = RefData()) Ext::RepositionAll(*t, kMembers, true);
        return;
    }
}

// ---- the room

void DuplicateRoomView::Init(dispatch::steps::CopyInstance room, int32_t times) {
    auto t = RefData();
    // The chat is lent as soon as the screen has its reference data, even if no room came with the
    // call.
    if (t) chat_.Lend(*t, kChatMount);
    if (!room || !t) return;
    // onPrepare takes the copy id from this record, and the main screen compares its instance id
    // to tell whether an answer concerns this room.
    response_ = room;
    if (room->__isset.copyName) Ext::SetText(*t, kName, room->get_CopyName().value_or(""));
    Ext::SetSpriteName(
        *t, kFlag,
        ConstDict::Instance().GetI32DictValue(
            kFlags, PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan), 0));
    if (room->__isset.num && room->__isset.max_num) {
        const int32_t max = room->get_Max_num();
        // No maximum: an empty bar rather than a division by zero.
        Ext::SetSliderValue(
            *t, kFill, max > 0 ? std::clamp(float(room->get_Num()) / float(max), 0.f, 1.f) : 0.f);
        Ext::SetText(*t, kCount, Format(Text(kCountText), room->get_Num(), max));
    }
    const int8_t state = room->get_State();
    // The two tests exclude each other, so at most one panel shows; a state other than 0 or 1
    // hides both.
    SetShown(*t, kPrepare, state == 0);
    SetShown(*t, kWait, state == 1);
    if (state == 0) {
        if (auto panel = t->GetEngineElement<DuplicatePrepearePanel>(kPrepare, false)) {
            Ref<DuplicateRoomView> self(this);
            // Set before the panel is filled. The callback tests the room's reference, since the
            // panel may hold it longer than the room lives.
            panel->OptCallBack = [self](int32_t code, int32_t count) {
                if (self) self->onPrepare(code, count);
            };
            panel->Init(times);
            // Leadership goes by user id, and the name serves only for the hint.
            panel->SetLeads(room->get_User_id() == Own(), room->get_LeaderName().value_or(""));
        }
    } else if (state == 1) {
        if (auto panel = t->GetEngineElement<DuplicateWaitPanel>(kWait, false)) {
            Ref<DuplicateRoomView> self(this);
            panel->OnAction = [self](bool acted) {
                if (acted && self) self->chat_.TakeBack();
            };
            panel->Init(room);
        }
    }
}

void DuplicateRoomView::onPrepare(int32_t code, int32_t times) {
    // The chat is taken back only if the panel's count is above 0; with none left it stays in the
    // room.
    if (times > 0) chat_.TakeBack();
    if (!response_) return;
    if (code == 2) {
        copy::Send(copy::Open, 0, 0, response_->get_CopyId());
        // The request goes by copy id, so the countdown waits under a fixed key until the wait
        // panel awakes and files it under the instance id.
        SecondUpdater::Instance().AddGlobalTick(DuplicateWaitPanel::kOpenCountdown,
                                                DuplicateWaitPanel::kCoolSeconds);
    } else if (code == 1) {
        copy::Send(copy::Prepare, 0, 0, response_->get_CopyId());
    }
}

void DuplicateRoomView::OnClose() {
    // Comes before the base class closes the screen, so the lent chat doesn't go down with it.
    chat_.TakeBack();
    QXSceneViewerNoneResponse::OnClose();
}

void DuplicateRoomView::_OnDestroy() {
    // Covers a room destroyed without OnClose. After a normal close, or a leave or start press,
    // this is a repeated call, so TakeBack has to bear being called with nothing lent.
    chat_.TakeBack();
    QXSceneViewerNoneResponse::_OnDestroy();
}

void DuplicateRoomView::KickPlayer(int32_t userId) {
    // Does nothing when the wait panel can't be found, as its portraits are the only thing to
    // change.
    if (auto t = RefData())
        if (auto panel = t->GetEngineElement<DuplicateWaitPanel>(kWait, false))
            panel->KickPlayer(userId);
}

// The room binds only OnClose: its other buttons sit on the two panels, whose presses reach it
// through OptCallBack and OnAction.
void RegisterDuplicate() {
    using namespace engine;
    ComponentTypes::RegisterOnce<DuplicateMainView>("DuplicateMainView");
    ComponentTypes::RegisterOnce<DuplicateMainItem>("DuplicateMainItem");
    ComponentTypes::RegisterOnce<DuplicateRoomView>("DuplicateRoomView");
    ComponentTypes::RegisterOnce<DuplicatePrepearePanel>("DuplicatePrepearePanel");
    ComponentTypes::RegisterOnce<DuplicateWaitPanel>("DuplicateWaitPanel");
    QXTriggerDelegate::Register<DuplicateMainView>("OnFunction", &DuplicateMainView::OnFunction);
    QXTriggerDelegate::Register<DuplicateMainView>("OnBack", &DuplicateMainView::OnBack);
    QXTriggerDelegate::Register<DuplicateMainItem>("OnFunction", &DuplicateMainItem::OnFunction);
    QXTriggerDelegate::Register<DuplicateRoomView>("OnClose", &DuplicateRoomView::OnClose);
    QXTriggerDelegate::Register<DuplicatePrepearePanel>("OnFunction",
                                                        &DuplicatePrepearePanel::OnFunction);
    QXTriggerDelegate::Register<DuplicateWaitPanel>("OnFunction", &DuplicateWaitPanel::OnFunction);
}

}  // namespace qx::features::clanwar
