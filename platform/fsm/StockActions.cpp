/*
 * Implements waits, event sending, integer branching, rotations, straight-line movement and
 * animation playback as state actions, and registers them by name. Reset puts the defaults back,
 * VisitSettings hands the settings to a visitor under string keys, OnEnter starts a run and
 * OnUpdate carries it on. Settings are read through Get() when they are needed, so a linked
 * variable can steer an action that is already running. The turning actions share Slerp and
 * LookRotation, and Aim works out who turns and which way. Where an action sends a finishEvent as
 * it ends, Finish() comes first.
 */
#include "fsm/StockActions.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "fsm/ActionTypes.h"
#include "fsm/Machine.h"

namespace fsm {

// Only reports: SetValueAction::Store, the caller, ends the action itself.
void LogUnlinkedStore(const Action& action) {
    engine::Debug::LogError(action.typeName() + " in state '" + action.state().name() +
                                "': 'variable' must link to a machine variable",
                            &action.machine());
}

// ---- Wait

void WaitAction::Reset() {
    time = 1.0f;
    realTime = false;
    finishEvent = EventName();
    elapsed_ = 0;
}

void WaitAction::VisitSettings(SettingVisitor& v) {
    v.Field("time", time);
    v.Field("realTime", realTime);
    v.Event("finishEvent", finishEvent);
}

void WaitAction::OnEnter() {
    // The count restarts here as well as in Reset, so entering the state again waits the full
    // time.
    elapsed_ = 0;
    float t = time.Get();
    if (!(t > 0)) Done();  // also NaN
}

void WaitAction::OnUpdate() {
    elapsed_ += realTime.Get() ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    float t = time.Get();  // a link may have changed it, to NaN too
    // Time left over is not carried on: with time 1 and frames of 0.4 s the sum goes 0.4, 0.8,
    // 1.2, and the third update finishes. The negated test also ends the wait when the time drops
    // to 0 or becomes NaN midway.
    if (!(t > 0) || elapsed_ >= t) Done();
}

void WaitAction::Done() {
    // Finish before sending, so the action already counts as finished when the event is handled.
    Finish();
    SendEvent(finishEvent);
}

// ---- SendEvent

void SendEventAction::Reset() {
    event = EventName();
    target.SetNone();
    machineName = std::string();
    delay = 0.0f;
    elapsed_ = 0;
}

void SendEventAction::VisitSettings(SettingVisitor& v) {
    v.Event("event", event);
    v.Field("target", target);
    v.Field("machineName", machineName);
    v.Field("delay", delay);
}

void SendEventAction::OnEnter() {
    elapsed_ = 0;
    // Without a delay the event goes out during entry; otherwise OnUpdate counts up and calls
    // Send.
    if (!(delay.Get() > 0)) Send();
}

void SendEventAction::OnUpdate() {
    elapsed_ += engine::Time::deltaTime();
    float d = delay.Get();
    // The delay is read again each frame, so a linked variable that falls to 0 or becomes NaN
    // releases the event at once.
    if (!(d > 0) || elapsed_ >= d) Send();
}

void SendEventAction::Send() {
    // Comes before the early returns below, so an empty event, a lost target or an unknown machine
    // still ends the action.
    Finish();
    if (event.empty()) return;
    // Both must be unset for the event to stay in this machine. A machineName alone leads to a
    // lookup on the owner, and a target alone to a lookup with an empty name.
    if (target.IsNone() && machineName.Get().empty()) {
        SendEvent(event);
        return;
    }
    SceneRef go = target.IsNone() ? owner() : target.Get();
    // A target that was set but has since been destroyed ends here; it does not fall back to the
    // owner, because IsNone() is asked before the reference is tested.
    if (!go) {
        engine::Debug::LogWarning("SendEvent '" + event.name + "': the target object is gone",
                                  &machine());
        return;
    }
    auto m = FindMachine(*go, machineName.Get());
    if (!m) {
        engine::Debug::LogWarning("SendEvent '" + event.name + "': no machine '" +
                                      machineName.Get() + "' on " + go->name(),
                                  &machine());
        return;
    }
    m->SendEvent(event.name);
}

// ---- IntSwitch

void IntSwitchAction::Reset() {
    value = 0;
    cases.clear();
    everyFrame = false;
}

void IntSwitchAction::VisitSettings(SettingVisitor& v) {
    v.Field("value", value);
    // The lambda describes one element of the list; its "value" key belongs to the case, apart
    // from the action's own "value".
    v.List("cases", cases, [](SettingVisitor& e, Case& c) {
        e.Field("value", c.value);
        e.Event("event", c.event);
    });
    v.Field("everyFrame", everyFrame);
}

void IntSwitchAction::OnEnter() {
    Check();
    // With everyFrame the action does not finish by itself; it compares again each frame until the
    // state is left.
    if (!everyFrame.Get()) Finish();
}

void IntSwitchAction::OnUpdate() { Check(); }

void IntSwitchAction::Check() {
    int v = value.Get();
    for (const Case& c : cases) {
        if (c.value.Get() == v) {
            // Returns after the first match, so with two cases of the same value only the earlier
            // one sends. With everyFrame a lasting match sends its event again each frame.
            SendEvent(c.event);
            return;
        }
    }
}

// ---- rotations

namespace {
using engine::kRad2Deg;

// Gives a unit quaternion for any input. The negated comparison catches a NaN length, and isfinite
// catches squares that overflow: a part of 1e20 squares to infinity in float, so it yields
// identity.
engine::Quaternion Normalised(engine::Quaternion q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 1e-12f) || !std::isfinite(n)) return engine::Quaternion::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float Dot(engine::Quaternion a, engine::Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Falls back to the owner only when the setting is none. The result can still be null if the
// chosen object is gone, so callers test it.
SceneRef OrOwner(const Setting<SceneRef>& s, const Action& a) {
    return s.IsNone() ? a.owner() : s.Get();
}
}  // namespace

engine::Quaternion Slerp(engine::Quaternion a, engine::Quaternion b, float t) {
    a = Normalised(a);
    b = Normalised(b);
    // The ends return the normalised inputs directly, before b may be negated below.
    if (!(t > 0)) return a;  // also NaN
    if (t >= 1) return b;
    float d = Dot(a, b);
    // q and -q are the same rotation, so a negative dot product means the path to b is the long
    // way round. Negating b takes the short one: d = -0.5 becomes 0.5, an angle of 60 instead of
    // 120 degrees between the quaternions.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near d = 1 sin(theta) approaches 0 and the division below would lose precision or divide by
    // zero. The limit is a theta of about 1.8 degrees, a turn of about 3.6, where a straight blend
    // brought back to unit length is close enough.
    if (d > 0.9995f) {
        return Normalised({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float sinTheta = std::sin(theta);
    // The weights follow the arc: for theta = 60 degrees and t = 0.5 both are sin 30 / sin 60,
    // about 0.577.
    float wa = std::sin((1 - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalised(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

float AngleBetween(engine::Quaternion a, engine::Quaternion b) {
    // The absolute value makes q and -q count as equal, which keeps the result at 180 or below.
    float d = std::fabs(Dot(Normalised(a), Normalised(b)));
    // The dot product is the cosine of half the turn, hence the factor 2: identity against a
    // quarter turn gives 0.7071, acos 45 degrees, result 90. The clamp stops rounding just above 1
    // from making acos return NaN.
    return 2 * std::acos(std::clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

std::optional<engine::Quaternion> LookRotation(engine::Vector3 direction) {
    if (!engine::Vector3::IsFinite(direction)) return std::nullopt;
    float len = direction.magnitude();
    if (!(len > 1e-6f)) return std::nullopt;
    engine::Vector3 f = direction / len;
    // A positive pitch tips the forward axis down, so the sign is flipped: (0, 1, 0) gives pitch
    // -90. The clamp guards asin against rounding beyond 1.
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRad2Deg;
    // Yaw is measured from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
    float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    return engine::Quaternion::Euler(pitch, yaw, 0);
}

void RotationLerpAction::Reset() {
    from = engine::Quaternion::identity();
    to = engine::Quaternion::identity();
    amount = 0.5f;
    result.SetNone();
    object.SetNone();
    applyToObject = true;
    everyFrame = false;
}

void RotationLerpAction::VisitSettings(SettingVisitor& v) {
    v.Field("from", from);
    v.Field("to", to);
    v.Field("amount", amount);
    v.Field("result", result);
    v.Field("object", object);
    v.Field("applyToObject", applyToObject);
    v.Field("everyFrame", everyFrame);
}

void RotationLerpAction::OnEnter() {
    Apply();
    if (!everyFrame.Get()) Finish();
}

void RotationLerpAction::OnUpdate() { Apply(); }

void RotationLerpAction::Apply() {
    engine::Quaternion q = Slerp(from.Get(), to.Get(), amount.Get());
    // The result is stored before applyToObject is looked at, so the action can compute a rotation
    // for a variable without turning anything.
    if (result.IsLinked()) result.Set(q);
    if (!applyToObject.Get()) return;
    if (SceneRef go = OrOwner(object, *this)) go->transform().set_rotation(q);
}

// ---- look-at

void Aim::Reset() {
    object.SetNone();
    target.SetNone();
    targetPosition.SetNone();
    keepVertical = true;
}

void Aim::Visit(SettingVisitor& v) {
    v.Field("object", object);
    v.Field("target", target);
    v.Field("targetPosition", targetPosition);
    v.Field("keepVertical", keepVertical);
}

bool Aim::Resolve(const Action& action, SceneRef& turner, engine::Quaternion& wanted) const {
    turner = OrOwner(object, action);
    if (!turner) return false;
    engine::Vector3 point;
    SceneRef t = target.Get();
    if (t) {
        point = t->transform().position();
        // The offset is added along the world axes and does not turn with the target, unlike the
        // one in MoveTowardsAction.
        if (!targetPosition.IsNone()) point = point + targetPosition.Get();
    } else if (!t.IsDestroyed() && !targetPosition.IsNone()) {
        // A target that is gone keeps the turner facing where it faces.
        point = targetPosition.Get();
    } else {
        return false;
    }
    engine::Vector3 dir = point - turner->transform().position();
    // Flattening leaves a pitch of 0. If the point is straight above or below the turner nothing
    // remains, LookRotation returns null and the rotation stays as it is.
    if (keepVertical.Get()) dir.y = 0;
    auto q = LookRotation(dir);
    if (!q) return false;
    wanted = *q;
    return true;
}

void LookAtAction::Reset() {
    aim.Reset();
    everyFrame = true;
}

void LookAtAction::VisitSettings(SettingVisitor& v) {
    aim.Visit(v);
    v.Field("everyFrame", everyFrame);
}

void LookAtAction::OnEnter() {
    Turn();
    if (!everyFrame.Get()) Finish();
}

void LookAtAction::OnUpdate() { Turn(); }

void LookAtAction::Turn() {
    SceneRef turner;
    engine::Quaternion wanted;
    if (aim.Resolve(*this, turner, wanted)) turner->transform().set_rotation(wanted);
}

void SmoothTurnAction::Reset() {
    speed = 5.0f;
    finishTolerance = 1.0f;
    finishEvent = EventName();
    keepTurning = false;
}

void SmoothTurnAction::VisitSettings(SettingVisitor& v) {
    v.Field("speed", speed);
    v.Field("finishTolerance", finishTolerance);
    v.Event("finishEvent", finishEvent);
    v.Field("keepTurning", keepTurning);
}

// Allows one finish report per entry; the turning itself starts with the first update.
void SmoothTurnAction::OnEnter() { reported_ = false; }

void SmoothTurnAction::OnUpdate() {
    SceneRef turner;
    engine::Quaternion wanted;
    if (!Wanted(turner, wanted)) return;
    engine::Transform& t = turner->transform();
    float s = speed.Get();
    // The share is capped at 1 so that a long frame cannot overshoot. With speed 5 and frames of
    // 0.02 s it is 0.1: 90 degrees left become 81, then 72.9, and a tolerance of 1 degree is met
    // after 43 frames.
    float share = s > 0 ? std::min(1.0f, s * engine::Time::deltaTime()) : 1.0f;
    t.set_rotation(Slerp(t.rotation(), wanted, share));
    // Measured after this frame's turn. Once reported, a turn with keepTurning still follows its
    // aim but sends no second event.
    if (reported_ || !(AngleBetween(t.rotation(), wanted) <= finishTolerance.Get())) return;
    reported_ = true;
    if (!keepTurning.Get()) Finish();
    SendEvent(finishEvent);
}

void SmoothLookAtAction::Reset() {
    SmoothTurnAction::Reset();
    aim.Reset();
}

void SmoothLookAtAction::VisitSettings(SettingVisitor& v) {
    aim.Visit(v);
    SmoothTurnAction::VisitSettings(v);
}

bool SmoothLookAtAction::Wanted(SceneRef& turner, engine::Quaternion& wanted) const {
    return aim.Resolve(*this, turner, wanted);
}

void SmoothLookAtDirectionAction::Reset() {
    SmoothTurnAction::Reset();
    object.SetNone();
    direction = engine::Vector3();
    minMagnitude = 0.1f;
    keepVertical = true;
}

void SmoothLookAtDirectionAction::VisitSettings(SettingVisitor& v) {
    v.Field("object", object);
    v.Field("direction", direction);
    v.Field("minMagnitude", minMagnitude);
    v.Field("keepVertical", keepVertical);
    SmoothTurnAction::VisitSettings(v);
}

bool SmoothLookAtDirectionAction::Wanted(SceneRef& turner, engine::Quaternion& wanted) const {
    turner = OrOwner(object, *this);
    if (!turner) return false;
    engine::Vector3 dir = direction.Get();
    if (keepVertical.Get()) dir.y = 0;
    // The length is tested after flattening, so with keepVertical a mostly vertical direction can
    // fall below minMagnitude. A zero vector is refused by LookRotation even when minMagnitude is
    // 0.
    if (!engine::Vector3::IsFinite(dir) || dir.magnitude() < minMagnitude.Get()) return false;
    auto q = LookRotation(dir);
    if (!q) return false;
    wanted = *q;
    return true;
}

// ---- MoveTowards

void MoveTowardsAction::Reset() {
    object.SetNone();
    target.SetNone();
    targetPosition.SetNone();
    ignoreVertical = false;
    maxSpeed = 10.0f;
    finishDistance = 1.0f;
    finishEvent = EventName();
}

void MoveTowardsAction::VisitSettings(SettingVisitor& v) {
    v.Field("object", object);
    v.Field("target", target);
    v.Field("targetPosition", targetPosition);
    v.Field("ignoreVertical", ignoreVertical);
    v.Field("maxSpeed", maxSpeed);
    v.Field("finishDistance", finishDistance);
    v.Event("finishEvent", finishEvent);
}

bool MoveTowardsAction::Resolve(SceneRef& mover, engine::Vector3& destination) const {
    mover = OrOwner(object, *this);
    if (!mover) return false;
    SceneRef t = target.Get();
    if (t) {
        destination = targetPosition.IsNone() ? t->transform().position()
                                              : t->transform().TransformPoint(targetPosition.Get());
    } else if (!t.IsDestroyed() && !targetPosition.IsNone()) {
        // A target that is gone keeps the mover standing rather than running to the offset.
        destination = targetPosition.Get();
    } else {
        return false;
    }
    // The height is replaced before the finite check, so only the values actually used for the
    // move are judged.
    if (ignoreVertical.Get()) destination.y = mover->transform().position().y;
    return engine::Vector3::IsFinite(destination);
}

// This version moves at constant speed and ignores the distance left; an override can use it, for
// example to slow down near the end. A speed that is negative or NaN gives 0.
float MoveTowardsAction::StepLength(float) const {
    float s = maxSpeed.Get();
    return s > 0 ? s * engine::Time::deltaTime() : 0.0f;
}

void MoveTowardsAction::OnUpdate() {
    SceneRef mover;
    engine::Vector3 destination;
    if (!Resolve(mover, destination)) return;
    engine::Transform& t = mover->transform();
    engine::Vector3 here = t.position();
    engine::Vector3 delta = destination - here;
    float dist = delta.magnitude();
    float step = StepLength(dist);
    // StepLength is virtual, so its result is checked here: a negative, NaN or infinite step
    // becomes 0 and the mover stands still.
    if (!(step >= 0) || !std::isfinite(step)) step = 0;
    // Lands exactly on the destination instead of passing it, and takes the case of distance 0
    // away from the division below. With 3 units left and a step of 0.2 the other branch moves by
    // 0.2 / 3 of delta.
    if (dist <= step) {
        t.set_position(destination);
    } else if (dist > 0) {
        t.set_position(here + delta * (step / dist));
    }
    // Uses the position after the move, so arrival is noticed in the same frame. OnArrived runs
    // before Finish and the event, while the action is still active.
    if ((destination - t.position()).magnitude() < finishDistance.Get()) {
        OnArrived();
        Finish();
        SendEvent(finishEvent);
    }
}

// ---- PlayAnimation

void PlayAnimationAction::Reset() {
    object.SetNone();
    state = std::string();
    crossFade = 0.0f;
    waitForEnd = false;
    finishEvent = EventName();
    animator_ = nullptr;
}

void PlayAnimationAction::VisitSettings(SettingVisitor& v) {
    v.Field("object", object);
    v.Field("state", state);
    v.Field("crossFade", crossFade);
    v.Field("waitForEnd", waitForEnd);
    v.Event("finishEvent", finishEvent);
}

void PlayAnimationAction::OnEnter() {
    // Drops the animator of an earlier entry, since object may now resolve to something else.
    animator_ = nullptr;
    SceneRef go = OrOwner(object, *this);
    if (go) {
        animator_ = go->GetComponent<engine::Animator>();
        // The object's own animator wins; children are searched only without one.
        if (!animator_) animator_ = go->GetComponentInChildren<engine::Animator>(true);
    }
    std::string name = state.Get();
    if (!animator_) {
        engine::Debug::LogWarning("PlayAnimation '" + name + "': no animator on " +
                                      (go ? go->name() : std::string("a missing object")),
                                  &machine());
        Done();
        return;
    }
    if (!animator_->HasState(name)) {
        engine::Debug::LogWarning(
            "PlayAnimation: " + animator_->ToString() + " has no state '" + name + "'", &machine());
        Done();
        return;
    }
    float fade = crossFade.Get();
    if (fade > 0)
        animator_->CrossFade(name, fade);
    else
        animator_->Play(name);
    if (!waitForEnd.Get()) Done();
}

void PlayAnimationAction::OnUpdate() {
    // The animator may have been destroyed while the action waited; ending here keeps the state
    // from waiting forever.
    if (!animator_) {
        Done();
        return;
    }
    auto info = animator_->GetCurrentAnimatorStateInfo(0);
    // Looks at layer 0 only. A normalizedTime of 1 is one full pass, and >= is needed because a
    // frame rarely lands on it exactly.
    if (!info.IsName(state.Get()) || info.normalizedTime >= 1.0f) Done();
}

void PlayAnimationAction::Done() {
    Finish();
    SendEvent(finishEvent);
}

// Each SetValueAction instantiation is a type of its own and needs its own name here. A new action
// class must be added to this list to be registered with the others.
void RegisterStockActions() {
    ActionTypes::Register<WaitAction>("Wait");
    ActionTypes::Register<SendEventAction>("SendEvent");
    ActionTypes::Register<SetValueAction<int>>("SetInt");
    ActionTypes::Register<SetValueAction<float>>("SetFloat");
    ActionTypes::Register<SetValueAction<bool>>("SetBool");
    ActionTypes::Register<SetValueAction<std::string>>("SetString");
    ActionTypes::Register<SetValueAction<engine::Vector3>>("SetVector3");
    ActionTypes::Register<SetValueAction<engine::Quaternion>>("SetQuaternion");
    ActionTypes::Register<SetValueAction<ObjectRef>>("SetObject");
    ActionTypes::Register<SetValueAction<SceneRef>>("SetSceneObject");
    ActionTypes::Register<IntSwitchAction>("IntSwitch");
    ActionTypes::Register<RotationLerpAction>("RotationLerp");
    ActionTypes::Register<LookAtAction>("LookAt");
    ActionTypes::Register<SmoothLookAtAction>("SmoothLookAt");
    ActionTypes::Register<SmoothLookAtDirectionAction>("SmoothLookAtDirection");
    ActionTypes::Register<MoveTowardsAction>("MoveTowards");
    ActionTypes::Register<PlayAnimationAction>("PlayAnimation");
}

}  // namespace fsm
