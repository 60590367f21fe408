#pragma once
// The program's own tweeners: visibility at the end of a run, plain waits, signals between
// tweeners and views, listener runs and the game speed.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Assets.h"
#include "widgets/Tween.h"

namespace qx {

// Sets its object's active flag when its run ends. It drives itself from the frame loop, so it
// also runs on an inactive object (the one it is meant to show).
class TweenVisiable : public widgets::Tweener {
  public:
    float from = 1;
    float to = 1;
    bool updateTable = false;
    bool value() const { return visible_; }
    void set_value(bool visible);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Update() override {}
    void OnUpdate(float, bool) override {}
    void OnFinishedRun() override;
    void OnDestroy() override;

  private:
    bool visible_ = true;
    uint64_t hook_ = 0;
};

// Waits its delay plus duration.
class TweenDelay : public widgets::Tweener {
  protected:
    void OnUpdate(float, bool) override {}
};

// Finishes when its signal is dispatched (each time), and at the end of its run; signal 0 is
// none, which only the run's end finishes. Signals are process-wide: any code may dispatch one,
// views register actions for them.
class TweenWaitForSignal : public widgets::Tweener {
  public:
    int32_t signal = 0;

    // One registration per key and signal; a second one with the same key is ignored.
    static void Regist(int32_t signal, const void* key, std::function<void()> action);
    static void UnRegist(int32_t signal, const void* key);
    // Runs the signal's actions in order; a one-shot dispatch drops them afterwards.
    static void Dispatch(int32_t signal, bool oneShot);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override { RegisterSelf(); }
    void OnReset() override { RegisterSelf(); }
    void OnDestroy() override;
    void OnUpdate(float, bool) override {}

  private:
    void RegisterSelf();
    int32_t registered_ = 0;
    bool isRegistered_ = false;
};

// Dispatches its signal when its run ends.
class TweenSendSignal : public widgets::Tweener {
  public:
    int32_t signal = 0;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void OnUpdate(float, bool) override {}
    void OnFinishedRun() override { TweenWaitForSignal::Dispatch(signal, false); }
};

// Runs its listener list when its run ends; one-shot listeners run once.
class TweenSendMessage : public widgets::Tweener {
  public:
    std::vector<widgets::EventDelegate> shots;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void OnUpdate(float, bool) override {}
    void OnFinishedRun() override { widgets::EventDelegate::Execute(shots); }
};

// A factor on the game's time scale as it was when the run began. At its end the scale goes back
// to that base, but only while the scale is still the one this tweener wrote: a freeze or a speed
// change by someone else during the run stays, and later steps apply their factor to it.
class TweenTimeScale : public widgets::ValueTweener<float> {
  public:
    TweenTimeScale() { from = to = 1; }
    // The factor last applied (0 before any).
    float value() const override { return mValue; }
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;

    float mValue = 0;
    float mCacheValue = 1;
    bool mCached = false;

  protected:
    void OnFinishedRun() override;

  private:
    void Cache();
    std::optional<float> written_;
};

// The volume of the object's audio source.
class TweenVolume : public widgets::ValueTweener<float> {
  public:
    TweenVolume() { from = to = 1; }
    float value() const override;
    void set_value(float v) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The alpha of the tint colour ("_TintColor") of the object's renderer material; the colour
// itself stays. The colour is read when the tweener is added, and every reset to the beginning
// puts it back.
class TweenMaterialAlpha : public widgets::Tweener {
  public:
    // Stores the range and goes back to the beginning.
    void SetAlphaData(float from, float to);

  protected:
    void Awake() override;
    void OnReset() override;
    void OnUpdate(float f, bool) override;

  private:
    engine::Ref<engine::Material> Material();
    float from_ = 1;
    float to_ = 1;
    std::optional<engine::Color> stored_;
};

}  // namespace qx
