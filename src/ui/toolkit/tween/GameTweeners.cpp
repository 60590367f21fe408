/*
 * Implements tween steps that act on game state: an active flag, process-wide signals, the time
 * scale, audio volume and a material's tint alpha. The signal steps meet in one map from signal
 * number to keyed actions: TweenSendSignal dispatches into it when its run ends, and a registered
 * TweenWaitForSignal finishes in answer. Several steps carry state between calls, such as a hook
 * id, a base scale or a stored colour, which their finish, reset or destroy handlers rely on.
 */
#include "ui/toolkit/tween/GameTweeners.h"

#include <algorithm>
#include <map>
#include <memory>

#include "base/StaticReset.h"
#include "device/Audio.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "widgets/Layout.h"

namespace qx {

namespace {

struct SignalAction {
    const void* key;
    std::function<void()> action;
};

std::map<int32_t, std::vector<SignalAction>>& Signals() {
    static std::map<int32_t, std::vector<SignalAction>> signals;
    static StaticResetRegistration reset([] { signals.clear(); });
    return signals;
}

}  // namespace

// The first call after a finished run installs the frame hook; further calls while it is in place
// only change the flag that OnFinishedRun will apply.
void TweenVisiable::set_value(bool visible) {
    visible_ = visible;
    if (hook_ != 0) return;
    engine::Ref<TweenVisiable> self(this);
    // AddHook returns the id only after the lambda is built, so the lambda reads it through shared
    // storage filled in below. It cannot use hook_ for this once the object is gone.
    auto id = std::make_shared<uint64_t>(0);
    hook_ = engine::Loop::AddHook(engine::FramePoint::Update, [self, id] {
        // An object destroyed before it ever woke gets no OnDestroy: the hook ends itself.
        if (!self) {
            engine::Loop::RemoveHook(*id);
        } else if (self->enabled()) {
            self->Tick();
        }
    });
    *id = hook_;
}

void TweenVisiable::OnFinishedRun() {
    // The hook goes first, so a finished run stops ticking and the next set_value can install a
    // new one.
    if (hook_ != 0) {
        engine::Loop::RemoveHook(hook_);
        hook_ = 0;
    }
    gameObject().SetActive(visible_);
    if (!updateTable) return;
    if (auto table = widgets::FindTable(transform())) {
        table->repositionNow = true;
    } else {
        updateTable = false;
    }
}

void TweenVisiable::OnDestroy() {
    if (hook_ != 0) engine::Loop::RemoveHook(hook_);
    hook_ = 0;
}

void TweenVisiable::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("updateTable", updateTable);
}

void TweenWaitForSignal::Regist(int32_t signal, const void* key, std::function<void()> action) {
    auto& list = Signals()[signal];
    if (std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.key == key; })) return;
    list.push_back({key, std::move(action)});
}

void TweenWaitForSignal::UnRegist(int32_t signal, const void* key) {
    auto it = Signals().find(signal);
    if (it == Signals().end()) return;
    std::erase_if(it->second, [&](const auto& a) { return a.key == key; });
    if (it->second.empty()) Signals().erase(it);
}

// Works from a snapshot: an action that an earlier one unregisters still runs in this dispatch. A
// std::exception from one action is logged and does not stop the rest.
void TweenWaitForSignal::Dispatch(int32_t signal, bool oneShot) {
    auto it = Signals().find(signal);
    if (it == Signals().end()) return;
    // A copy: actions may register or unregister while the signal runs.
    auto actions = it->second;
    // Erasing before the actions run keeps whatever they register for this signal; erasing
    // afterwards would drop that too.
    if (oneShot) Signals().erase(it);
    for (const auto& a : actions) {
        try {
            a.action();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

// Does not return early when already registered: a one-shot dispatch may have dropped the entry,
// and Regist ignores a key that is still there. If signal changed from 5 to 7, the entry under 5
// is removed first; a change to 0 leaves no entry at all.
void TweenWaitForSignal::RegisterSelf() {
    if (isRegistered_ && registered_ != signal) {
        UnRegist(registered_, this);
        isRegistered_ = false;
    }
    // Signal 0 is "none": a send-signal step left at its default must not wake it.
    if (signal == 0) return;
    engine::Ref<TweenWaitForSignal> self(this);
    Regist(signal, this, [self] {
        if (self) self->NotifyFinished();
    });
    registered_ = signal;
    isRegistered_ = true;
}

void TweenWaitForSignal::OnDestroy() {
    if (isRegistered_) UnRegist(registered_, this);
    isRegistered_ = false;
}

void TweenWaitForSignal::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("signal", signal);
}

void TweenSendSignal::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("signal", signal);
}

void TweenSendMessage::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    widgets::EventDelegate::VisitList(v, "shots", shots);
}

void TweenTimeScale::Cache() {
    if (mCached) return;
    mCacheValue = engine::Time::timeScale();
    mCached = true;
    written_.reset();
}

// With a base scale of 2 and a factor of 0.5 this writes 1. If other code then sets 0, the next
// call takes 0 as the base and writes 0. A change to exactly the value last written cannot be told
// apart from it.
void TweenTimeScale::set_value(float v) {
    Cache();
    // Someone else set the scale since our last write: theirs is the base from now on.
    if (written_ && engine::Time::timeScale() != *written_) mCacheValue = engine::Time::timeScale();
    mValue = v;
    const float scale = std::max(mCacheValue * v, 0.f);
    engine::Time::set_timeScale(scale);
    written_ = scale;
}

void TweenTimeScale::OnFinishedRun() {
    if (mCached && written_ && engine::Time::timeScale() == *written_)
        engine::Time::set_timeScale(mCacheValue);
    // The next run starts from the scale of its own time.
    mCached = false;
    written_.reset();
}
void TweenTimeScale::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
}

float TweenVolume::value() const {
    if (auto a = GetComponent<device::AudioSource>()) return a->volume();
    return 1;
}
void TweenVolume::set_value(float v) {
    if (auto a = GetComponent<device::AudioSource>()) a->set_volume(v);
}
void TweenVolume::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
}

void TweenMaterialAlpha::Awake() {
    if (auto m = Material()) stored_ = m->GetColor("_TintColor");
}

void TweenMaterialAlpha::OnReset() {
    if (!stored_) return;
    if (auto m = Material()) m->SetColor("_TintColor", *stored_);
}

// Picks the renderer's first material. The result is null without a renderer or materials, so
// callers have to check it.
engine::Ref<engine::Material> TweenMaterialAlpha::Material() {
    auto r = GetComponent<engine::Renderer>();
    if (!r) return {};
    const auto& own = r->materials();
    return own.empty() ? engine::Ref<engine::Material>() : own.front();
}

void TweenMaterialAlpha::SetAlphaData(float from, float to) {
    from_ = from;
    to_ = to;
    // A renderer added after this tweener: its colour is the one to keep.
    if (auto m = Material(); m && !stored_) stored_ = m->GetColor("_TintColor");
    ResetToBeginning();
}

void TweenMaterialAlpha::OnUpdate(float f, bool) {
    auto m = Material();
    if (!m) return;
    // Red, green and blue come from the stored colour, and alpha is replaced, not multiplied: from
    // 0.2 to 1 at f = 0.5 gives 0.6.
    engine::Color c = stored_ ? *stored_ : m->GetColor("_TintColor");
    c.a = from_ + (to_ - from_) * f;
    m->SetColor("_TintColor", c);
}

}  // namespace qx
