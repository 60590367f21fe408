/*
 * Plays a list of steps stage by stage: the steps sharing the current groupId start together, and
 * the first completion moves the walk to the next higher stage, or to the next lower one when
 * reverting. A step runs through a tweener on its target, acts at once, or waits for a role, a
 * motion or a screen. Completions carry the pass number of their stage, and Advance drops those
 * that no longer match pass_. Separately, startTweenImmediate writes start or end values without
 * any walk, which resetting and stopping build on. Loaded objects and roles are remembered so that
 * a reset can release them.
 */
#include "ui/toolkit/tween/nTweenGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "app/AppSeams.h"
#include "app/IAudioCtrl.h"
#include "base/StaticReset.h"
#include "device/Audio.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "state/player/PlayerMgr.h"
#include "state/tables/JsonRecord.h"
#include "staterecords/QXFRoleGenerateTemplete.h"
#include "ui/framework/IQXSceneViewer.h"
#include "ui/framework/QXRenderQueue.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/effects/BlurMovie.h"
#include "ui/toolkit/effects/EffectTweeners.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/nTweenSequence.h"
#include "widgets/Controls.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {

namespace {

namespace msg = com::tolvo::messages;
using S = nTweenStyle;
using engine::Vector3;

// The map and its reset hook come into being on first use; the hook empties the map when statics
// are reset.
std::map<int32_t, engine::Ref<nTweenGroup>>& Registry() {
    static std::map<int32_t, engine::Ref<nTweenGroup>> groups;
    static StaticResetRegistration reset([] { groups.clear(); });
    return groups;
}

// The condition type a guide-condition step reports.
constexpr int32_t kGuideConditionType = 50;

// Step data keeps ids as floats. The cast cuts toward zero, and a float holds every whole number
// exactly only up to 16777216.
int32_t Id(float v) { return static_cast<int32_t>(v); }
// Only exactly 1 counts as set; 0.5 or 2 is off.
bool Flag(float v) { return v == 1; }
Vector3 Xyz(const TweenVector4& v) { return {v.x, v.y, v.z}; }

float Wrap360(float a) {
    // fmod keeps the sign of its input, so negative results are lifted by a full turn: -30 gives
    // 330, 725 gives 5.
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360 : a;
}
Vector3 CurrentEuler(engine::Transform& t) {
    Vector3 e = t.localEulerAngles();
    return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

// Kinds whose step completes through a tweener on the target.
bool IsTweenerKind(S k) {
    switch (k) {
        case S::Position:
        case S::Scale:
        case S::Rotation:
        case S::Alpha:
        case S::Color:
        case S::Slider:
        case S::CameraOrthoSize:
        case S::Volume:
        case S::Blur:
        case S::Label:
        case S::Visiable:
        case S::Delay:
        case S::TimeScale:
        case S::Width:
        case S::Height:
        case S::WaitFor:
        case S::PanelClipSize:
        case S::Gray:
        case S::Fill:
        case S::UVScroll:
        case S::SendSignal:
        case S::SendMessage:
            return true;
        default:
            return false;
    }
}

// Kinds that act inside startTween and hand over straight away, without waiting for a load they
// may have begun. A kind in neither list needs its own case in startTween, or it does nothing.
bool IsInstantKind(S k) {
    switch (k) {
        case S::TemplateLoad:
        case S::ClearChild:
        case S::CameraDepth:
        case S::LockCamera:
        case S::GuideCondition:
        case S::PlayAudio:
        case S::StopAudio:
        case S::PlayAudioEx:
        case S::ReplayParticle:
        case S::Shinny:
        case S::WidgetDepth:
        case S::AnimCtrl:
            return true;
        default:
            return false;
    }
}

template <class T>
engine::Ref<T> GetOrAdd(engine::GameObject& go) {
    // An existing component is reused. Two steps of one kind on the same target therefore share a
    // tweener, and the later start overwrites the settings of the earlier.
    if (auto c = go.GetComponent<T>()) return c;
    return go.AddComponent<T>();
}

// Start and end of an animating step: forward from F (or the current value) to T, reverting
// from T (or the current value) to F.
template <class V>
void SetRange(widgets::ValueTweener<V>& t, bool fromCurrent, V f, V to, bool isRevert) {
    // With f = 0, to = 10 and a current value of 4, a forward step from the current value runs 4
    // to 10 and a reverting one 4 to 0. Without fromCurrent they run 0 to 10 and 10 to 0.
    V current = t.value();
    if (isRevert) {
        t.from = fromCurrent ? current : to;
        t.to = f;
    } else {
        t.from = fromCurrent ? current : f;
        t.to = to;
    }
}

// The tweener Tw on the object, set to run between f and to: the steps whose data is one range.
template <class Tw, class V>
engine::Ref<widgets::Tweener> RangeStep(engine::GameObject& go, bool fromCurrent, V f, V to,
                                        bool isRevert) {
    auto t = GetOrAdd<Tw>(go);
    SetRange(*t, fromCurrent, f, to, isRevert);
    return t;
}

std::shared_ptr<IAudioCtrl> Audio() { return QXServices::Instance().GetService<IAudioCtrl>(); }

// A loaded object goes under the target as if it were part of it: no offset, no turn, unit scale,
// and the target's layer on the object and everything below it.
void AttachUnder(engine::GameObject& obj, engine::GameObject& target) {
    TransformExtension::Default(engine::Ref<engine::Transform>(&obj.transform()),
                                engine::Ref<engine::Transform>(&target.transform()), true);
}

// The first material of the object's renderer, the renderer's own copy.
engine::Ref<engine::Material> RendererMaterial(engine::GameObject& go) {
    auto r = go.GetComponent<engine::Renderer>();
    if (!r || r->materials().empty()) return {};
    return r->materials()[0];
}

void SetShinny(engine::GameObject& go, bool shinny) {
    // A sprite is looked for first; the texture is tried only without one, and an object with
    // neither is left alone.
    if (auto sprite = go.GetComponent<widgets::Sprite>()) {
        QXWidgetLooks::SetSpriteShinny(sprite, shinny);
    } else if (auto texture = go.GetComponent<widgets::Texture>()) {
        QXWidgetLooks::SetTextureShinny(texture, shinny);
    }
}

}  // namespace

// ---- step data ----

std::string nTweenData::ToString() const {
    auto vec = [](const TweenVector4& v) {
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(1);
        o << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
        return o.str();
    };
    static const char* methods[] = {"Linear", "EaseIn", "EaseOut", "EaseInOut"};
    static const char* styles[] = {"Once", "Loop", "PingPong"};
    std::ostringstream o;
    // The mask and the clamp keep odd stored values inside the name arrays: method 5 prints as
    // EaseIn, style 7 as PingPong.
    o << "<from=" << vec(from) << ",to=" << vec(to) << ",method=" << methods[int(method) & 3]
      << ",style=" << styles[std::clamp(int(style), 0, 2)] << ",duration=" << duration << ">";
    return o.str();
}

namespace {
void VisitVector4(engine::FieldVisitor& v, std::string_view name, TweenVector4& x) {
    v.Struct(name, [&x](engine::FieldVisitor& e) {
        e.Field("x", x.x);
        e.Field("y", x.y);
        e.Field("z", x.z);
        e.Field("w", x.w);
    });
}
}  // namespace

void nTweenData::VisitFields(engine::FieldVisitor& v) {
    v.Field("method", method);
    v.Field("style", style);
    animationCurve.VisitFields(v, "animationCurve");
    v.Field("ignoreTimeScale", ignoreTimeScale);
    v.Field("delay", delay);
    v.Field("duration", duration);
    v.Field("steeperCurves", steeperCurves);
    widgets::EventDelegate::VisitList(v, "onFinished", onFinished);
    VisitVector4(v, "from", from);
    VisitVector4(v, "to", to);
    v.Field("text", text);
    // The visitor works on a 32-bit copy, which is cut back to one byte afterwards: 300 would be
    // kept as 44.
    int32_t texture = textureIndex;
    v.Field("textureIndex", texture);
    textureIndex = static_cast<uint8_t>(texture);
}

void nTweener::VisitFields(engine::FieldVisitor& v) {
    v.Field("groupId", groupId);
    v.Field("selfId", selfId);
    v.Field("target", target);
    v.Field("nStyle", nStyle);
    v.Field("callback", callback);
    v.Struct("tweener", [this](engine::FieldVisitor& e) { tweener.VisitFields(e); });
}

// ---- registry and hooks ----

engine::Ref<nTweenGroup> nTweenGroup::Get(int32_t id) {
    auto it = Registry().find(id);
    if (it == Registry().end()) return {};
    return it->second;
}

bool nTweenGroup::StartAnimation(int32_t id, bool ignoreTimeScale, bool reset,
                                 std::function<void()> callback) {
    return StartAnimation(Get(id), ignoreTimeScale, reset, std::move(callback));
}

bool nTweenGroup::StartAnimation(const engine::Ref<nTweenGroup>& group, bool ignoreTimeScale,
                                 bool reset, std::function<void()> callback) {
    if (!group) return false;
    // The callback goes in before the start because a walk made of instant steps can finish inside
    // OnSafeStart. It replaces the finish listeners the group had. The returned true says only
    // that the group exists; OnSafeStart may still ignore a looping group.
    if (callback) group->SetFinish(std::move(callback));
    if (reset) group->ResetToBegin();
    group->OnSafeStart(ignoreTimeScale, 1);
    return true;
}

void nTweenGroup::Awake() {
    // Id 0 means the group cannot be found by id.
    if (sequenceId == 0) return;
    auto& entry = Registry()[sequenceId];
    // The first living group keeps the id; a second one with the same id still plays but is not
    // returned by Get.
    if (!entry) entry = engine::Ref<nTweenGroup>(this);
}

void nTweenGroup::Start() {
    if (isAuto) OnStart(false, 1);
}

void nTweenGroup::OnDestroy() {
    if (sequenceId == 0) return;
    auto it = Registry().find(sequenceId);
    // Only the group the key names gives it up; a later group with the same id never held it.
    if (it != Registry().end() && (!it->second || it->second.Get() == this)) Registry().erase(it);
}

void nTweenGroup::OnRegistToPoolCtrl() {
    if (_registed) return;
    if (auto screen = GetComponentInParent<IQXSceneViewer>()) {
        // Set only once a screen is found, so a group that is not yet under a screen tries again
        // with its next role.
        _registed = true;
        screen->RegistPoolHost(this);
    }
}

// ---- stage numbers ----

int32_t nTweenGroup::firstGroupId() const {
    // An empty list gives the largest int32, so callers check for steps first, as OnStart does.
    int32_t id = std::numeric_limits<int32_t>::max();
    for (const auto& t : tweens) id = std::min(id, t.groupId);
    return id;
}

int32_t nTweenGroup::lastGroupId() const {
    if (tweens.empty()) return 0;
    int32_t id = std::numeric_limits<int32_t>::min();
    for (const auto& t : tweens) id = std::max(id, t.groupId);
    return id;
}

int32_t nTweenGroup::nextGroupId() const {
    // Looks for the smallest stage above the current one, so numbers may have gaps and the list
    // needs no order: with stages 9, 1 and 5 at stage 1 the result is 5. Without a higher stage
    // the current number comes back, which onNext reads as the end of the walk.
    bool found = false;
    int32_t best = groupId;
    for (const auto& t : tweens) {
        if (t.groupId > groupId && (!found || t.groupId < best)) {
            best = t.groupId;
            found = true;
        }
    }
    return best;
}

int32_t nTweenGroup::prevGroupId() const {
    // The mirror of nextGroupId: the largest stage below the current one, or the current number
    // when there is none.
    bool found = false;
    int32_t best = groupId;
    for (const auto& t : tweens) {
        if (t.groupId < groupId && (!found || t.groupId > best)) {
            best = t.groupId;
            found = true;
        }
    }
    return best;
}

// ---- walks ----

void nTweenGroup::OnStart(bool ignoreTimeScale, float speed) {
    _IgnoreTimeScale = ignoreTimeScale;
    // Delays and durations are divided by this when a step starts, so 2 halves them; it must not
    // be 0.
    _Speed = speed;
    if (tweens.empty()) return;
    groupId = firstGroupId();
    mStarted = true;
    mFinished = false;
    StartStage(false);
}

void nTweenGroup::StartStage(bool isRevert) {
    // A new number for each stage start makes completions of earlier stages, and of earlier runs
    // of this same stage, recognisable as old.
    uint64_t pass = ++pass_;
    int32_t stage = groupId;
    bool claim = false;
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (tweens[i].groupId != stage) continue;
        // Set again for every step: an instant step can advance the walk from inside startTween,
        // and the nested StartStage leaves its own number here.
        startingPass_ = pass;
        // The claim decides which steps are offered the hand-over. With a position step listed
        // before a sound step, both with callback, the position claims it and the sound only
        // plays. Listed the other way round, the sound advances the walk at once; the position
        // still starts, but its completion is dropped as old.
        claim = startTween(static_cast<int>(i), claim, isRevert) || claim;
    }
}

std::function<void()> nTweenGroup::Completion(bool isRevert) {
    engine::Ref<nTweenGroup> self(this);
    // The number is copied now, since startingPass_ will have changed by the time the step ends.
    // The group itself may also be gone by then, hence the test inside.
    uint64_t pass = startingPass_;
    return [self, pass, isRevert] {
        if (self) self->Advance(pass, isRevert);
    };
}

// Both directions raise pass_ on every branch, so when several steps of a stage hold a completion,
// only the first to arrive moves the walk.
void nTweenGroup::Advance(uint64_t pass, bool isRevert) {
    if (pass != pass_) return;  // that stage has handed over already
    if (isRevert) {
        onRevert();
    } else {
        onNext();
    }
}

void nTweenGroup::onNext() {
    // Stages come before the play mode: the mode matters only after the highest stage has handed
    // over.
    int32_t next = nextGroupId();
    if (next > groupId) {
        groupId = next;
        StartStage(false);
        return;
    }
    switch (mMode) {
        case PlayMode::Once:
            // The state is settled before the listeners run, so one that starts the group again
            // does not have its new walk marked as finished.
            ++pass_;
            mStarted = false;
            mFinished = true;
            RunFinishListeners();
            break;
        case PlayMode::Loop:
            // Puts the start values back and releases what the last round loaded, before the first
            // stage starts again.
            ResetToBegin();
            OnStart(false, 1);
            break;
        case PlayMode::PingPong:
            ++pass_;
            break;
    }
}

void nTweenGroup::OnRevert() {
    if (tweens.empty()) return;
    // Walks from the highest stage down, at the speed of the last OnStart. Start values are not
    // written first; each step runs from its end value, or from the current one, back to its
    // start.
    groupId = lastGroupId();
    mStarted = true;
    mFinished = false;
    StartStage(true);
}

void nTweenGroup::onRevert() {
    int32_t prev = prevGroupId();
    if (prev < groupId) {
        groupId = prev;
        StartStage(true);
        return;
    }
    // Reverting ends after the lowest stage whatever the play mode, and tells the same finish
    // listeners as a forward walk.
    ++pass_;
    mStarted = false;
    mFinished = true;
    RunFinishListeners();
}

void nTweenGroup::OnSafeStart(bool ignoreTimeScale, float speed) {
    // A looping group that starts by itself, or was started here before, is left to its running
    // loop. Groups in other modes begin again with each call.
    if (mMode == PlayMode::Loop && (isAuto || _isRunTime)) return;
    _isRunTime = true;
    OnStart(ignoreTimeScale, speed);
}

void nTweenGroup::StopImmediate() {
    // Writes end values in list order, so where two steps set the same property the later entry
    // decides.
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (tweens[i].target) startTweenImmediate(static_cast<int>(i), false);
    }
}

void nTweenGroup::ResetToBegin() {
    mStarted = mFinished = false;
    // Completions of steps still running belong to the walk that was reset.
    ++pass_;
    if (!tweens.empty()) {
        std::vector<nTweener*> order;
        // Later stages are written first so that the earliest has the last word. If stage 1 moves
        // x from 0 to 10 and stage 2 from 10 to 20, writing 10 and then 0 leaves the object at 0.
        // The stable sort keeps list order within a stage.
        for (auto& t : tweens) order.push_back(&t);
        std::stable_sort(order.begin(), order.end(),
                         [](auto* a, auto* b) { return a->groupId > b->groupId; });
        for (auto* t : order) startTweenImmediate(*t, true);
    }
    // The next walk loads its templates again; objects kept from this one would pile up under the
    // target.
    for (auto& o : _instObjs) {
        if (o) engine::Destroy(o);
    }
    _instObjs.clear();
    PoolPush();
}

void nTweenGroup::RunFinishListeners() { RunTweenFinishListeners(onFinished); }

void nTweenGroup::SetFinish(std::function<void()> callback) {
    // Replaces every listener, including those read with the group's fields. An empty callback
    // leaves none.
    onFinished.clear();
    if (callback) onFinished.emplace_back(std::move(callback));
}

// ---- housekeeping ----

engine::Ref<widgets::Tweener> nTweenGroup::FindStepTweener(const nTweener& step) const {
    if (!step.target) return {};
    auto& go = *step.target;
    if (step.nStyle == S::CameraOrthoSize) {
        // The tweener may sit on the target or on the camera that FindCamera gives, because
        // StartTweenerStep can place it on either.
        if (auto t = go.GetComponent<widgets::TweenOrthoSize>()) return t;
        if (auto cam = FindCamera(step)) return cam->GetComponent<widgets::TweenOrthoSize>();
        return {};
    }
    switch (step.nStyle) {
        case S::Position:
            return go.GetComponent<widgets::TweenPosition>();
        case S::Scale:
            return go.GetComponent<widgets::TweenScale>();
        case S::Rotation:
            return go.GetComponent<widgets::TweenRotation>();
        case S::Alpha:
            return go.GetComponent<widgets::TweenAlpha>();
        case S::Color:
            return go.GetComponent<widgets::TweenColor>();
        case S::Slider:
            return go.GetComponent<widgets::TweenSlider>();
        case S::Volume:
            return go.GetComponent<TweenVolume>();
        case S::Blur:
            return go.GetComponent<TweenBlurMovie>();
        case S::MateralAlpha:
            return go.GetComponent<TweenMaterialAlpha>();
        case S::Visiable:
            return go.GetComponent<TweenVisiable>();
        case S::Delay:
            return go.GetComponent<TweenDelay>();
        case S::Width:
            return go.GetComponent<widgets::TweenWidth>();
        case S::Height:
            return go.GetComponent<widgets::TweenHeight>();
        // Pause, ResetNTweens and Clear reach tweeners only through this look-up, so a kind
        // without a case here is passed over by all three.
        default:
            return {};
    }
}

void nTweenGroup::Pause() {
    for (auto& step : tweens) {
        // Tweeners are switched off without being reset; those of delay steps are left as they
        // are.
        if (step.nStyle == S::Delay) continue;
        if (auto t = FindStepTweener(step)) t->set_enabled(false);
    }
}

void nTweenGroup::ResetNTweens() {
    for (auto& step : tweens) {
        if (step.nStyle == S::Delay || step.nStyle == S::Visiable) continue;
        if (auto t = FindStepTweener(step)) {
            // Resets the tweeners only. The stage, the pass number and the loaded objects stay,
            // unlike in ResetToBegin.
            t->ResetToBeginning();
            t->set_enabled(false);
        }
    }
}

void nTweenGroup::Clear() {
    for (auto& step : tweens) {
        if (!step.target) continue;
        if (step.nStyle == S::Destroy) {
            engine::DestroyImmediate(engine::Ref<engine::GameObject>(&gameObject()));
            continue;
        }
        // Removes the component itself; a later start adds a fresh one through GetOrAdd.
        if (auto t = FindStepTweener(step)) engine::DestroyImmediate(t);
    }
    for (auto& o : _instObjs) {
        if (o) engine::DestroyImmediate(o);
    }
    _instObjs.clear();
    PoolPush();
    onFinished.clear();
}

// ---- look-ups and edits ----

void nTweenGroup::set_TimeScale(float scale) {
    for (auto& t : tweens) {
        // Scales the step data in place, so calls add up: a duration of 0.5 becomes 1 after a
        // scale of 2 and 2 after a second such call. A larger scale means slower steps. Tweeners
        // already running keep the values they were given.
        t.tweener.delay *= scale;
        t.tweener.duration *= scale;
    }
}

void nTweenGroup::SetRoleModelId(int32_t modelId) {
    for (auto& t : tweens) {
        if (t.nStyle == S::RoleLoad) {
            // Only the first role step in the list changes, and the id is read when that step
            // starts. A role already loaded is not exchanged.
            t.tweener.from.x = static_cast<float>(modelId);
            return;
        }
    }
}

nTweener* nTweenGroup::GetTweener(int32_t stage, nTweenStyle kind) {
    for (auto& t : tweens) {
        // The pointer leads into the tweens list, so edits through it change the group; it must
        // not be used after the list has grown or shrunk.
        if (t.groupId == stage && t.nStyle == kind) return &t;
    }
    return nullptr;
}

nTweener* nTweenGroup::GetTweener(int32_t selfId) {
    for (auto& t : tweens) {
        // Returns the first match, so a selfId used twice hides the later step.
        if (t.selfId == selfId) return &t;
    }
    return nullptr;
}

std::vector<nTweener*> nTweenGroup::GetTweeners(int32_t stage, nTweenStyle kind) {
    std::vector<nTweener*> out;
    for (auto& t : tweens) {
        if (t.groupId == stage && t.nStyle == kind) out.push_back(&t);
    }
    return out;
}

std::function<void()> nTweenGroup::ShiftPositionSteps(std::initializer_list<int32_t> stages,
                                                      engine::Vector3 by) {
    // Keeps both ends of each step before moving them, for the undo function returned below. Name
    // a stage only once: a second mention would save values already shifted, and the undo would
    // finish on those.
    std::vector<std::pair<nTweener*, std::pair<TweenVector4, TweenVector4>>> kept;
    for (int32_t stage : stages)
        for (auto* step : GetTweeners(stage, nTweenStyle::Position)) {
            kept.push_back({step, {step->tweener.from, step->tweener.to}});
            for (auto* v : {&step->tweener.from, &step->tweener.to}) {
                // The w parts are left alone, since for position steps they are flags and not
                // coordinates.
                v->x += by.x;
                v->y += by.y;
                v->z += by.z;
            }
        }
    engine::Ref<nTweenGroup> held(this);
    return [held, kept] {
        // The saved step pointers lead into the group's own list, so the group must still exist,
        // and the list must not have been resized in between.
        if (!held) return;
        for (const auto& [step, values] : kept) {
            step->tweener.from = values.first;
            step->tweener.to = values.second;
        }
    };
}

bool nTweenGroup::IsValid(const nTweener& step) const {
    // These kinds can do their work, or check for a target, on their own. All others use the
    // target without a further test, so this check has to come before they start.
    switch (step.nStyle) {
        case S::CameraOrthoSize:
        case S::Focus:
        case S::LockCamera:
        case S::GuideCondition:
            return true;
        default:
            return static_cast<bool>(step.target);
    }
}

engine::Ref<engine::Camera> nTweenGroup::FindCamera(const nTweener& step) const {
    // A step without a target looks from the group's own object. A camera on the object itself
    // wins over the UI camera of the screen above it, and the result can be none.
    engine::GameObject& go = step.target ? *step.target : gameObject();
    if (auto cam = go.GetComponent<engine::Camera>()) return cam;
    if (auto screen = go.GetComponentInParent<IQXSceneViewer>()) {
        if (auto ui = screen->GetUICam()) return ui->GetComponent<engine::Camera>();
    }
    return {};
}

// ---- starting steps ----

bool nTweenGroup::startTween(int index, bool isCalled, bool isRevert) {
    // The result tells StartStage whether this step has claimed the hand-over, not whether it
    // started. A step that is refused here claims nothing.
    if (index < 0 || static_cast<size_t>(index) >= tweens.size()) return false;
    nTweener& step = tweens[static_cast<size_t>(index)];
    if (!IsValid(step)) return false;
    if (IsTweenerKind(step.nStyle)) return StartTweenerStep(step, isRevert);
    if (IsInstantKind(step.nStyle)) return StartInstantStep(step, isCalled, isRevert);
    switch (step.nStyle) {
        case S::Destroy:
            engine::Destroy(step.target);
            return false;
        case S::MateralAlpha:
            StartMaterialAlpha(step);
            return false;
        case S::RoleLoad:
        case S::PlayerLoad:
            // The role arrives through a callback, so the step reports no claim although it may
            // hold a completion. Later steps of the stage can then take one too, and the pass
            // number lets only the first through.
            StartRoleLoad(step, isCalled, isRevert);
            return false;
        case S::RoleMotion:
            return StartRoleMotion(step, isCalled, isRevert);
        case S::Focus: {
            if (!step.target) return false;
            auto screen = step.target->GetComponentInParent<IQXSceneViewer>();
            if (!screen) return false;
            // OnFocus is always given something callable; the empty function stands in when this
            // step should not advance the walk.
            std::function<void()> done = [] {};
            if (!isCalled && step.callback) done = Completion(isRevert);
            screen->OnFocus(step.target, std::move(done), step.tweener.duration);
            return false;
        }
        case S::LineMove: {
            auto helper = GetOrAdd<nTweenHelper>(*step.target);
            if (!isCalled && step.callback) {
                // A path always runs forward, and hands over forward too.
                helper->Play(Completion(false));
                return true;
            }
            helper->Play(nullptr);
            return false;
        }
        default:
            return false;  // not a kind
    }
}

void nTweenGroup::StartRoleLoad(nTweener& step, bool isCalled, bool isRevert) {
    // A role step takes a model id from F.x, or with id 0 a record from the text. A player step
    // takes the player's own data when F.x is 1, and otherwise a record parsed from the text.
    const TweenVector4& F = step.tweener.from;
    const std::string& text = step.tweener.text;
    std::shared_ptr<msg::QXFRoleGenerateTemplete> templete;
    if (step.nStyle == S::PlayerLoad) {
        try {
            if (Id(F.x) == 1) {
                templete = PlayerMgr::Instance().GetGenerateData();
            } else if (!text.empty()) {
                templete = state::RecordFromJson<msg::QXFRoleGenerateTemplete>(text);
            }
        } catch (const std::exception& e) {
            // No avatar table: no figure, and the walk is not torn down.
            engine::Debug::LogException(e);
            return;
        }
    } else if (Id(F.x) == 0 && text.empty()) {
        // Neither an id nor a record: nothing to load, and no completion will come from this step.
        return;
    }
    auto loader = app::Seam<IQXRoleLoader>("tween role load");
    if (!loader) return;
    std::function<void()> done;
    if (!isCalled && step.callback) done = Completion(isRevert);
    engine::Ref<nTweenGroup> self(this);
    engine::Ref<engine::GameObject> target = step.target;
    // Not owned by the group: a role that arrives after the group or its target is gone still
    // has to go back to its pool.
    IQXRoleLoader::OnLoaded onLoaded([self, target, done](engine::Ref<IQXFAIRole> role) {
        // A role without an object ends here, before it is attached or remembered and without a
        // completion.
        auto obj = RoleObject(role);
        if (!obj) return;
        if (!self || !target) {
            role->PoolPush();
            return;
        }
        AttachUnder(*obj, *target);
        // Remembered so that PoolPush can give it back on a reset or clear; the screen is told
        // only now that there is a role to return.
        self->_roles.push_back(role);
        self->OnRegistToPoolCtrl();
        // Comes after attaching, so a motion step in the next stage can already find the role
        // below the same target.
        if (done) done();
    });
    try {
        if (step.nStyle == S::PlayerLoad) {
            loader->Load(templete, nullptr, std::move(onLoaded));
        } else if (Id(F.x) != 0) {
            loader->Load(Id(F.x), nullptr, std::move(onLoaded));
        } else {
            loader->LoadRecord(text, nullptr, std::move(onLoaded));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

bool nTweenGroup::StartRoleMotion(nTweener& step, bool isCalled, bool isRevert) {
    auto& go = *step.target;
    // The role may sit on the target itself or, as after a role load, on an object below it.
    engine::Ref<IQXFAIRole> role = go.GetComponent<IQXFAIRole>();
    if (!role) role = go.GetComponentInChildren<IQXFAIRole>(true);
    // Without a role the step still holds the advance: the stage waits for an earlier step or a
    // tweener step to hand over.
    if (!role) return true;
    std::function<void()> done;
    if (!isCalled && step.callback) done = Completion(isRevert);
    // The stop handler is added before the motion begins, so the event is complete when it is
    // handed to the role.
    auto event = QXFActionEvent::Create();
    QXFActionEventExtension::AddStopMotionEvent(
        event, [done](engine::Ref<IQXFAIRole>, const QXFActionArgs&) {
            if (done) done();
        });
    const TweenVector4& F = step.tweener.from;
    // A motion id in z takes precedence; x, read as a motion state, counts only when z is 0.
    if (Id(F.z) != 0) {
        role->PlayMotionId(Id(F.z), event, false, 1, true);
    } else {
        role->PlayMotion(static_cast<QXFMotionState>(Id(F.x)), event, false, 1, true);
    }
    return true;
}

void nTweenGroup::PoolPush() {
    // The list is taken out of the group before any role is returned, so a nested call finds it
    // empty and no role goes back twice. The clear is needed because a moved-from vector has no
    // guaranteed content.
    auto roles = std::move(_roles);
    _roles.clear();
    for (auto& role : roles) {
        if (role) role->PoolPush();
    }
}

bool nTweenGroup::StartTweenerStep(nTweener& step, bool isRevert) {
    // Each case finds or adds the tweener and fills in its range; the common part below sets
    // timing and completion and starts it. A new kind also has to be listed in IsTweenerKind, or
    // it does not get here.
    const TweenVector4& F = step.tweener.from;
    const TweenVector4& T = step.tweener.to;
    engine::Ref<widgets::Tweener> comp;
    switch (step.nStyle) {
        case S::Position: {
            auto t = GetOrAdd<widgets::TweenPosition>(*step.target);
            t->worldSpace = Flag(F.w);
            // Position steps carry their own from-current flag in T.w, where the other range steps
            // use the group's fromNow; F.w chooses world space.
            SetRange(*t, Flag(T.w), Xyz(F), Xyz(T), isRevert);
            comp = t;
            break;
        }
        case S::Scale: {
            auto t = GetOrAdd<widgets::TweenScale>(*step.target);
            SetRange(*t, fromNow, Xyz(F), Xyz(T), isRevert);
            t->updateTable = Flag(T.w);
            comp = t;
            break;
        }
        case S::Rotation: {
            auto t = GetOrAdd<widgets::TweenRotation>(*step.target);
            Vector3 current = CurrentEuler(step.target->transform());
            // Set by hand rather than with SetRange so that the current angles are wrapped to 0 up
            // to 360: a present -30 starts the turn at 330.
            t->from = isRevert ? (fromNow ? current : Xyz(T)) : (fromNow ? current : Xyz(F));
            t->to = isRevert ? Xyz(F) : Xyz(T);
            comp = t;
            break;
        }
        case S::Alpha:
            comp = RangeStep<widgets::TweenAlpha>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::Color: {
            auto t = GetOrAdd<widgets::TweenColor>(*step.target);
            // The colour's alpha is fixed at 1 and the w values are not used; transparency belongs
            // to alpha steps.
            SetRange(*t, fromNow, engine::Color(F.x, F.y, F.z, 1), engine::Color(T.x, T.y, T.z, 1),
                     isRevert);
            comp = t;
            break;
        }
        case S::CameraOrthoSize: {
            engine::GameObject& go = step.target ? *step.target : gameObject();
            engine::Ref<widgets::TweenOrthoSize> t = go.GetComponent<widgets::TweenOrthoSize>();
            if (!t) {
                auto cam = FindCamera(step);
                // Without a camera nothing starts and nothing is claimed, so another step has to
                // hand the stage over.
                if (!cam) return false;
                t = GetOrAdd<widgets::TweenOrthoSize>(cam->gameObject());
            }
            SetRange(*t, fromNow, F.x, T.x, isRevert);
            comp = t;
            break;
        }
        case S::Visiable: {
            auto t = GetOrAdd<TweenVisiable>(*step.target);
            t->from = 0;
            t->to = 1;
            t->updateTable = Flag(T.y);
            // The visibility is set at the start of the step, not at its end. T.x = 1 shows the
            // target going forward and hides it when reverting; T.x = 0 does the opposite.
            t->set_value(isRevert ? T.x == 0 : Flag(T.x));
            comp = t;
            break;
        }
        case S::Delay: {
            // When both values are above 0, each start picks a new duration between them, in
            // whichever order they are given: 1 and 3 give something from 1 to 3. The pick
            // overwrites the step's stored duration. With either value at 0 or less, the stored
            // duration is used.
            if (F.x > 0 && T.x > 0) {
                step.tweener.duration =
                    F.x == T.x ? F.x
                               : engine::Random::Range(std::min(F.x, T.x), std::max(F.x, T.x));
            }
            comp = GetOrAdd<TweenDelay>(*step.target);
            break;
        }
        case S::Blur:
            // A blur always runs between its own values, never from the current one.
            comp = RangeStep<TweenBlurMovie>(*step.target, false, Xyz(F), Xyz(T), isRevert);
            break;
        case S::TimeScale:
            comp = RangeStep<TweenTimeScale>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::Width:
        case S::Height: {
            engine::Ref<widgets::ValueTweener<int>> t;
            if (step.nStyle == S::Width) {
                auto w = GetOrAdd<widgets::TweenWidth>(*step.target);
                w->updateTable = Flag(F.w);
                t = w;
            } else {
                auto h = GetOrAdd<widgets::TweenHeight>(*step.target);
                h->updateTable = Flag(F.w);
                t = h;
            }
            // Sizes are whole numbers, so fractions are cut: 100.7 becomes 100.
            SetRange(*t, fromNow, Id(F.x), Id(T.x), isRevert);
            comp = t;
            break;
        }
        case S::WaitFor: {
            auto t = GetOrAdd<TweenWaitForSignal>(*step.target);
            t->signal = Id(F.x);
            comp = t;
            break;
        }
        case S::PanelClipSize:
            comp =
                RangeStep<widgets::TweenClipSize>(*step.target, fromNow, engine::Vector2(F.x, F.y),
                                                  engine::Vector2(T.x, T.y), isRevert);
            break;
        case S::Volume:
            comp = RangeStep<TweenVolume>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::Slider:
            comp = RangeStep<widgets::TweenSlider>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::Fill:
            comp = RangeStep<widgets::TweenFill>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::SendSignal: {
            auto t = GetOrAdd<TweenSendSignal>(*step.target);
            t->signal = Id(F.x);
            comp = t;
            break;
        }
        case S::SendMessage: {
            auto t = GetOrAdd<TweenSendMessage>(*step.target);
            // The finish list in the step data is what gets sent here; the step's own completion
            // is set separately below.
            t->shots = step.tweener.onFinished;
            comp = t;
            break;
        }
        case S::Label: {
            auto t = GetOrAdd<TweenLabel>(*step.target);
            t->text = step.tweener.text;
            SetRange(*t, fromNow, F.x, T.x, isRevert);
            comp = t;
            break;
        }
        case S::Gray:
            comp = RangeStep<TweenGray>(*step.target, fromNow, F.x, T.x, isRevert);
            break;
        case S::UVScroll:
            comp = RangeStep<TweenUVScroll>(*step.target, fromNow, engine::Vector2(F.x, F.y),
                                            engine::Vector2(T.x, T.y), isRevert);
            break;
        default:
            return false;
    }
    // A tweener on an inactive object would not be updated, so the object is switched on. Visiable
    // steps are left out because they may just have hidden their target.
    if (!comp->gameObject().activeSelf() && step.nStyle != S::Visiable) {
        comp->gameObject().SetActive(true);
    }
    // At speed 2 a delay of 1 and a duration of 3 become 0.5 and 1.5. The step data itself stays
    // unscaled.
    comp->delay = step.tweener.delay / _Speed;
    comp->duration = step.tweener.duration / _Speed;
    comp->style = step.tweener.style;
    comp->animationCurve = step.tweener.animationCurve;
    comp->ignoreTimeScale = true;
    comp->PlayForward();
    comp->ResetToBeginning();
    // The component may be left over from an earlier start, so its old listeners go before the new
    // one is set.
    comp->RemoveAllOnFinished();
    // The claim does not depend on earlier steps: each tweener step with a callback gets a
    // completion, and the first to finish advances the stage.
    if (step.callback) {
        comp->SetOnFinished(widgets::EventDelegate(Completion(isRevert)));
        return true;
    }
    comp->SetOnFinished(widgets::EventDelegate([] {}));
    return false;
}

void nTweenGroup::StartMaterialAlpha(nTweener& step) {
    // Its own duration, whatever the group's speed; it never hands over.
    auto t = GetOrAdd<TweenMaterialAlpha>(*step.target);
    t->duration = step.tweener.duration;
    t->set_enabled(true);
    t->PlayForward();
    t->SetAlphaData(step.tweener.from.x, step.tweener.to.x);
}

void nTweenGroup::ControlGroupOn(engine::GameObject& go, float to, bool isRevert) {
    auto nested = go.GetComponent<nTweenGroup>();
    // A group that controls itself would start itself without end.
    if (!nested || nested.Get() == this) return;
    // Going forward, 1 starts the nested group and any other value puts it at its end values.
    // Reverting, 0 starts it and any other value puts it at its end values.
    if (isRevert ? to == 0 : Flag(to)) {
        nested->OnSafeStart(false, 1);
    } else {
        nested->StopImmediate();
    }
}

bool nTweenGroup::StartInstantStep(nTweener& step, bool isCalled, bool isRevert) {
    const TweenVector4& F = step.tweener.from;
    const TweenVector4& T = step.tweener.to;
    switch (step.nStyle) {
        case S::TemplateLoad: {
            engine::Ref<engine::GameObject> target = step.target;
            engine::Ref<nTweenGroup> self(this);
            // Copied out of the step, so the callback does not depend on the step data when the
            // object arrives.
            int32_t renderQueue = Id(F.y);
            auto onLoaded = [self, target, renderQueue](const engine::Ref<engine::GameObject>& obj,
                                                        bool error) {
                if (error || !obj) return;
                // With the group or the target gone there is nowhere to put the object and nobody
                // to release it later, so it is destroyed here.
                if (!self || !target) {
                    engine::Destroy(obj);
                    return;
                }
                self->_instObjs.push_back(obj);
                AttachUnder(*obj, *target);
                if (renderQueue != 0) GetOrAdd<RenderQueueSetting>(*obj)->rendQ = renderQueue;
            };
            try {
                QXLoader::Load<engine::GameObject>(
                    Id(F.x), static_cast<QXLResType>(Id(F.z)),
                    QXLoader::OnLoaded<engine::GameObject>(Token(), onLoaded), {}, 50, true, false);
            } catch (const std::exception& e) {
                // A load that throws is logged only, and the step still hands over below.
                engine::Debug::LogException(e);
            }
            break;
        }
        case S::ClearChild: {
            auto& t = step.target->transform();
            // The children are collected first, because removing them while counting by index
            // could shift the rest and skip some.
            std::vector<engine::Ref<engine::GameObject>> children;
            for (int i = 0; i < t.childCount(); ++i) {
                children.emplace_back(&t.GetChild(i)->gameObject());
            }
            for (auto& c : children) {
                // Hides the child at once, whenever the destruction itself takes effect.
                c->SetActive(false);
                engine::Destroy(c);
            }
            break;
        }
        case S::CameraDepth:
            if (auto cam = step.target->GetComponent<engine::Camera>()) cam->depth = F.x;
            break;
        case S::PlayAudio:
        case S::PlayAudioEx: {
            int32_t id = Id(F.x);
            auto audio = Audio();
            // Ids below 1 play nothing, and neither does a missing audio service; the step hands
            // over all the same.
            if (id < 1 || !audio) break;
            bool ex = step.nStyle == S::PlayAudioEx;
            auto channel = QXAudioType::Extra;
            if (ex && Id(F.y) != 0) channel = static_cast<QXAudioType>(Id(F.y));
            // A sound already playing on the channel is not started a second time. Only the
            // extended kind reads the channel from F.y and the further flag from F.z; plain steps
            // use Extra.
            if (!audio->IsPlaying(id, channel)) audio->Play(id, channel, ex && Id(F.z) == 1, false);
            break;
        }
        case S::StopAudio:
            if (Id(F.y) == 0) {
                if (auto audio = Audio()) audio->Stop(QXAudioType::None);
            }
            break;
        case S::WidgetDepth:
            if (auto w = step.target->GetComponent<widgets::Widget>()) w->set_depth(Id(F.x));
            break;
        case S::AnimCtrl:
            ControlGroupOn(*step.target, T.x, isRevert);
            break;
        case S::GuideCondition:
            // Without a guide service the report is skipped and the walk goes on.
            if (auto guide = app::Seam<ISceneGuideReport>("tween guide condition")) {
                guide->UpdateGuideCondition(kGuideConditionType, Id(F.x), 0, 0, 0, Flag(F.y),
                                            false);
            }
            break;
        case S::ReplayParticle:
            if (auto replay = app::Seam<IQXParticleReplay>("tween particle replay")) {
                replay->Replay(*step.target);
            }
            break;
        case S::Shinny:
            // The same flag in both directions.
            SetShinny(*step.target, Flag(T.x));
            break;
        default:
            break;  // lock-camera has no action; it still hands over below
    }
    if (!isCalled && step.callback) {
        // Runs the next stage's start inside this call, before the remaining steps of the present
        // stage have been started. startingPass_ is still this step's number, as StartStage set it
        // just before.
        Advance(startingPass_, isRevert);
        return true;
    }
    return false;
}

void nTweenGroup::startTweenImmediate(int index, bool isRevert) {
    if (index < 0 || static_cast<size_t>(index) >= tweens.size()) return;
    nTweener& step = tweens[static_cast<size_t>(index)];
    // The index form passes over steps without a target. The form below, which ResetToBegin uses,
    // still sets a camera size for them, since FindCamera can look from the group's own object.
    if (!step.target) return;
    startTweenImmediate(step, isRevert);
}

void nTweenGroup::startTweenImmediate(nTweener& step, bool isRevert) {
    // Reverting writes the start value, otherwise the end value; no tweener is involved and no
    // completion follows.
    const TweenVector4& V = isRevert ? step.tweener.from : step.tweener.to;
    if (step.nStyle == S::CameraOrthoSize) {
        if (auto cam = FindCamera(step)) cam->orthographicSize = V.x;
        return;
    }
    if (!step.target) return;
    auto& go = *step.target;
    switch (step.nStyle) {
        case S::Position:
            go.transform().set_localPosition(Xyz(V));
            break;
        case S::Scale:
            go.transform().set_localScale(Xyz(V));
            break;
        case S::Rotation:
            go.transform().set_localEulerAngles(Xyz(V));
            break;
        case S::Alpha:
            // The first match takes the value: a widget, then a panel, then the renderer's
            // material, where only the alpha part of the colour changes.
            if (auto w = go.GetComponent<widgets::Widget>()) {
                w->set_alpha(V.x);
            } else if (auto p = go.GetComponent<widgets::Panel>()) {
                p->alpha = V.x;
            } else if (auto m = RendererMaterial(go)) {
                auto c = m->color();
                c.a = V.x;
                m->set_color(c);
            }
            break;
        case S::Color:
            if (auto w = go.GetComponent<widgets::Widget>()) {
                w->set_color(engine::Color(V.x, V.y, V.z, 1));
            } else if (auto m = RendererMaterial(go)) {
                m->set_color(engine::Color(V.x, V.y, V.z, 1));
            }
            break;
        case S::Blur: {
            // A fresh blur holding the value, switched off until a step runs it.
            if (auto old = go.GetComponent<TweenBlurMovie>()) engine::DestroyImmediate(old);
            auto blur = go.AddComponent<TweenBlurMovie>();
            blur->mValue = Xyz(V);
            blur->set_enabled(false);
            break;
        }
        case S::Gray:
            if (auto w = go.GetComponent<widgets::Widget>()) {
                auto mat = QXWidgetLooks::WidgetMaterial(*w);
                auto slot = go.GetComponent<QXWidgetMaterial>();
                // A widget without a material gets one made from the shader in its slot. It is
                // stored in the slot, so it stays attached to the object after this call.
                if (!mat && slot && slot->shader) {
                    mat = engine::Material::Create(slot->shader);
                    slot->material = mat;
                }
                if (mat) {
                    mat->SetFloat("_Gray_Amount", V.x);
                    w->MarkAsChanged();
                }
            }
            break;
        case S::UVScroll:
            if (auto tex = go.GetComponent<widgets::Texture>()) {
                // Only the offset changes; the width and height of the rectangle are read first
                // and kept.
                auto r = tex->uvRect();
                r.x = V.x;
                r.y = V.y;
                tex->set_uvRect(r);
            }
            break;
        case S::Visiable:
            // Both directions read to.x, and reverting flips it: with to.x = 1 the end state is
            // shown and the start state hidden, with 0 the reverse. The from value plays no part.
            go.SetActive(Flag(step.tweener.to.x) != isRevert);
            break;
        case S::Width:
            if (auto w = go.GetComponent<widgets::Widget>()) w->set_width(Id(V.x));
            break;
        case S::Height:
            if (auto w = go.GetComponent<widgets::Widget>()) w->set_height(Id(V.x));
            break;
        case S::Destroy:
            engine::Destroy(engine::Ref<engine::GameObject>(&gameObject()));
            break;
        case S::PanelClipSize:
            if (auto p = go.GetComponent<widgets::Panel>()) p->clipSize = {V.x, V.y};
            break;
        case S::Fill:
            if (auto s = go.GetComponent<widgets::Sprite>()) s->set_fillAmount(V.x);
            break;
        case S::Slider:
            if (auto p = go.GetComponent<widgets::ProgressBar>()) p->set_value(V.x);
            break;
        case S::Volume:
            if (auto a = go.GetComponent<device::AudioSource>()) a->set_volume(V.x);
            break;
        case S::MateralAlpha:
            StartMaterialAlpha(step);
            break;
        case S::AnimCtrl:
            ControlGroupOn(go, step.tweener.to.x, isRevert);
            break;
        case S::Shinny:
            // Flipped for the start state in the same way, unlike the running step, which applies
            // the flag unchanged in both directions.
            SetShinny(go, Flag(step.tweener.to.x) != isRevert);
            break;
        default:
            // The remaining kinds, such as sounds, loads, delays and signals, have no value that
            // could be written back.
            break;
    }
}

void nTweenGroup::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // The names are the keys of the stored data, so renaming one loses the saved value. The walk's
    // state and the loaded objects are not visited.
    v.StructList("tweens", tweens, [](engine::FieldVisitor& e, nTweener& t) { t.VisitFields(e); });
    v.Field("sequenceId", sequenceId);
    v.Field("isAuto", isAuto);
    v.Field("mMode", mMode);
    v.Field("fromNow", fromNow);
    widgets::EventDelegate::VisitList(v, "onFinished", onFinished);
}

}  // namespace qx
