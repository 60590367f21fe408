/*
 * Runs a camp with a countdown and a fight effect, and a dialog showing either a story text or a
 * list of allies who can be helped. Both classes register with GameEventManager when they awake
 * and unregister when destroyed, so server news reaches them as events. The camp gets its record
 * and time through Init, then ticks once a second until the time runs out or a destroyed state
 * stops it. The dialog fills its rows from the ally event, remembers which member each row shows,
 * and uses that map to answer clicks. Work that finishes later captures a Ref to its owner and
 * tests it before use.
 */
#include "features/city/activities/BarbarianInvade.h"

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr const char* kTick = "TickTime";
constexpr const char* kOwnColour = "[81FF96]";
}  // namespace

// ---- the camp

std::vector<std::pair<int32_t, GameEventHandler>> BarbarianBuilding::Handlers() {
    // Registering and unregistering both build their list here, with the same object and token, so
    // that the handlers taken out match those put in. Add a new event in this list and both sides
    // follow.
    const auto token = Token();
    return {
        {GameEventConst::UPDATE_BARARIAN_PROGRESS,
         GameEventHandler::Bind<&BarbarianBuilding::UpdateBararianProgress>(this, token)},
        {GameEventConst::COLLECTED_BARBARIAN_AWARD,
         GameEventHandler::Bind<&BarbarianBuilding::CollectedBarbarinAward>(this, token)},
    };
}

void BarbarianBuilding::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    engine::Ref<BarbarianBuilding> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
    // The flag keeps a second awake from registering twice, which would run each handler twice per
    // event.
    if (!registered_) {
        registered_ = true;
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    }
    auto table = RefData();
    if (!table) return;
    // Read before anything changes the label. DestroyState appends a suffix to this stored name
    // and NormalState puts the plain name back.
    buildingName = Ext::GetText(*table, kName);
    if (auto mount = table->GetEngineElementTransform(kMount))
        Utils::LoadComponent<QXRefData>(
            kEffectTemplate, mount, [self](const engine::Ref<QXRefData>& e) {
                if (!self) return;
                self->effect = engine::Ref<IQXRefData>(e.Get());
                // The effect may arrive after Init, whose own EffectState call then returned early
                // for lack of it. The stored record is replayed here so the effect does not stay
                // unset.
                if (self->Resp)
                    self->EffectState(self->Resp->get_State(), self->Resp->get_Npc_num(),
                                      self->Resp->get_Npc_max_num());
            });
}

void BarbarianBuilding::_OnDestroy() {
    // Only our own two handlers: the city screen follows the same events.
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

// A null record changes nothing, not even the countdown. Otherwise the record is stored first,
// because the effect's load callback reads it.
void BarbarianBuilding::Init(const Info& resp, int32_t time) {
    if (!resp) return;
    Resp = resp;
    NormalState(time);
    EffectState(resp->get_State(), resp->get_Npc_num(), resp->get_Npc_max_num());
}

void BarbarianBuilding::NormalState(int32_t time) {
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kStanding, true);
        Ext::SetVisiable(*table, kDestroyed, false);
        Ext::SetText(*table, kName, buildingName);
    }
    // If the ticking already runs, replacing the number is enough: the next tick shows it, and a
    // second repeat would count down at double speed.
    timeTick = time;
    if (IsInvoking(kTick)) return;
    // Ticking at once fills the label without a second's wait. With time 3 it shows 3 now, then 2
    // and 1, and the tick after that ends it. With time 1 the value left is 0, which still needs
    // that last tick, hence >= 0 below; an ended countdown leaves -1.
    TickTime();
    // The first tick may already have ended the count-down.
    if (gameObject().activeSelf() && timeTick >= 0) InvokeRepeating(kTick, 1.f, 1.f);
}

void BarbarianBuilding::EffectState(int32_t fightState, int32_t hp, int32_t maxHp) {
    if (!effect) return;
    // DestroyState switches this object off, so it is switched on again here. The cast is needed
    // because the effect is held as its interface, while gameObject is reached through the
    // component.
    if (auto go = engine::Ref<QXRefData>(dynamic_cast<QXRefData*>(effect.Get())))
        go->gameObject().SetActive(true);
    auto& e = *effect;
    // No maximum leaves the bar empty instead of dividing by zero.
    Ext::SetSliderValue(e, kEffectBar, Ext::Ratio(hp, maxHp));
    const bool fighting = fightState == 2;
    Ext::SetVisiable(e, kEffectBar, fighting);
    Ext::SetVisiable(e, kFightMark, fighting);
    // State 1 shows the bar only for a damaged camp, and without the fight mark: 60 of 100 shows
    // it, 100 of 100 does not.
    if (fightState == 1 && hp != maxHp) Ext::SetVisiable(e, kEffectBar, true);
}

void BarbarianBuilding::DestroyState() {
    // Stopped first, or a later tick would write the time back into the label, and at the end hide
    // the destroyed camp and report code 0.
    CancelInvoke(kTick);
    if (auto table = RefData()) {
        // Built from the stored name and not from the label, so a repeated call does not add the
        // suffix twice.
        Ext::SetText(*table, kName, buildingName + ConstDict::Instance().Get(kDestroyedText));
        Ext::SetText(*table, kTime, std::string());
        Ext::SetVisiable(*table, kStanding, false);
        Ext::SetVisiable(*table, kDestroyed, true);
    }
    if (auto e = engine::Ref<QXRefData>(dynamic_cast<QXRefData*>(effect.Get())))
        e->gameObject().SetActive(false);
}

void BarbarianBuilding::TickTime() {
    if (timeTick < 1) {
        CancelInvoke(kTick);
        // Tells NormalState, which may be the caller, not to start repeating.
        timeTick = -1;
        gameObject().SetActive(false);
        // Once: the ticking has stopped, so the end is not asked again.
        if (auto f = OpertionCallBack) f(0);
        return;
    }
    if (auto table = RefData()) Ext::SetText(*table, kTime, Utils::GetTimeHHMMSS(timeTick, true));
    --timeTick;
}

void BarbarianBuilding::OnFunction(int32_t code) {
    // The callback is copied before the call, so it may replace or clear the member while it runs.
    // Code 0 is also what TickTime sends at the end of the countdown.
    if (auto f = OpertionCallBack) f(code);
}

OutPtr BarbarianBuilding::UpdateBararianProgress(const InputPtr& input) {
    auto info = input ? input->GetParam<Info>(0) : nullptr;
    if (!info) return nullptr;
    EffectState(info->get_State(), info->get_Npc_num(), info->get_Npc_max_num());
    // Must come after EffectState, which switches the effect object on; in the reverse order a
    // destroyed camp would keep its effect visible.
    if (info->get_State() == 3) DestroyState();
    return nullptr;
}

OutPtr BarbarianBuilding::CollectedBarbarinAward(const InputPtr& input) {
    (void)input;
    gameObject().SetActive(false);
    return nullptr;
}

// ---- the story dialog

GameEventHandler BarbarianInvadeView::Handler() {
    // Used for both registering and unregistering, so that the two name the same handler.
    return GameEventHandler::Bind<&BarbarianInvadeView::ThankBarbarianAllyFriend>(this, Token());
}

void BarbarianInvadeView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    if (registered_) return;
    registered_ = true;
    GameEventManager::Instance().Register(GameEventConst::THANK_BARBARIAN_ALLYFREND, Handler());
}

void BarbarianInvadeView::_OnDestroy() {
    // Only this screen's handler: others may follow the ally list too.
    if (registered_ && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::THANK_BARBARIAN_ALLYFREND,
                                                Handler());
    registered_ = false;
    QXSceneViewerNoneResponse::_OnDestroy();
}

void BarbarianInvadeView::ShowStoryDialog(const std::string& content, const std::string& tips) {
    auto table = RefData();
    if (!table) return;
    // The story and ally parts exclude each other. Each of the two Show methods sets both flags,
    // so either can follow the other.
    Ext::SetVisiable(*table, kStory, true);
    Ext::SetVisiable(*table, kAllies, false);
    Ext::SetText(*table, kStoryText, content);
    Ext::SetText(*table, kTips, tips);
}

void BarbarianInvadeView::ShowAllyStoryDialog(const std::string& content) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kAllies, true);
    Ext::SetVisiable(*table, kStory, false);
    Ext::SetText(*table, kAlliesText, content);
}

void BarbarianInvadeView::OnFunction(int32_t code) {
    (void)code;
    // Copied before OnBack, since closing may destroy this view and its member. Nothing of the
    // view is touched afterwards. Every code closes the dialog.
    auto next = OnCallback;
    OnBack();
    if (next) next();
}

OutPtr BarbarianInvadeView::ThankBarbarianAllyFriend(const InputPtr& input) {
    using List = std::shared_ptr<std::vector<Member>>;
    const List list = input ? input->GetParam<List>(0) : nullptr;
    if (!list) return nullptr;
    std::vector<Member> members;
    // Null entries are dropped here because the row setup below reads each member without a test.
    for (const auto& m : *list)
        if (m) members.push_back(m);
    // Rows can be reused for other members, so old pairs must go before the setup below enters the
    // new ones.
    keyValues.clear();
    engine::Ref<BarbarianInvadeView> self(this);
    Ext::UpdateListRef<PlayerPotoItem, Member>(
        *this, kRows, kRowTemplate, rows_, members,
        Ext::SetMethod<PlayerPotoItem, Member>([self](engine::Ref<PlayerPotoItem> row,
                                                      const Member& m) {
            if (!self || !row) return;
            self->keyValues[row.Get()] = m;
            const bool own = m->get_User_id() == QXUserInfo::GameUserId();
            // The name is escaped so that markup typed into a player's name shows as text and does
            // not style the label.
            row->Init(m->get_Icon(), widgets::EscapeMarkup(m->get_User_name().value_or("")), true,
                      0, own ? kOwnColour : "", nullptr, 0);
            row->BindClickExtend(Callback<void(int32_t, engine::Ref<PlayerPotoItem>)>(
                [self](int32_t code, engine::Ref<PlayerPotoItem> r) {
                    if (self) self->OnRowClick(code, r);
                }));
            auto t = row->RefData();
            if (!t) return;
            Ext::SetText(*t, kRowHelps,
                         ConstDict::Instance().Get(kHelpsText) +
                             Utils::GetValString(m->get_Help_times(), 99999));
            // The player's own row has no help button. For others it shows but stays disabled when
            // no help is left: 1 enables it, 0 does not.
            Ext::SetVisiable(*t, kRowHelp, !own);
            if (!own)
                Ext::SetButtonState(*t, kRowHelp,
                                    m->get_Help_times() >= 1 ? QXUITriggerState::Normal
                                                             : QXUITriggerState::ShowButDisable);
        }),
        QXRefList::OnFinish([self] {
            if (auto t = self ? self->RefData() : nullptr) Ext::Reposition(*t, kRows, true);
        }));
    return nullptr;
}

void BarbarianInvadeView::OnRowClick(int32_t code, const engine::Ref<PlayerPotoItem>& row) {
    if (!row) return;
    // The member is looked up at click time, so a reused row acts on the one it shows now. A row
    // without an entry is ignored.
    auto found = keyValues.find(row.Get());
    if (found == keyValues.end() || !found->second) return;
    const auto& m = found->second;
    if (code == kHelpCode) {
        RequestFactory::SendQX8_ClanFightBarbariansRequest(kHelpAlly, m->get_Dungeon_id(), 0,
                                                           nullptr, 0, m->get_User_id());
        // Disabled at once, before any answer, so a second tap does not help twice.
        if (auto t = row->RefData())
            Ext::SetButtonState(*t, kRowHelp, QXUITriggerState::ShowButDisable);
        PlayAnimation(1, engine::Ref<engine::Transform>(&row->transform()));
    } else if (code == kProfileCode) {
        Utils::OpenPlayerInfoView(m->get_User_id(), true);
    }
}

// The first effect starts at once and the others follow at multiples of kHelpInterval: helpNum 3
// plays at 0, 1 and 2 intervals. Zero or less plays nothing.
void BarbarianInvadeView::PlayAnimation(int32_t helpNum,
                                        const engine::Ref<engine::Transform>& parent) {
    engine::Ref<BarbarianInvadeView> self(this);
    for (int32_t i = 0; i < helpNum; ++i) {
        if (i == 0) {
            PlayOne(parent);
            continue;
        }
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self, parent] {
                                                       if (self) self->PlayOne(parent);
                                                   }),
                              kHelpInterval * static_cast<float>(i));
    }
}

void BarbarianInvadeView::PlayOne(const engine::Ref<engine::Transform>& parent) {
    // A delayed start may come after the row has gone, so the parent is tested here and not just
    // by the caller.
    if (!parent) return;
    engine::Ref<BarbarianInvadeView> self(this);
    auto start = [self](const engine::Ref<nTweenGroup>& group) {
        if (!group) return;
        nTweenGroup::StartAnimation(group, false, true, [self, group] {
            // Back into the pool each time it finishes.
            if (self && group) self->ntws.push_back(group);
        });
    };
    // Groups are taken out of the pool while they play, so overlapping effects do not share one.
    // Dead entries are dropped on the way, which can happen because a pooled group stays under the
    // last row it played on. A new group is loaded only when no live one is left.
    while (!ntws.empty()) {
        auto group = ntws.front();
        ntws.pop_front();
        if (!group) continue;
        group->transform().SetParent(parent, false);
        TransformExtension::Default(engine::Ref<engine::Transform>(&group->transform()));
        start(group);
        return;
    }
    Utils::LoadComponent<nTweenGroup>(kHelpEffect, parent, start);
}

void RegisterBarbarians() {
    // The names are plain strings, so renaming a class or method in code does not change what is
    // registered here.
    engine::ComponentTypes::RegisterOnce<BarbarianBuilding>("BarbarianBuilding");
    engine::ComponentTypes::RegisterOnce<BarbarianInvadeView>("BarbarianInvadeView");
    QXTriggerDelegate::Register<BarbarianBuilding>("OnFunction", &BarbarianBuilding::OnFunction);
    QXTriggerDelegate::Register<BarbarianInvadeView>("OnFunction",
                                                     &BarbarianInvadeView::OnFunction);
}

}  // namespace qx::features::city
