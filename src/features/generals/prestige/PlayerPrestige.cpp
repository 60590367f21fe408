/*
 * Runs prestige as a loop of game events between a manager holding the stored answer and a panel
 * that draws it. The panel asks for info when it starts; the manager replies with an update event,
 * or fetches when nothing is stored yet. A press travels back as a request event carrying a code,
 * and the manager either sends the level-up or opens the tip. Each new record enters through
 * Update, which raises the update event again and so redraws the panel and steers a running long
 * press. Only the full level-up after a long hold goes from the panel straight to the request.
 */
#include "features/generals/prestige/PlayerPrestige.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/session/SessionTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using Entry = PlayerPrestigeManager::Entry;

// A missing key reads as 0, so an entry without a needed amount counts as needing nothing.
int32_t Value(const Entry& entry, int8_t key) {
    auto it = entry.find(key);
    return it == entry.end() ? 0 : it->second;
}

// A positive number from a constant's text; the fallback when it is missing or is not one.
float Seconds(int32_t id, float fallback) {
    const std::string text = ConstDict::Instance().Get(id);
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must parse: "0.5" gives 0.5, while "3s" stops before its end and "0" is not
    // positive, so both give the fallback.
    return ec == std::errc() && end == text.data() + text.size() && v > 0 ? v : fallback;
}

}  // namespace

// ---- the manager

std::shared_ptr<Entry> PlayerPrestigeManager::currentEntry() const {
    // Null when nothing is stored, the answer has no map or the map lacks the current level;
    // callers then do nothing.
    if (!response || !response->get_PlayerPrestigeMap()) return nullptr;
    const auto& levels = *response->get_PlayerPrestigeMap();
    auto it = levels.find(response->get_CurrentLv());
    return it == levels.end() ? nullptr : it->second;
}

OutPtr PlayerPrestigeManager::OnInfo(const InputPtr&) {
    PlayerPretigeInfo();
    return nullptr;
}

OutPtr PlayerPrestigeManager::OnRequestUp(const InputPtr& in) {
    // A missing input or parameter becomes 0, which matches neither kTipCode nor kLevelUpCode, so
    // the request is ignored.
    PlayerPretigeRequsetUp(in ? static_cast<int32_t>(in->IntegerAt(0).value_or(0)) : 0);
    return nullptr;
}

std::vector<std::pair<int32_t, GameEventHandler>> PlayerPrestigeManager::Handlers() {
    // Bound to the manager's token: UnRegister finds exactly these, and a manager that is gone
    // is never called through them.
    std::weak_ptr<const void> token(token_);
    return {
        {GameEventConst::PLAYER_PRETIGE_INFO,
         GameEventHandler::Bind<&PlayerPrestigeManager::OnInfo>(this, token)},
        {GameEventConst::PLAYER_PRETIGE_REQUSET_UP,
         GameEventHandler::Bind<&PlayerPrestigeManager::OnRequestUp>(this, token)},
    };
}

void PlayerPrestigeManager::Start() {
    // A second Start must not register the handlers twice.
    if (started_) return;
    started_ = true;
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
}

void PlayerPrestigeManager::Destroy() {
    // Also run by the destructor, perhaps after an explicit call: started_ makes the second run
    // harmless, and the HasInstance test keeps it from using an event manager that is already
    // gone.
    response = nullptr;
    UpDiffAttributeDict.clear();
    if (!started_) return;
    started_ = false;
    // Only our own handlers: others may listen to the same events.
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
}

void PlayerPrestigeManager::Update(const std::shared_ptr<Response>& record) {
    if (!record) return;
    UpDiffAttributeDict.clear();
    if (response) {
        // The gains need both the old and the new entry, so they are worked out before response is
        // replaced; currentEntry reads the stored one. A first answer has nothing to compare with
        // and yields no gains.
        auto before = currentEntry();
        std::shared_ptr<Entry> after;
        if (record->get_PlayerPrestigeMap()) {
            auto it = record->get_PlayerPrestigeMap()->find(record->get_CurrentLv());
            if (it != record->get_PlayerPrestigeMap()->end()) after = it->second;
        }
        if (before && after) UpDiffAttributeDict = session::PrestigeGains(*before, *after);
    }
    response = record;
    PlayerPretigeInfo();
    // Gains belong to the one update raised just above; a later info request for the same answer
    // must not report them again.
    UpDiffAttributeDict.clear();
}

void PlayerPrestigeManager::PlayerPretigeInfo() {
    // Nothing stored yet: ask the server and raise no update. Update calls this method again once
    // it has stored a record.
    if (!response) {
        RequestFactory::SendQX8_PlayerPrestigeRequest(kFetch, false);
        UpDiffAttributeDict.clear();
        return;
    }
    auto entry = currentEntry();
    if (!entry) return;
    dispatch::RaiseEvent(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO, *entry,
                         response->get_CurrentLv(), UpDiffAttributeDict);
}

void PlayerPrestigeManager::PlayerPretigeRequsetUp(int32_t code) {
    if (!response || !response->get_PlayerPrestigeMap()) return;
    if (code == kTipCode) {
        DialogMgr::Instance().OpenPrestigeTip(response->get_PlayerPrestigeMap());
        return;
    }
    if (code != kLevelUpCode) return;
    auto entry = currentEntry();
    if (!entry) return;
    // Points equal to the need are enough: 100 of 100 sends the level-up, 99 of 100 opens the tip.
    if (Value(*entry, session::kPrestigePointsKey) >= Value(*entry, session::kPrestigeNeededKey))
        RequestFactory::SendQX8_PlayerPrestigeRequest(kLevelUp, false);
    else
        DialogMgr::Instance().OpenPrestigeTip(response->get_PlayerPrestigeMap());
}

// ---- the panel

void PlayerPrestigePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    longPressingMaxTime = Seconds(kMaxTimeConst, kDefaultMaxTime);
    longPressingIntervalMaxTime = Seconds(kIntervalConst, kDefaultInterval);
    // Registered on awake so that the panel already listens when _OnStart asks for the info.
    GameEventManager::Instance().Register(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO,
                                          UpdateHandler());
}

GameEventHandler PlayerPrestigePanel::UpdateHandler() {
    return GameEventHandler::Bind<&PlayerPrestigePanel::OnUpdateInfo>(this, Token());
}

OutPtr PlayerPrestigePanel::OnUpdateInfo(const InputPtr& in) {
    if (!in) return nullptr;
    try {
        // GetParam throws when a parameter has another type, hence the catch. The gains sent as
        // the third parameter are not read here.
        PlayerPretigeUpdateInfo(in->GetParam<Entry>(0), in->GetParam<int32_t>(1));
    } catch (const std::bad_any_cast&) {
        XLogger::LogWarning("prestige panel: an update without its entry");
    }
    return nullptr;
}

void PlayerPrestigePanel::_OnStart() {
    QXRefBehaviour::_OnStart();
    dispatch::RaiseEvent(GameEventConst::PLAYER_PRETIGE_INFO);
}

void PlayerPrestigePanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(), [this](float dt) { Tick(dt); }),
                         static_cast<IDisposableOnDestroy*>(this));
}

void PlayerPrestigePanel::_OnDisable() {
    QXRefBehaviour::_OnDisable();
    // Ends the tick that _OnEable hung on this panel, so hiding and showing it does not stack
    // ticks.
    ForceRaiseDispose();
    // A press does not outlive the panel being hidden.
    isPress = isLongPress = false;
}

void PlayerPrestigePanel::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO,
                                            UpdateHandler());
    QXRefBehaviour::_OnDestroy();
}

void PlayerPrestigePanel::PlayerPretigeUpdateInfo(const Entry& entry, int32_t lv) {
    const int32_t a = Value(entry, session::kPrestigePointsKey);
    const int32_t b = Value(entry, session::kPrestigeNeededKey);
    const int32_t c = Value(entry, session::kPrestigeShownNumberKey);
    auto table = RefData();
    if (table) {
        if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(lv));
        if (table->Exist(kValue)) Ext::SetText(*table, kValue, std::to_string(c));
        if (table->Exist(kBar)) {
            // Nothing needed (0): the bar is full.
            const float ratio = Ext::Ratio(a, b, 1.f);
            // Set to empty first, so the bar runs up from 0 on each update: 30 of 120 fills to
            // 0.25 over kBarSeconds.
            Ext::SetSliderValue(*table, kBar, 0.f);
            Ext::SetSliderValue(*table, kBar, ratio, true, kBarSeconds);
        }
        if (table->Exist(kPoints))
            Ext::SetText(*table, kPoints,
                         qx::Format(ConstDict::Instance().Get(kCurrentOfTotal), a, b));
    }
    shownLevel_ = lv;
    cExp = a;
    mExp = b;
    // level is the one shown when the last request went out from OnPressHanle. Asked at 4 and
    // answered with 5, the repeat may go on; answered with 4 again, Tick stops repeating.
    changeLv = level != lv;
    // After a full level-up the first update short of points raises one more request. As a is
    // below b, the manager sends nothing for it and opens the tip for its two known codes. The
    // flag is cleared before raising, so an update caused by the event cannot enter here again.
    if (a < b && isOnce) {
        isOnce = false;
        dispatch::RaiseEvent(GameEventConst::PLAYER_PRETIGE_REQUSET_UP, code);
    }
}

void PlayerPrestigePanel::OnFunction(int32_t key) {
    code = key;
    isLongPress = false;
    isOnce = false;
    isPress = true;
    pressTime = now_;
    // Each press counts its own hold towards the full level-up.
    longPressingTime = 0;
    // Lets the first repeat through when the points suffice, before any answer has shown a change
    // of level.
    changeLv = cExp >= mExp;
}

void PlayerPrestigePanel::OnFunctionRelease() {
    // Tick clears isPress when a press turns long, so only a short tap sends its request here;
    // letting go of a long press sends nothing more.
    if (isPress) OnPressHanle();
    isPress = false;
    isLongPress = false;
}

void PlayerPrestigePanel::OnClickEgde(int32_t key) {
    dispatch::RaiseEvent(GameEventConst::PLAYER_PRETIGE_REQUSET_UP, key);
}

void PlayerPrestigePanel::OnPressHanle() {
    // The level as a number, not read back from its label.
    level = shownLevel_;
    dispatch::RaiseEvent(GameEventConst::PLAYER_PRETIGE_REQUSET_UP, code);
}

// A press turns long after kLongPressTime, then repeats at each interval while points suffice and
// the level keeps changing; only such time counts towards the full level-up. With the defaults
// that is 0.25 s, a request about every 0.3 s, and the full one after 3 s of counted time.
void PlayerPrestigePanel::Tick(float dt) {
    now_ += dt;
    if (isLongPress && cExp >= mExp && changeLv) {
        longPressingTime += dt;
        if (longPressingTime >= longPressingMaxTime) {
            longPressingTime = 0;
            longPressingIntervalTime = 0;
            isLongPress = false;
            isOnce = true;
            RequestFactory::SendQX8_PlayerPrestigeRequest(PlayerPrestigeManager::kLevelUp, true);
            return;
        }
        longPressingIntervalTime += dt;
        if (longPressingIntervalTime >= longPressingIntervalMaxTime) {
            // The excess is dropped, not carried over: frames of 0.2 s against an interval of 0.3
            // s fire every 0.4 s.
            longPressingIntervalTime = 0;
            OnPressHanle();
        }
    } else if (isPress && now_ - pressTime >= kLongPressTime) {
        isPress = false;
        isLongPress = true;
        pressTime = 0;
        // Starts the interval as already run out, so the first repeat comes with the next tick
        // that may repeat.
        longPressingIntervalTime = longPressingIntervalMaxTime;
    }
}

void RegisterPrestige() {
    using P = PlayerPrestigePanel;
    engine::ComponentTypes::RegisterOnce<P>("PlayerPrestigePanel");
    QXTriggerDelegate::Register<P>("OnFunction", &P::OnFunction);
    QXTriggerDelegate::Register<P>("OnFunctionRelease",
                                   static_cast<void (P::*)()>(&P::OnFunctionRelease));
    QXTriggerDelegate::Register<P>("OnClickEgde", &P::OnClickEgde);
    auto& services = QXServices::Instance();
    // A manager already in place is kept together with its stored answer. Otherwise one new object
    // is registered under both interfaces, so users of either see the same state.
    if (services.GetService<::qx::IPlayerPrestigeManager>()) return;
    auto manager = std::make_shared<PlayerPrestigeManager>();
    services.Regist<::qx::IPlayerPrestigeManager>(
        std::static_pointer_cast<::qx::IPlayerPrestigeManager>(manager));
    services.Regist<::qx::dispatch::IPlayerPrestigeManager>(
        std::static_pointer_cast<::qx::dispatch::IPlayerPrestigeManager>(manager));
}

}  // namespace qx::features::generals
