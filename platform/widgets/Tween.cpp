/*
 * Moves a factor between 0 and 1 frame by frame and hands its eased form to the subclass, which
 * applies the value. Tick uses up the delay, steps the factor by elapsed time over duration, and
 * then ends, wraps or turns it by style. Sample clamps the factor and sends it through the easing
 * method and the key curve to OnUpdate. A Once run ends by applying its last value, disabling
 * itself and only then calling its finish hook and listeners.
 */
#include "widgets/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Time.h"

namespace widgets {

TweenCurve::TweenCurve() : keys{{0, 0, 0, 1}, {1, 1, 1, 0}} {}

float TweenCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float u = (t - a.time) / dt;
    float u2 = u * u, u3 = u2 * u;
    // Tangents are slopes in value per unit of time, so they are multiplied by dt to fit the
    // segment's own 0 to 1 range.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * a.outTangent +
           (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * dt * b.inTangent;
}

void TweenCurve::VisitFields(engine::FieldVisitor& v, std::string_view name) {
    v.StructList(name, keys, [](engine::FieldVisitor& e, Key& k) {
        e.Field("time", k.time);
        e.Field("value", k.value);
        e.Field("inTangent", k.inTangent);
        e.Field("outTangent", k.outTangent);
    });
}

// The factor stays where it is, so a change of direction midway carries on from the current value.
void Tweener::Play(bool forward) {
    forward_ = forward;
    delayLeft_ = delay;
    set_enabled(true);
}

// Reverse starts at factor 1. This doesn't enable the tweener, so a stopped one shows its start
// value and waits for Play.
void Tweener::ResetToBeginning() {
    factor_ = forward_ ? 0.f : 1.f;
    delayLeft_ = delay;
    Sample(factor_, false);
    OnReset();
}

// Leaves factor_ alone, so the next Tick goes on from the run's own position. The clamp comes
// before the easing, and a curve may still return values outside 0 to 1.
void Tweener::Sample(float factor, bool isFinished) {
    OnUpdate(Eased(std::clamp(factor, 0.f, 1.f)), isFinished);
}

// The method bends the factor first and the curve then maps the result. At 0.5 EaseIn gives about
// 0.29, EaseOut about 0.71 and EaseInOut 0.5.
float Tweener::Eased(float f) const {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (method) {
        case TweenMethod::Linear:
            break;
        case TweenMethod::EaseIn:
            f = 1 - std::sin(0.5f * pi * (1 - f));
            break;
        case TweenMethod::EaseOut:
            f = std::sin(0.5f * pi * f);
            break;
        case TweenMethod::EaseInOut:
            f = f - std::sin(2 * pi * f) / (2 * pi);
            break;
    }
    return animationCurve.Evaluate(f);
}

void Tweener::Tick() {
    float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time left over from the delay counts towards the run: with 0.03 s of delay left and a
        // 0.05 s frame, the run advances by 0.02 s.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // A duration of zero or less covers the whole range in one step.
    float step = duration > 0 ? dt / duration : 1.f;
    factor_ += forward_ ? step : -step;
    switch (style) {
        case TweenStyle::Once:
            if (forward_ ? factor_ >= 1 : factor_ <= 0) {
                factor_ = forward_ ? 1.f : 0.f;
                Sample(factor_, true);
                // Disabled before the listeners run, so a listener that plays the tweener again
                // keeps it on.
                set_enabled(false);
                OnFinishedRun();
                NotifyFinished();
                // Returning here keeps the sample at the end of Tick from running over whatever a
                // listener has just started or reset.
                return;
            }
            break;
        case TweenStyle::Loop:
            // Wrapping keeps the overshoot: 1.25 becomes 0.25, and -0.25 becomes 0.75 in reverse.
            if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
            break;
        case TweenStyle::PingPong:
            if (factor_ > 1) {
                // The overshoot is reflected at the end: 1.25 becomes 0.75, now heading back.
                // Below 0, -0.25 becomes 0.25.
                factor_ = 1 - (factor_ - std::floor(factor_));
                forward_ = !forward_;
            } else if (factor_ < 0) {
                factor_ = -factor_;
                factor_ -= std::floor(factor_);
                forward_ = !forward_;
            }
            break;
    }
    Sample(factor_, false);
}

void Tweener::NotifyFinished() {
    uint64_t gen = ++listenersGen_;
    // The list is moved out so that listeners can edit onFinished without disturbing this loop.
    // What they add gathers in the emptied list and is merged behind the kept listeners below.
    std::vector<EventDelegate> running = std::move(onFinished);
    onFinished.clear();
    for (const auto& d : running) {
        try {
            d.Execute();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    if (listenersGen_ != gen) return;  // a listener set a new list: it stands as set
    std::vector<EventDelegate> kept;
    for (auto& d : running) {
        // One-shot listeners are dropped after their call, even if it threw.
        if (!d.oneShot) kept.push_back(std::move(d));
    }
    for (auto& d : onFinished) kept.push_back(std::move(d));
    onFinished = std::move(kept);
}

void Tweener::SetOnFinished(EventDelegate d) {
    ++listenersGen_;
    onFinished.clear();
    onFinished.push_back(std::move(d));
}

void Tweener::AddOnFinished(EventDelegate d) { onFinished.push_back(std::move(d)); }

void Tweener::RemoveAllOnFinished() {
    ++listenersGen_;
    onFinished.clear();
}

// The run's own state (factor, remaining delay and direction) isn't visited, only the settings and
// listeners.
void Tweener::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("method", method);
    v.Field("style", style);
    animationCurve.VisitFields(v, "animationCurve");
    v.Field("delay", delay);
    v.Field("duration", duration);
    v.Field("ignoreTimeScale", ignoreTimeScale);
    EventDelegate::VisitList(v, "onFinished", onFinished);
}

}  // namespace widgets
