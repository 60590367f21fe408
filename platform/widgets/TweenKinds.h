#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Tween.h"

namespace widgets {

// Tweeners of the common properties. Each reads and writes its object's property through
// `value`; a missing widget, panel, sprite or camera reads as a default and ignores writes.

class TweenPosition : public ValueTweener<engine::Vector3> {
  public:
    bool worldSpace = false;
    engine::Vector3 value() const override;
    void set_value(engine::Vector3 v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class TweenScale : public ValueTweener<engine::Vector3> {
  public:
    TweenScale() { from = to = engine::Vector3::one(); }
    // The nearest table among the parents lays out again after each new scale; with no such
    // table the flag switches itself off.
    bool updateTable = false;
    engine::Vector3 value() const override;
    void set_value(engine::Vector3 v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// Euler angles in degrees, interpolated per axis.
class TweenRotation : public ValueTweener<engine::Vector3> {
  public:
    engine::Vector3 value() const override;
    void set_value(engine::Vector3 v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The alpha of the object's widget, else of its panel.
class TweenAlpha : public ValueTweener<float> {
  public:
    TweenAlpha() { from = to = 1; }
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class TweenColor : public ValueTweener<engine::Color> {
  public:
    TweenColor() { from = to = engine::Color::white(); }
    engine::Color value() const override;
    void set_value(engine::Color v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class TweenWidth : public ValueTweener<int> {
  public:
    TweenWidth() { from = to = 100; }
    // As for TweenScale: the nearest table among the parents lays out again after each change.
    bool updateTable = false;
    int value() const override;
    void set_value(int v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class TweenHeight : public ValueTweener<int> {
  public:
    TweenHeight() { from = to = 100; }
    // As for TweenScale: the nearest table among the parents lays out again after each change.
    bool updateTable = false;
    int value() const override;
    void set_value(int v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// A sprite's fill amount.
class TweenFill : public ValueTweener<float> {
  public:
    TweenFill() { from = to = 1; }
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The value of a progress bar or slider.
class TweenSlider : public ValueTweener<float> {
  public:
    TweenSlider() { from = to = 1; }
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The orthographic size of the object's camera.
class TweenOrthoSize : public ValueTweener<float> {
  public:
    TweenOrthoSize() { from = to = 1; }
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The size of a panel's clip region; its centre stays.
class TweenClipSize : public ValueTweener<engine::Vector2> {
  public:
    TweenClipSize() { from = to = {100, 100}; }
    engine::Vector2 value() const override;
    void set_value(engine::Vector2 v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// Plays the object's tweener of kind T (added on first need) from `from` to `to` over `seconds`,
// from its beginning; returns it (empty where the object takes no component).
template <class T, class Value>
engine::Ref<T> PlayTweenFromTo(engine::GameObject& o, Value from, Value to, float seconds) {
    auto tween = o.GetOrAddComponent<T>();
    if (!tween) return tween;
    tween->from = from;
    tween->to = to;
    tween->duration = seconds;
    tween->ResetToBeginning();
    tween->PlayForward();
    return tween;
}

// Makes the tweeners known to templates by their names.
void RegisterTweenComponents();

}  // namespace widgets
