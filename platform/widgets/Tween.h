#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "widgets/EventDelegate.h"

namespace widgets {

// A curve of keys with Hermite segments; the default one maps [0, 1] onto itself.
class TweenCurve {
  public:
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    TweenCurve();
    explicit TweenCurve(std::vector<Key> keys) : keys(std::move(keys)) {}
    std::vector<Key> keys;
    // Outside the first and last key the curve holds their values; no keys give the input back.
    float Evaluate(float t) const;
    void VisitFields(engine::FieldVisitor& v, std::string_view name);
};

enum class TweenStyle { Once, Loop, PingPong };
enum class TweenMethod { Linear, EaseIn, EaseOut, EaseInOut };
enum class TweenDirection { Reverse = -1, Toggle = 0, Forward = 1 };

// A value animated over time by a behaviour: it plays while enabled, waits its delay, runs its
// duration along the method and curve, and in Once style runs its finish listeners and disables
// itself at the end. Loop and PingPong never finish.
class Tweener : public engine::Behaviour {
  public:
    TweenMethod method = TweenMethod::Linear;
    TweenStyle style = TweenStyle::Once;
    TweenCurve animationCurve;
    float delay = 0;
    float duration = 1;
    bool ignoreTimeScale = true;
    std::vector<EventDelegate> onFinished;

    float tweenFactor() const { return factor_; }
    TweenDirection direction() const {
        return forward_ ? TweenDirection::Forward : TweenDirection::Reverse;
    }

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Enables the tweener and sets its direction; the delay counts from here.
    void Play(bool forward);
    // Back to the start of the current direction; the start value is applied at once.
    void ResetToBeginning();
    // Applies the value at `factor` (0 start, 1 end).
    void Sample(float factor, bool isFinished);

    // Listener-list edits that a running finish respects: listeners set while the finish
    // listeners run replace the list instead of being merged into it.
    void SetOnFinished(EventDelegate d);
    void AddOnFinished(EventDelegate d);
    void RemoveAllOnFinished();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    // The tweened value at an eased factor.
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    // The tweener reached the end of a Once run, before its finish listeners run.
    virtual void OnFinishedRun() {}
    // After ResetToBeginning.
    virtual void OnReset() {}
    void Update() override { Tick(); }
    // One frame of the run: the behaviour's own Update, or a frame hook for tweeners that run on
    // inactive objects.
    void Tick();
    // Runs the finish listeners without ending the run.
    void NotifyFinished();

  private:
    float Eased(float factor) const;

    float factor_ = 0;
    float delayLeft_ = 0;
    bool forward_ = true;
    uint64_t listenersGen_ = 0;
};

// A tweener of one value of type T between `from` and `to`; `value` reads and writes the
// animated property of the object.
template <class T>
class ValueTweener : public Tweener {
  public:
    T from{};
    T to{};
    virtual T value() const = 0;
    virtual void set_value(T v) = 0;

  protected:
    void OnUpdate(float f, bool) override { set_value(Lerp(from, to, f)); }
    static T Lerp(T a, T b, float f);
};

template <>
inline float ValueTweener<float>::Lerp(float a, float b, float f) {
    return a + (b - a) * f;
}
template <>
inline engine::Vector2 ValueTweener<engine::Vector2>::Lerp(engine::Vector2 a, engine::Vector2 b,
                                                           float f) {
    return a + (b - a) * f;
}
template <>
inline engine::Vector3 ValueTweener<engine::Vector3>::Lerp(engine::Vector3 a, engine::Vector3 b,
                                                           float f) {
    return a + (b - a) * f;
}
template <>
inline engine::Color ValueTweener<engine::Color>::Lerp(engine::Color a, engine::Color b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
            a.a + (b.a - a.a) * f};
}
template <>
inline int ValueTweener<int>::Lerp(int a, int b, float f) {
    return static_cast<int>(std::lround(static_cast<float>(a) + static_cast<float>(b - a) * f));
}

}  // namespace widgets
