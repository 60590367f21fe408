/*
 * Keeps one marker per convoy and one tomb per fallen troop on a scrolling map, driven by
 * controller events, a once-a-second tick and a per-frame tick. Events fill players and tombs
 * through AddPlayer and OnUpdateTomb; the items call back into the view for their position, talk
 * lines and removal. The second tick counts down the status times and starts talk turns, while the
 * frame tick hides labels whose time is up. Handlers are registered before the controller is
 * entered and dropped before it is left. The callbacks hold a Ref to the view and test it before
 * use.
 */
#include "features/activity/escort/EscortMapView.h"

#include <algorithm>
#include <charconv>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Reads the whole text as a 16-bit number or gives nothing. The end pointer must reach the end of
// the text, so "12x" is refused; so are "40000", which overflows, and an empty part.
std::optional<int16_t> Short(std::string_view s) {
    int16_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// Splits on every comma, so a message cannot hold one itself: it would shift all the parts after
// it.
std::vector<TalkData> ParseTalkLines(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (true) {
        const auto comma = text.find(',', at);
        // At the last part comma is npos, and substr then takes the rest of the text. An empty
        // text gives one empty part, which makes no group.
        parts.push_back(text.substr(at, comma == std::string_view::npos ? comma : comma - at));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    std::vector<TalkData> lines;
    // Only full groups of six are read: 13 parts give groups at 0 and 6, and the thirteenth, such
    // as the empty one after a trailing comma, is left out.
    for (size_t i = 0; i + 6 <= parts.size(); i += 6) {
        auto type = Short(parts[i]), maxT = Short(parts[i + 2]), minT = Short(parts[i + 3]),
             maxC = Short(parts[i + 4]), minC = Short(parts[i + 5]);
        // The type must fit the uint8_t it is stored in, so it is checked before the cast. A
        // refused group is skipped alone; the next still starts at its own multiple of six.
        if (!type || !maxT || !minT || !maxC || !minC || *type < 0 || *type > 255) {
            XLogger::LogWarningFormat("Escort talk line {0} refused", i / 6);
            continue;
        }
        lines.push_back(
            {static_cast<uint8_t>(*type), std::string(parts[i + 1]), *maxT, *minT, *maxC, *minC});
    }
    return lines;
}

// The lower bounds are included and the upper ones are not: MinTroop 1 and MaxTroop 3 fit 1 and 2
// troops, but not 3. The pointers lead into lines, so they hold only while that vector lives and
// is unchanged.
std::vector<const TalkData*> TalkCandidates(const std::vector<TalkData>& lines, int32_t type,
                                            int32_t troops, int32_t cost) {
    std::vector<const TalkData*> out;
    for (const auto& l : lines)
        if (l.TalkType == type && l.MinTroop <= troops && troops < l.MaxTroop &&
            l.MinCost <= cost && cost < l.MaxCost)
            out.push_back(&l);
    return out;
}

// ---- the screen

void EscortMapView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    Ref<EscortMapView> self(this);
    // Wraps a plain function as an event handler and keeps a copy in handlers_, from which
    // _OnDestroy unregisters it. The event id, cast to a pointer, gives each handler a distinct
    // key, though all share one token and one lambda type; it is not an address to read.
    auto on = [&](int32_t id, std::function<void(const InputEventParam&)> fn) {
        GameEventHandler h(
            Token(),
            [fn](const InputPtr& in) -> OutPtr {
                if (in) fn(*in);
                return nullptr;
            },
            reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
        GameEventManager::Instance().Register(id, h);
        handlers_.emplace_back(id, h);
    };
    on(GameEventConst::Escort_Update_PlayerList, [self](const InputEventParam& in) {
        if (!self || in.param.empty()) return;
        // The event carries a pointer to the map, not a copy. The pointer form of any_cast gives
        // null for another type instead of throwing, so a wrong parameter is ignored.
        if (const auto* p = std::any_cast<std::map<int32_t, EscortCtrl::Troops>*>(&in.param[0]))
            if (*p) self->OnInitPlayerList(**p);
    });
    on(GameEventConst::Escort_Clear_PlayerList, [self](const InputEventParam&) {
        if (self) self->OnClearPlayerList();
    });
    on(GameEventConst::Escort_Update_Player, [self](const InputEventParam& in) {
        if (self) self->OnUpdatePlayer(in.GetParam<EscortCtrl::Troops>(0));
    });
    on(GameEventConst::Escort_Attack_Player, [self](const InputEventParam& in) {
        if (self) self->OnAttackPlayer(static_cast<int32_t>(in.IntegerAt(0).value_or(0)));
    });
    on(GameEventConst::Escort_Update_State, [self](const InputEventParam& in) {
        if (self)
            self->OnUpdateState(static_cast<int32_t>(in.IntegerAt(0).value_or(0)),
                                static_cast<int32_t>(in.IntegerAt(1).value_or(0)),
                                static_cast<int32_t>(in.IntegerAt(2).value_or(0)));
    });
    on(GameEventConst::Escort_Update_SelfPlayer, [self](const InputEventParam& in) {
        if (self) self->OnUpdateSelfPlayer(in.GetParam<EscortCtrl::Troops>(0));
    });
    // The member key names this action, so _OnDestroy can build an equal one without the lambda.
    SecondUpdater::Regist(SecondUpdater::Action(
        Token(),
        [self] {
            if (self) self->OnUpdateTime();
        },
        MemberKey<&EscortMapView::OnUpdateTime>()));
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(),
                                                   [self](float) {
                                                       if (self) self->HideTalkDue();
                                                   }),
                         this);
    // Entered only once every handler is registered, so that events raised from here on find the
    // view listening.
    EscortCtrl::Instance().OnEnter();
    if (auto t = RefData()) {
        Ext::SetToggleValue(*t, kNames, EscortCtrl::Instance().IsShowPlayerName(), false);
        // The tomb switch opens as stored too, as the names' does.
        Ext::SetToggleValue(*t, kTombs, EscortCtrl::Instance().IsShowTomb(), false);
        chat_.Lend(*t, kChatMount);
    }
}

// The handlers go before OnExit, so events raised while leaving no longer reach a view being torn
// down. The base class comes last, after the view's own clean-up.
void EscortMapView::_OnDestroy() {
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    SecondUpdater::Unregist(
        SecondUpdater::Action(Token(), nullptr, MemberKey<&EscortMapView::OnUpdateTime>()));
    EscortCtrl::Instance().OnExit();
    chat_.TakeBack();
    QXSceneViewerNoneResponse::_OnDestroy();
}

// A cached map gives the mini chat back: the screens over it lend their own anchors.
void EscortMapView::_OnCachePush() {
    chat_.TakeBack();
    QXSceneViewerNoneResponse::_OnCachePush();
}

// The counterpart of _OnCachePush: the base is restored first, then the chat is lent to this map's
// anchor again.
void EscortMapView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    if (auto t = RefData()) chat_.Lend(*t, kChatMount);
}

// Key 1 is the main button and its act depends on escortState: 0 starts an escort, 1 shows the own
// convoy, 2 asks for the gift, and other states do nothing. Keys 10 and 11 store the toggles'
// current values in the controller.
void EscortMapView::_OnFunction(int keyEvent) {
    auto& c = EscortCtrl::Instance();
    auto t = RefData();
    switch (keyEvent) {
        case 1:
            if (escortState == 0)
                c.OnStartEscort();
            else if (escortState == 1)
                c.OnShowPlayer(QXUserInfo::GameUserId());
            else if (escortState == 2)
                EscortCtrl::Send(EscortCtrl::Gift);
            break;
        case 2:
            c.OnFightReport();
            break;
        case 3:
            c.OnRank();
            break;
        case 4:
            c.OnShop();
            break;
        case 5:
            c.OnEmbattle();
            break;
        case 10:
            if (t) c.SetIsShowPlayerName(Ext::GetToggleValue(*t, kNames));
            break;
        case 11:
            if (t) c.SetIsShowTomb(Ext::GetToggleValue(*t, kTombs));
            break;
        default:
            break;
    }
}

// Places a marker along its line by the share of the time travelled. With a start x of -400, a
// length of 2000 and 30 of 120 travelled, k is 0.25 and x becomes 100; y and z stay those of the
// start.
engine::Vector3 EscortMapView::OnGetPlayerPosition(int32_t line, int32_t travelled, int32_t all) {
    // Every marker asks each second: a line's start is read from the template once, when found
    // (the start points stand still), and the length once it measures.
    constexpr int32_t kLines = kLineEnd - kFirstLine;
    std::optional<engine::Vector3> unknown;
    const bool kept = line >= 0 && line < kLines;
    // Sized once to all 49 lines before a reference into it is taken, so the reference below stays
    // valid. A line outside 0 to 48 uses the local optional instead and is looked up at each call.
    if (kept && startPos_.size() < static_cast<size_t>(kLines)) startPos_.resize(kLines);
    auto& start = kept ? startPos_[static_cast<size_t>(line)] : unknown;
    if (!start || maxLength == 0) [[unlikely]] {
        auto t = RefData();
        if (!t) return {};
        if (!start)
            if (auto at = t->GetEngineElementTransform(kFirstLine + line))
                start = at->localPosition();
        // One length, from the first line's start to the end mark, serves every line. It stays 0
        // until both elements are found, so the markers stand at their starts meanwhile and the
        // next call tries again.
        if (maxLength == 0) {
            auto first = t->GetEngineElementTransform(kFirstLine);
            auto end = t->GetEngineElementTransform(kLineEnd);
            if (first && end) maxLength = end->localPosition().x - first->localPosition().x;
        }
        if (!start) return {};
    }
    const auto& p = *start;
    // A convoy without a whole time stands at its line's start.
    const float k = all > 0 ? static_cast<float>(travelled) / static_cast<float>(all) : 0.f;
    return {p.x + maxLength * k, p.y, p.z};
}

// Gives a convoy or a tomb the same two talk callbacks. The explicit return type matters: without
// it the lambda would return a string by value, not a reference. The static empty string gives
// that reference something lasting to name when the view is gone.
template <class Item>
void EscortMapView::Clip(Item& item) {
    item.onTalk = [self = Ref<EscortMapView>(this)](int32_t type, int32_t troops,
                                                    int32_t cost) -> const std::string& {
        static const std::string none;
        return self ? self->OnGetTalkMessage(type, troops, cost) : none;
    };
    item.onLoadTalkLabel = [self = Ref<EscortMapView>(this)](const std::string& text,
                                                             Ref<engine::Transform> parent) {
        if (self) self->OnLoadTalkLabel(text, parent);
    };
}

// Makes the marker for a user who has none yet; the callers update an existing marker themselves.
// A record with no troops left gets no marker.
void EscortMapView::AddPlayer(const EscortCtrl::Troops& record) {
    auto t = RefData();
    if (!record || !t || record->get_TroopsNum() == 0) return;
    // The count is taken before adding: the limit standing still lets one more in.
    if (static_cast<int32_t>(players.size()) > EscortCtrl::Instance().MaxShowPlayer()) return;
    auto marker = QXRefDataBaseExtension::Instantiate<EscortPlayerItem>(*t, kMarkers, kConvoy);
    if (!marker) return;
    Ref<EscortMapView> self(this);
    marker->gameObject().SetActive(true);
    marker->gameObject().set_name("Convoy" + std::to_string(record->get_User_id()));
    Clip(*marker);
    marker->onGetPosition = [self](int32_t l, int32_t s, int32_t a) {
        auto* view = self.Get();
        return view ? view->OnGetPlayerPosition(l, s, a) : engine::Vector3{};
    };
    marker->onRemove = [self](EscortPlayerItem& m) {
        if (self) self->OnRemovePlayer(m);
    };
    marker->onUpdateTomb = [self](const EscortCtrl::Troops& p, const EscortCtrl::Troop& troop) {
        if (self) self->OnUpdateTomb(p, troop);
    };
    // Read once from the view's table when the marker is made, with 1.5 when the value is missing
    // or not a float. The marker's callback then holds the number and needs no view.
    const float slide = [&] {
        const auto* v = t->FindValue(kSlide);
        return v && v->Is<float>() ? v->As<float>() : 1.5f;
    }();
    marker->onGetAnimDuration = [slide] { return slide; };
    marker->onMakeCountdown = [self](Ref<engine::Transform> anchor) {
        auto table = self ? self->RefData() : Ref<IQXRefData>();
        if (!table || !anchor) return Ref<EscortProtectCDTimeItem>();
        auto item = QXRefDataBaseExtension::Instantiate<EscortProtectCDTimeItem>(*table, anchor,
                                                                                 kCountdown);
        return item;
    };
    // The marker is listed and has all its callbacks before it gets its record, so whatever it
    // calls while taking the record finds them set.
    players[record->get_User_id()] = marker;
    usersChanged_ = true;
    marker->SetQXThriftData(record);
    // Only the player's own convoy moves the map to itself when it appears.
    if (record->get_User_id() == QXUserInfo::GameUserId())
        Ext::MovePanelTo(*t, kMap, Ref<engine::Transform>(&marker->transform()), true, nullptr,
                         true, 12);
}

// Adds or refreshes, but does not remove: markers of users absent from the list stay until
// OnRemovePlayer or OnClearPlayerList. The reset at the end also starts the talk, since
// talkRandTime begins at 0 and the second tick passes over 0.
void EscortMapView::OnInitPlayerList(const std::map<int32_t, EscortCtrl::Troops>& list) {
    for (const auto& [user, record] : list) {
        auto at = players.find(user);
        if (at != players.end() && at->second)
            at->second->SetQXThriftData(record);
        else
            AddPlayer(record);
    }
    ResetTalkTime();
}

void EscortMapView::OnUpdatePlayer(const EscortCtrl::Troops& record) {
    if (!record) return;
    auto at = players.find(record->get_User_id());
    if (at != players.end() && at->second)
        at->second->ApplyUpdate(record);
    else
        AddPlayer(record);
}

void EscortMapView::OnUpdateSelfPlayer(const EscortCtrl::Troops& record) {
    if (!record) return;
    // The times as kept: an update may carry neither.
    const auto& kept = EscortCtrl::Instance().players;
    const auto at = kept.find(record->get_User_id());
    const auto& full = at != kept.end() && at->second ? at->second : record;
    // The time left is a difference: an AllSurplusTime of 600 and a SurplusTime of 240 leave 360,
    // which OnUpdateTime then counts down by one a second.
    selfLeftTime = full->get_AllSurplusTime() - full->get_SurplusTime();
    ShowStatus();
}

void EscortMapView::OnRemovePlayer(EscortPlayerItem& marker) {
    const auto& r = marker.QXThriftData();
    if (!r) return;
    // Copied before anything is destroyed: r belongs to the marker, and both are gone after
    // DestroyImmediate. Nothing below that call may touch marker or r.
    const int32_t user = r->get_User_id();
    EscortCtrl::Instance().RemovePlayer(user);
    if (auto at = players.find(user); at != players.end()) {
        if (at->second) engine::DestroyImmediate(Ref<engine::Object>(&at->second->gameObject()));
        players.erase(at);
        usersChanged_ = true;
    }
    if (auto at = tombs.find(user); at != tombs.end()) {
        for (auto& [troop, tomb] : at->second)
            if (tomb) engine::DestroyImmediate(Ref<engine::Object>(&tomb->gameObject()));
        tombs.erase(at);
    }
    // For the player's own convoy the server is told of the arrival here, when the marker is
    // removed, not when the shown countdown reaches 0.
    if (user == QXUserInfo::GameUserId()) EscortCtrl::Send(EscortCtrl::Arrived);
}

// One tomb per user and troop: a repeated call for the same troop id changes nothing.
void EscortMapView::OnUpdateTomb(const EscortCtrl::Troops& player, const EscortCtrl::Troop& troop) {
    auto t = RefData();
    if (!t || !player || !troop) return;
    // This makes the user's entry even if no tomb can be instantiated below, so an entry in tombs
    // may be empty. ActiveTalk tests for that before drawing from it.
    auto& owned = tombs[player->get_User_id()];
    if (owned.count(troop->get_Id())) return;
    auto tomb = QXRefDataBaseExtension::Instantiate<EscortTombItem>(*t, kMarkers, kTomb);
    if (!tomb) return;
    tomb->gameObject().SetActive(true);
    Clip(*tomb);
    Ref<EscortMapView> self(this);
    tomb->onGetPosition = [self](int32_t l, int32_t s, int32_t a) {
        return self ? self->OnGetPlayerPosition(l, s, a) : engine::Vector3{};
    };
    // The owner is set and the tomb listed before SetQXThriftData, so both are there for whatever
    // the tomb does with its record.
    tomb->Player = player;
    owned[troop->get_Id()] = tomb;
    tomb->SetQXThriftData(troop);
}

// Drops the markers and tombs of this view only; the controller's own player list is not touched
// here.
void EscortMapView::OnClearPlayerList() {
    for (auto& [user, marker] : players)
        if (marker) engine::DestroyImmediate(Ref<engine::Object>(&marker->gameObject()));
    players.clear();
    usersChanged_ = true;
    for (auto& [user, owned] : tombs)
        for (auto& [troop, tomb] : owned)
            if (tomb) engine::DestroyImmediate(Ref<engine::Object>(&tomb->gameObject()));
    tombs.clear();
}

void EscortMapView::OnAttackPlayer(int32_t userId) {
    auto t = RefData();
    auto at = players.find(userId);
    if (!t) return;
    if (at == players.end() || !at->second) {
        DialogMgr::Instance().OpenMessage(ConstDict::Instance().Get(kNotOnMap), true, 50002002, 60);
        return;
    }
    // The move ends later, and the marker may be removed meanwhile. The lambda therefore holds a
    // Ref and tests it before opening the convoy.
    Ref<EscortPlayerItem> marker = at->second;
    Ext::MovePanelTo(*t, kMap, Ref<engine::Transform>(&marker->transform()), true,
                     Ext::OnFinish([marker] {
                         if (marker) marker->OnFunction();
                     }),
                     true, 12);
}

// The three values are stored before the table is looked up, so the second tick counts correctly
// even when nothing can be drawn. ShowStatus reads them too, so they must be set before it is
// called.
void EscortMapView::OnUpdateState(int32_t state, int32_t count, int32_t cooling) {
    escortState = state;
    escortCount = count;
    coolingTime = cooling;
    auto t = RefData();
    if (!t) return;
    const auto* text = ConstDict::Instance().GetStringDictValue(kStateTexts, state);
    Ext::SetButtonText(*t, kMainButton, text ? *text : std::string());
    // Set back to normal for every state, since state 4 disables the button and a later state must
    // enable it again.
    Ext::SetButtonState(*t, kMainButton, QXUITriggerState::Normal);
    switch (state) {
        case 0:
            Ext::SetVisiable(*t, kStatus, true);
            Ext::SetText(*t, kStatus, Format(ConstDict::Instance().Get(kEscortsFormat), count));
            break;
        case 1:
        case 3:
            ShowStatus();
            break;
        case 2:
            Ext::SetVisiable(*t, kStatus, false);
            SceneMgr::Instance().LoadAsync(kGiftScreen, nullptr, false, false);
            break;
        // State 4 shows the text of state 0 on a disabled button, replacing the text set above.
        case 4: {
            Ext::SetVisiable(*t, kStatus, false);
            const auto* idle = ConstDict::Instance().GetStringDictValue(kStateTexts, 0);
            Ext::SetButtonText(*t, kMainButton, idle ? *idle : std::string());
            Ext::SetButtonState(*t, kMainButton, QXUITriggerState::ShowButDisable);
            break;
        }
        default:
            break;
    }
}

// Writes a time only in states 1 and 3; in any other state the label stays as OnUpdateState left
// it.
void EscortMapView::ShowStatus() {
    auto t = RefData();
    if (!t) return;
    if (escortState == 1) {
        Ext::SetVisiable(*t, kStatus, true);
        Ext::SetText(*t, kStatus, Utils::GetTimeHHMMSS(selfLeftTime));
    } else if (escortState == 3) {
        Ext::SetVisiable(*t, kStatus, true);
        Ext::SetText(
            *t, kStatus,
            Format(ConstDict::Instance().Get(kCoolingFormat), Utils::GetTimeHHMMSS(coolingTime)));
    }
}

void EscortMapView::OnUpdateTime() {
    auto t = RefData();
    // The step from 1 to 0 hides the label and sends Cooled. It happens once per cooling, as the
    // test for more than 0 fails afterwards.
    if (escortState == 3 && coolingTime > 0) {
        --coolingTime;
        ShowStatus();
        if (coolingTime == 0) {
            if (t) Ext::SetVisiable(*t, kStatus, false);
            EscortCtrl::Send(EscortCtrl::Cooled);
        }
    }
    if (escortState == 1 && selfLeftTime > 0) {
        --selfLeftTime;
        ShowStatus();
        if (selfLeftTime == 0 && t) Ext::SetVisiable(*t, kStatus, false);
    }
    if (talkRandTime >= 1) {
        // Tests the old value, then lowers it: a drawn 3 waits two ticks and talks on the third.
        // The new wait is drawn after the turn.
        if (talkRandTime-- == 1) {
            ActiveTalk();
            ResetTalkTime();
        }
    }
}

// Numbers 1 and 2 bound the wait between turns, 3 is the chance of a turn, 4 the most speakers and
// 5 the chance that a tomb speaks. A missing number reads as 0, and a key outside the six kept
// goes to the dictionary each time.
int32_t EscortMapView::TalkNumber(int32_t key) {
    // Asked a few times each talk turn: read once, as the talk table is.
    if (!talkNumbers_) {
        talkNumbers_.emplace();
        for (int32_t i = 0; i < static_cast<int32_t>(talkNumbers_->size()); ++i)
            (*talkNumbers_)[static_cast<size_t>(i)] =
                ConstDict::Instance().GetI32DictValue(kTalkNumbers, i, 0);
    }
    if (key < 0 || key >= static_cast<int32_t>(talkNumbers_->size()))
        return ConstDict::Instance().GetI32DictValue(kTalkNumbers, key, 0);
    return (*talkNumbers_)[static_cast<size_t>(key)];
}

void EscortMapView::ResetTalkTime() { talkRandTime = Utils::GetRand(TalkNumber(1), TalkNumber(2)); }

// Runs one talk turn: decides whether there is talk at all, draws how many users speak, then lets
// a tomb or the marker speak for each. Users come from players, so a tomb whose owner has no
// marker stays silent.
void EscortMapView::ActiveTalk() {
    if (players.empty()) return;
    if (Utils::GetRand(0, 100) > TalkNumber(3)) return;
    // Never more speakers than markers: with number 4 at 5 and three convoys, at most three speak.
    // A limit of 0 ends the turn before a range from 1 to 0 could be drawn.
    const int32_t most = std::min<int32_t>(TalkNumber(4), static_cast<int32_t>(players.size()));
    if (most < 1) return;
    const int32_t k = Utils::GetRand(1, most);
    // Every change to players must set usersChanged_, because a removal and an addition together
    // leave the size equal. The draw works on a copy, as its swaps would spoil the kept order.
    if (usersChanged_ || userOrder_.size() != players.size()) {
        userOrder_.clear();
        for (auto& [user, marker] : players) userOrder_.push_back(user);
        usersChanged_ = false;
    }
    auto& users = speakers_;
    users.assign(userOrder_.begin(), userOrder_.end());
    const auto last = static_cast<int32_t>(users.size()) - 1;
    // With users 7, 8, 9 and k of 2, drawing index 2 first gives 9, 8, 7; the second draw is then
    // between 8 and 7, so 9 cannot speak twice.
    for (int32_t i = 0; i < k && i <= last; ++i) {
        // k different speakers drawn from the rest, not a shuffle of every marker.
        std::swap(users[i], users[Utils::GetRand(i, last)]);
        const int32_t user = users[i];
        auto owned = tombs.find(user);
        if (owned != tombs.end() && !owned->second.empty() &&
            Utils::GetRand(0, 100) < TalkNumber(5)) {
            troops_.clear();
            for (auto& [troop, tomb] : owned->second) troops_.push_back(troop);
            Utils::Shuffle(&troops_);
            if (auto tomb = owned->second[troops_.front()]) tomb->OnTalk();
            continue;
        }
        if (auto at = players.find(user); at != players.end())
            if (auto marker = at->second) marker->OnTalk();
    }
}

void EscortMapView::HideTalkDue() {
    if (talkShown_.empty()) return;
    const float now = engine::Time::time();
    // The list is ordered by due time because each label gets the same life and is added at the
    // end, so counting from the front finds all that are due. Labels with different lives would
    // break this.
    size_t n = 0;
    while (n < talkShown_.size() && talkShown_[n].due <= now) ++n;
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        auto& slot = talkShown_[i].slot;
        // A label gone with its marker is simply forgotten.
        if (!slot.label) continue;
        slot.label->SetActive(false);
        // The hidden label stays under its speaker, where OnLoadTalkLabel looks for it first.
        talkPool_.push_back(std::move(slot));
    }
    talkShown_.erase(talkShown_.begin(), talkShown_.begin() + static_cast<std::ptrdiff_t>(n));
}

// The table is parsed at the first request and kept. The returned reference leads into
// talkDataList or to the static empty string, so that list must not be replaced while a caller
// still uses it.
const std::string& EscortMapView::OnGetTalkMessage(int32_t type, int32_t troops, int32_t cost) {
    static const std::string none;
    if (!talkDataList) talkDataList = ParseTalkLines(ConstDict::Instance().Get(kTalkTable));
    // The candidates counted, then the drawn one found: no list made per line.
    const auto fits = [&](const TalkData& l) {
        return l.TalkType == type && l.MinTroop <= troops && troops < l.MaxTroop &&
               l.MinCost <= cost && cost < l.MaxCost;
    };
    const auto count =
        static_cast<int32_t>(std::count_if(talkDataList->begin(), talkDataList->end(), fits));
    if (count == 0) return none;
    // The number is lowered only at lines that fit: with three fits and a draw of 1, the first fit
    // takes it to 0 and the second is returned.
    int32_t drawn = Utils::GetRand(0, count - 1);
    for (const auto& l : *talkDataList)
        if (fits(l) && drawn-- == 0) return l.Message;
    return none;
}

void EscortMapView::OnLoadTalkLabel(const std::string& text, Ref<engine::Transform> parent) {
    auto t = RefData();
    if (!t || !parent) return;
    // A speaker says one line at a time: one still up from the last turn takes the new line
    // for its own two seconds.
    TalkLabelSlot slot;
    // The label is taken out of the list and added again at the end with a new due time, which
    // keeps the list in order for HideTalkDue.
    for (auto at = talkShown_.begin(); at != talkShown_.end(); ++at)
        if (at->slot.label && at->slot.label->transform().parent().Get() == parent.Get()) {
            slot = std::move(at->slot);
            talkShown_.erase(at);
            break;
        }
    // A label whose two seconds are over waits hidden for the next line: talk comes every few
    // seconds, and a copy of the template each time cost most of the map's second. One hidden
    // under this speaker already is taken first: it need not move.
    while (!slot.label && !talkPool_.empty()) {
        auto at = std::find_if(talkPool_.begin(), talkPool_.end(), [&](const TalkLabelSlot& s) {
            return s.label && s.label->transform().parent().Get() == parent.Get();
        });
        // None is hidden under this speaker, so the last of the pool is taken, which is also the
        // cheapest to erase. If its label has gone with its marker, the loop drops it and tries
        // another.
        if (at == talkPool_.end()) at = std::prev(talkPool_.end());
        slot = std::move(*at);
        talkPool_.erase(at);
    }
    if (slot.label) {
        if (slot.label->transform().parent().Get() != parent.Get())
            slot.label->transform().SetParent(parent, false);
    } else {
        // A new copy is made only when neither the shown labels nor the pool gave one. If that
        // fails, the line is simply not shown.
        slot.label = QXRefDataBaseExtension::Instantiate(*t, parent, kTalk);
        if (!slot.label) return;
        slot.label->set_name("TalkLabel");
    }
    slot.label->SetActive(true);
    if (!slot.text) slot.text = slot.label->GetComponentInChildren<widgets::Label>(true);
    // The same line again leaves the label as it was laid out.
    if (slot.text && slot.text->text() != text) slot.text->set_text(text);
    talkShown_.push_back({std::move(slot), engine::Time::time() + kTalkLife});
}

// Ties the class and its two triggers to the names they are found by, and registers the marker
// items as well. The public OnFunction is used because _OnFunction is protected and cannot be
// named from here.
void RegisterEscortMapView() {
    engine::ComponentTypes::RegisterOnce<EscortMapView>("EscortMapView");
    QXTriggerDelegate::Register<EscortMapView>("OnClose", &EscortMapView::OnClose);
    QXTriggerDelegate::Register<EscortMapView>("OnFunction", &EscortMapView::OnFunction);
    RegisterEscortMarkers();
}

}  // namespace qx::features::activity
