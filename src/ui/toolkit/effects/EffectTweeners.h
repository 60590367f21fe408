#pragma once
// Tweeners of looks: a widget material's grey amount, a typewriter label, a texture's scrolling
// UV rectangle; and two small behaviours beside them, a loop over positions and a slider's
// value label.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace qx {

// Adds the tweener kind to the object (or reuses the one there) and runs it from its current
// value to `target`; a duration of 0 or less shows the end at once and switches it off.
template <class Tw, class V>
engine::Ref<Tw> BeginTween(engine::GameObject& go, float duration, float delay, V target) {
    auto t = go.GetComponent<Tw>();
    if (!t) t = go.AddComponent<Tw>();
    t->from = t->value();
    t->to = target;
    t->duration = duration;
    t->delay = delay;
    t->PlayForward();
    t->ResetToBeginning();
    if (duration <= 0) {
        t->Sample(1, true);
        t->set_enabled(false);
    }
    return t;
}

// The grey amount of the material the object's widget draws with. Widgets that share the
// material turn grey together.
class TweenGray : public widgets::ValueTweener<float> {
  public:
    TweenGray() { from = to = 1; }
    std::string PropertyName = "_GrayValue";
    // 0 without a material.
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;

    static engine::Ref<TweenGray> Begin(engine::GameObject& go, float duration, float delay,
                                        float target) {
        return BeginTween<TweenGray>(go, duration, delay, target);
    }

  private:
    void Cache() const;
    mutable bool mCached = false;
    mutable engine::Ref<widgets::Widget> mWidget;
    mutable engine::Ref<engine::Material> mMat;
};

// Types `text` into the object's label: a value v shows its first length × v characters.
class TweenLabel : public widgets::ValueTweener<float> {
  public:
    TweenLabel() { from = to = 1; }
    std::string text;
    // The shown share of `text`.
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;

    static engine::Ref<TweenLabel> Begin(engine::GameObject& go, float duration, float target) {
        return BeginTween<TweenLabel>(go, duration, 0.f, target);
    }

  protected:
    void Start() override { Cache(); }

  private:
    void Cache() const;
    mutable bool mCached = false;
    mutable engine::Ref<widgets::Label> mLabel;
    float mValue = 0;
};

// Scrolls the UV rectangle of the object's texture widget; its size stays.
class TweenUVScroll : public widgets::ValueTweener<engine::Vector2> {
  public:
    TweenUVScroll() { to = engine::Vector2(1, 1); }
    // The rectangle's corner; without a texture widget the last one read.
    engine::Vector2 value() const override;
    void set_value(engine::Vector2 v) override;
    void VisitFields(engine::FieldVisitor& v) override;

    static engine::Ref<TweenUVScroll> Begin(engine::GameObject& go, float duration, float delay,
                                            engine::Vector2 target) {
        return BeginTween<TweenUVScroll>(go, duration, delay, target);
    }

  private:
    void Cache() const;
    mutable bool mCached = false;
    mutable engine::Ref<widgets::Texture> mWidget;
    mutable engine::Vector2 v_;
};

// Moves its object round a closed list of positions, one leg per `duration`.
class TweenLoop : public engine::Behaviour {
  public:
    std::vector<engine::Vector3> positions;
    float duration = 0.5f;
    int32_t index = 0;

    void OnNext();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override { OnNext(); }
};

// Prints its slider's value in per cent of one, with `format` or as a plain number.
class UISliderLabel : public engine::Behaviour {
  public:
    engine::Ref<widgets::ProgressBar> slider;
    engine::Ref<widgets::Label> label;
    // "F2", "N1", "0.00" style, or empty for the shortest text of the number.
    std::string format;
    bool isPecent = false;

    void OnChangeSliderValue();
    void VisitFields(engine::FieldVisitor& v) override;

    // The value formatted as a label shows it.
    static std::string FormatValue(float value, const std::string& format);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    int listener_ = -1;
    engine::Ref<widgets::ProgressBar> listened_;
};

// Makes the look tweeners and behaviours known to templates by name. Safe to call again.
void RegisterEffectTweeners();

}  // namespace qx
