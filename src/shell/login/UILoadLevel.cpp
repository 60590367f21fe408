/*
 * Drives the loading overlay and its covers. A load chooses a row and a view, sets a target
 * progress that LateUpdate follows in small steps, and ends in Finish, which fades the view out
 * and runs the stored callback. Network waits are kept by token: locks_ has those still open,
 * shownLocks_ those already visible. Delayed callbacks compare the load generation or look up
 * their token before they act, so a replaced load or an ended wait can't change the present state.
 * The camera's visibility is worked out from all these states together.
 */
#include "shell/login/UILoadLevel.h"

#include <algorithm>
#include <any>
#include <vector>

#include "app/GameMgr.h"
#include "data/ConstDict.h"
#include "data/TaskQueue.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/ConnectMonitorManager.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "shell/login/LoadingViews.h"
#include "ui/framework/QXLoadingData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StateSeams.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {
using Ext = QXRefDataExtension;

bool Quitting() { return QXBaseBehaviour::ApplicationIsQuitting(); }

engine::Ref<UILoadLevel> Live() {
    // An empty reference while the application quits turns the static calls into no-ops during
    // shutdown.
    return Quitting() ? engine::Ref<UILoadLevel>{} : UILoadLevel::Instance();
}

// Runs `fn` now on the main thread, or posts it there from another thread.
template <class F>
bool OnMainThread(F fn) {
    // On the main thread fn is not run here: true tells the caller to do the work itself. False
    // means fn was posted and the caller must return, or the work would happen twice.
    if (TaskQueue::IsMainThread()) return true;
    QXTickHelper::Shot(QXTickHelper::Action(std::move(fn)));
    return false;
}

void SetShown(IQXRefData& ref, int32_t id, bool shown) { Ext::SetVisiable(ref, id, shown); }
}  // namespace

void UILoadLevel::_OnAwake() {
    SingletonRef<UILoadLevel>::_OnAwake();
    if (auto ref = RefData()) {
        for (int32_t id : {kLayer, kNetWait, kPurchaseWait, kRelogin}) SetShown(*ref, id, false);
        SetShown(*ref, kCamera, false);
    }
}

// ---- statics

void UILoadLevel::Load(Action onFinish, Action onStart, LoadingStyle style, float progress) {
    auto self = Live();
    if (!self) return;
    // Replaces the callback of an earlier load that hasn't finished; that one is then not called.
    self->_onFinish = std::move(onFinish);
    self->DoLoad(std::move(onStart), style, progress);
}

void UILoadLevel::SetProgress(float value) {
    if (auto self = Live()) self->DoProgress(value);
}

float UILoadLevel::CurrentProgressValue() {
    auto self = Live();
    return self ? self->_currentProgress : 0.0f;
}

bool UILoadLevel::IsLoading() {
    auto self = Live();
    return self && self->_isLoading;
}

void UILoadLevel::FadeOut(Action onFinish, bool immediately) {
    auto self = Live();
    XLogger::Log(std::string("UILoadLevel:::FadeOut::IsValid=") + (self ? "True" : "False"));
    if (!self) return;
    self->DoFadeOut(std::move(onFinish), immediately);
}

void UILoadLevel::Lock(const Item& item) {
    if (!OnMainThread([item] { Lock(item); })) return;
    if (auto self = Live()) self->DoLock(item);
}

void UILoadLevel::UnLock(const Item& item) {
    // The id is read up front, so the posted work needs no copy of the item.
    const int32_t id = item.get_Id();
    if (!OnMainThread([id] {
            if (auto self = Live()) self->DoUnLock(id);
        }))
        return;
    if (auto self = Live()) self->DoUnLock(id);
}

void UILoadLevel::LockByPurchase() {
    if (!OnMainThread([] { LockByPurchase(); })) return;
    if (auto self = Live()) self->DoLockByPurchase();
}

void UILoadLevel::UnLockByPurchase() {
    if (!OnMainThread([] { UnLockByPurchase(); })) return;
    if (auto self = Live()) self->DoUnLockByPurchase();
}

void UILoadLevel::Relogin() {
    // Always later, also on the main thread: the socket gives up inside its own call chain.
    QXTickHelper::Shot(QXTickHelper::Action([] {
        if (auto self = Live()) self->DoRelogin();
    }));
}

// ---- loading

std::shared_ptr<msg::LoadingItem> UILoadLevel::ChooseRow(LoadingStyle& style) {
    // The style is both input and output: the row's type decides which view is shown. A row of
    // type 5, for example, turns None into Cloud, and DoLoad then looks for element 100 + 5 = 105.
    // Styles other than CG and None keep their value and get no row.
    std::shared_ptr<msg::LoadingItem> row;
    if (style == LoadingStyle::CG) {
        row = LoadingDataManager::Instance().Get(1);
    } else if (style == LoadingStyle::None) {
        auto player = ui::state::Player();
        const std::string notice =
            player ? player->GetAttributeString(kChampionTipAttribute) : std::string();
        const int32_t chance = ConstDict::Instance().GetI32(kChampionChanceConst, 0);
        // A chance of 30 passes when the draw is 30 or lower. An empty notice skips the draw.
        if (!notice.empty() && chance >= engine::Random::Range(0, 101)) {
            auto champion = std::make_shared<msg::LoadingItem>();
            champion->set_Type(3);
            champion->set_Desc(notice);
            style = LoadingStyle::ChampionShow;
            return champion;
        }
        row = LoadingDataManager::Instance().Get(2);
    } else {
        return nullptr;
    }
    if (!row) return nullptr;
    // The table's row is shared; what the overlay changes goes on a copy.
    auto chosen = std::make_shared<msg::LoadingItem>(*row);
    style = static_cast<LoadingStyle>(chosen->get_Type());
    if (chosen->get_Type() == 1 && !chosen->__isset.image) chosen->set_Image(kDefaultCgImage);
    // Type 0 names no view, so the row is swapped for an empty one under BlackAlpha. That also
    // drops the row's tip.
    if (chosen->get_Type() == 0) {
        chosen = std::make_shared<msg::LoadingItem>();
        style = LoadingStyle::BlackAlpha;
    }
    return chosen;
}

void UILoadLevel::DoLoad(Action onStart, LoadingStyle style, float progress) {
    auto ref = RefData();
    // From here on, callbacks of the previous load see a different generation and return. That is
    // why it is raised before any state is reset.
    const uint64_t generation = ++loadGeneration_;
    if (ref) Ext::SetAlpha(*ref, kTip, 0);
    if (auto panel = gameObject().GetComponent<widgets::Panel>()) panel->depth = 1;
    GameEventManager::Instance().Dispatch(
        GameEventConst::MAINUI_VISIBLE,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(false)}));

    // The shown value restarts at 0 before DoProgress sets the new target. Otherwise a high value
    // left by the last load would keep the bar full, as LateUpdate doesn't move it backwards.
    _currentProgress = 0;
    _progressTick = 0;
    _isFinishing = false;
    if (ref)
        if (auto bar = ref->GetEngineElement<widgets::ProgressBar>(kBar, false)) bar->set_value(0);
    _progressAddition = _progressAdditionDef;
    _isLoading = true;
    DoProgress(progress);
    // A new load drops the open network waits. Their timers still fire, but no longer find their
    // tokens.
    ReleaseAllLocks();

    auto row = ChooseRow(style);
    if (ref) Ext::SetText(*ref, kTip, row ? row->get_Tip().value_or(std::string()) : std::string());

    view_ = {};
    if (ref) {
        // The ten slots are elements 100 to 109, one for each possible style value up to System =
        // 9. Views of other styles are switched off, so one left by an earlier load doesn't stay
        // visible.
        for (int32_t s = 0; s < 10; ++s) {
            // Only the style shown must be there.
            auto v = s == static_cast<int32_t>(style)
                         ? ref->GetEngineElement<LoadingView>(kViewBase + s, false)
                         : ref->ProbeEngineElement<LoadingView>(kViewBase + s);
            if (!v) continue;
            if (s == static_cast<int32_t>(style))
                view_ = v;
            else
                v->gameObject().SetActive(false);
        }
        SetShown(*ref, kLayer, true);
    }
    UpdateCamera();
    engine::Ref<UILoadLevel> self(this);
    // Runs when the view has faded in. The tip appears then, and onStart follows after a further
    // wait. The generation is checked again after that wait, since another load may have begun in
    // between.
    auto started = [self, generation, onStart] {
        if (!self || self->loadGeneration_ != generation) return;
        if (auto r = self->RefData()) Ext::SetAlpha(*r, kTip, 1);
        QXTickHelper::Waitfor(QXTickHelper::Action([self, generation, onStart] {
                                  if (!self || self->loadGeneration_ != generation) return;
                                  if (onStart) onStart();
                              }),
                              2, FramePoint::EndOfFrame, self.Get());
    };
    if (!view_) {
        // A style without a view still lets its caller go on.
        started();
        return;
    }
    if (ref) view_->RootPanel = ref->GetEngineElement<widgets::Panel>(kViewPanel, false);
    view_->gameObject().SetActive(true);
    // The row is null for styles that ChooseRow gives none, so a view has to cope with that.
    view_->SetQXThriftData(row);
    view_->OnFadeIn(started);
}

void UILoadLevel::DoProgress(float value) {
    auto ref = RefData();
    auto bar = ref ? ref->GetEngineElement<widgets::ProgressBar>(kBar, false)
                   : engine::Ref<widgets::ProgressBar>{};
    // With no bar there is nothing to smooth, so the shown value jumps to the target. FadeOut then
    // sees 1 at once and finishes without waiting for LateUpdate.
    if (!bar) {
        _progress = _currentProgress = value;
        return;
    }
    // Zero or less resets the bar immediately. Other values just move the target; one below the
    // shown value leaves the bar where it is, so a target of 0.4 has no visible effect at 0.6.
    if (value <= 0) {
        _progress = _currentProgress = 0;
        bar->set_value(0);
        return;
    }
    _progress = value;
}

void UILoadLevel::LateUpdate() {
    if (!_isLoading) return;
    // Only even frames add their time. With frames of 0.02 s, three even frames give 0.06, which
    // passes the 0.05 limit, so the bar moves about every sixth frame.
    if (_progress > _currentProgress && engine::Time::frameCount() % 2 == 0) {
        _progressTick += engine::Time::deltaTime();
        if (_progressTick >= _progressAddDuration) {
            _progressTick = 0;
            const float step = engine::Random::Range(_progressAddition, _progressAddition * 1.5f);
            // A normal step lies between 0.02 and 0.03, or 0.08 and 0.12 while finishing. The min
            // stops it at the target, so the bar reaches 1 exactly and doesn't pass it.
            _currentProgress = std::min(_progress, _currentProgress + step);
            if (auto ref = RefData())
                if (auto bar = ref->GetEngineElement<widgets::ProgressBar>(kBar, false))
                    bar->set_value(_currentProgress);
            if (view_) view_->OnProgress(_currentProgress);
        }
    }
    if (_isFinishing && _currentProgress >= 1) Finish();
}

void UILoadLevel::DoFadeOut(Action onFinish, bool immediately) {
    // An empty callback keeps the one given to Load.
    if (onFinish) _onFinish = std::move(onFinish);
    DoProgress(1);
    if (immediately || _currentProgress >= 1) {
        Finish();
        return;
    }
    // Bigger steps shorten the rest of the way; LateUpdate calls Finish once the bar is full.
    _progressAddition = kFinishAddition;
    _isFinishing = true;
}

void UILoadLevel::Finish() {
    // Cleared first, because _isLoading stays true during the view's fade-out and LateUpdate would
    // otherwise call Finish again in the next frame.
    _isFinishing = false;
    const uint64_t generation = loadGeneration_;
    engine::Ref<UILoadLevel> self(this);
    auto done = [self, generation] {
        if (!self || self->loadGeneration_ != generation) return;
        self->_isLoading = false;
        if (auto ref = self->RefData()) SetShown(*ref, kLayer, false);
        self->UpdateCamera();
        SceneMgr::Instance().UpdateScenes();
        // Taken out of the member before the call: the callback may start a new load, whose own
        // _onFinish must not be cleared afterwards.
        auto finish = std::move(self->_onFinish);
        self->_onFinish = nullptr;
        if (finish) finish();
    };
    if (view_)
        view_->OnFadeOut(done);
    else
        done();
}

// ---- network waits

void UILoadLevel::DoLock(const Item& item) {
    // The token, not the item id, identifies the wait, since several waits of the same item can be
    // open together.
    const uint64_t token = ++nextToken_;
    locks_[token] = NetLock{item.get_Id(), item.get_LockCam(), false};
    // Input is locked at once if the item asks for it, while the visible cover waits for the
    // delay. A quick answer therefore shows no cover.
    UpdateNetworkInput();
    // The item's times are in milliseconds. A HandleDelay of 500 gives 0.5 s, and 50 is raised to
    // the minimum of 0.1 s. The give-up time counts from when the cover appears: with a duration
    // of 5000 the wait ends 5.5 s after its start in the first case.
    const float delay =
        std::max(kMinLockDelay, item.get_HandleDelay() >= 1 ? item.get_HandleDelay() / 1000.0f : 0);
    const float giveUp =
        item.get_HandleDuration() > 0 ? item.get_HandleDuration() / 1000.0f : kDefaultGiveUp;
    engine::Ref<UILoadLevel> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self, token, giveUp] {
                              if (self) self->ShowLock(token, giveUp);
                          }),
                          delay, this);
}

void UILoadLevel::GiveUp(uint64_t token) {
    // Only a wait still open gives up: its answer may have come, and another wait may be open.
    if (!locks_.count(token)) return;
    // Release looks the token up again, so it does no harm if Timeout has already ended this wait.
    ConnectMonitorManager::Instance().Timeout();
    Release(token);
}

void UILoadLevel::ShowLock(uint64_t token, float giveUp) {
    auto it = locks_.find(token);
    // The answer came within the delay: the wait has ended and no cover may appear for it.
    if (it == locks_.end()) return;
    it->second.shown = true;
    shownLocks_[token] = true;
    if (auto ref = RefData()) SetShown(*ref, kNetWait, true);
    UpdateCamera();
    SceneMgr::Instance().LostFocus();
    engine::Ref<UILoadLevel> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self, token] {
                              if (self) self->GiveUp(token);
                          }),
                          giveUp, this);
}

void UILoadLevel::DoUnLock(int32_t itemId) {
    // The earliest wait of that row: the monitor ends its waits in the order they started.
    for (auto& [token, lock] : locks_) {
        if (lock.itemId != itemId) continue;
        // The map is ordered by token, which is the order of starting: with tokens 3 and 5 open
        // for one item, this ends 3 and leaves 5. The return matters, because Release erases the
        // entry the loop stands on.
        Release(token);
        return;
    }
}

void UILoadLevel::Release(uint64_t token) {
    auto it = locks_.find(token);
    if (it == locks_.end()) return;
    const bool wasShown = it->second.shown;
    locks_.erase(it);
    shownLocks_.erase(token);
    UpdateNetworkInput();
    // Another visible wait still needs the cover, the camera and the lost focus. The focus is
    // handed back below only if this wait had been shown, as a hidden one didn't take it.
    if (!shownLocks_.empty()) return;
    if (auto ref = RefData()) SetShown(*ref, kNetWait, false);
    UpdateCamera();
    if (wasShown) SceneMgr::Instance().ResetFocus();
}

void UILoadLevel::ReleaseAllLocks() {
    const bool anyShown = !shownLocks_.empty();
    locks_.clear();
    shownLocks_.clear();
    UpdateNetworkInput();
    if (auto ref = RefData()) SetShown(*ref, kNetWait, false);
    UpdateCamera();
    if (anyShown) SceneMgr::Instance().ResetFocus();
}

void UILoadLevel::UpdateNetworkInput() {
    // Counts hidden waits as well as shown ones. The lock is recomputed from the whole map, so
    // ending one wait can't free input that another still holds.
    const bool held =
        std::any_of(locks_.begin(), locks_.end(), [](const auto& l) { return l.second.lockCam; });
    widgets::UICamera::SetInputLocked(widgets::InputLock::Network, held);
}

void UILoadLevel::UpdateCamera() {
    // Any one reason is enough, so ending a wait during a load leaves the camera on. Change these
    // states first and call this afterwards.
    const bool on = _isLoading || !shownLocks_.empty() || _isLockingBySdk || _isRelogining;
    if (auto ref = RefData()) SetShown(*ref, kCamera, on);
}

// ---- purchase cover and relogin prompt

void UILoadLevel::DoLockByPurchase() {
    // A repeated request neither takes the focus again nor restarts the timer; the cover ends
    // kPurchaseLockTime after the first one.
    if (_isLockingBySdk) return;
    _isLockingBySdk = true;
    UpdateCamera();
    if (auto ref = RefData()) SetShown(*ref, kPurchaseWait, true);
    SceneMgr::Instance().LostFocus();
    engine::Ref<UILoadLevel> self(this);
    purchaseTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                               if (self) self->DoUnLockByPurchase();
                                           }),
                                           kPurchaseLockTime, this);
}

void UILoadLevel::DoUnLockByPurchase() {
    if (!_isLockingBySdk) return;
    _isLockingBySdk = false;
    // This cover's timer must not end a later one.
    if (purchaseTimer_) purchaseTimer_->Dispose();
    purchaseTimer_.reset();
    UpdateCamera();
    if (auto ref = RefData()) SetShown(*ref, kPurchaseWait, false);
    SceneMgr::Instance().ResetFocus();
}

void UILoadLevel::DoRelogin() {
    // Set before the waits are released, so the camera stays on through that step. LostFocus comes
    // last because ReleaseAllLocks may reset the focus.
    _isRelogining = true;
    ReleaseAllLocks();
    UpdateCamera();
    if (auto ref = RefData()) SetShown(*ref, kRelogin, true);
    SceneMgr::Instance().LostFocus();
}

void UILoadLevel::OnReloginConfirm() {
    // Makes a running fade-in or fade-out stale, so the abandoned load's callbacks don't run into
    // the relogin.
    ++loadGeneration_;
    _isLoading = false;
    _isFinishing = false;
    _isRelogining = false;
    locks_.clear();
    shownLocks_.clear();
    UpdateNetworkInput();
    if (auto ref = RefData())
        for (int32_t id : {kRelogin, kNetWait, kLayer}) SetShown(*ref, id, false);
    UpdateCamera();
    // Called after the overlay is cleared, so the new login starts without an old load, wait or
    // prompt showing.
    if (GameMgr::HasInstance()) GameMgr::Instance()->Relogin(false);
}

}  // namespace qx
