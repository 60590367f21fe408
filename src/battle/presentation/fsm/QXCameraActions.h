#pragma once
// The game's own machine actions on the battle camera and the game speed: a camera shake, a
// stepped change of the camera's orthographic size, and a game speed changed for a while.
#include <optional>

#include "engine/Math.h"
#include "fsm/Action.h"
#include "fsm/Setting.h"
#include "rx/Disposable.h"

namespace qx::battle::presentation::machines {

// Shakes the battle camera by up to shakeOffset per axis for durtion seconds, then sends
// onFinish (also without a camera controller). Never finishes by itself.
class QXCameraShake : public ::fsm::Action {
  public:
    ::fsm::Setting<engine::Vector3> shakeOffset{engine::Vector3::zero()};
    ::fsm::Setting<float> durtion{0.0f};
    ::fsm::EventName onFinish;

    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;
};

// Steps the battle camera's orthographic size by speed a frame to range with the controller's
// own animation switched off; sends onFinish on arrival and switches the controller back on
// waitTime game seconds later. Never finishes by itself.
class QXCameraSize : public ::fsm::Action {
  public:
    ::fsm::Setting<float> speed{0.0f};
    ::fsm::Setting<float> range{0.0f};
    ::fsm::Setting<float> waitTime{0.0f};
    ::fsm::EventName onFinish;

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    bool Changing() const { return _bStartup; }

  private:
    void End();
    std::optional<float> _cSize;
    bool _bStartup = false;
    bool _isReverse = false;
};

// Sets the game speed to the player's playback factor × (1 + _scaleFactor) for _duration real
// seconds, then back to the factor. The way back runs on unscaled time, so a slowed or frozen
// clock cannot hold it off, and runs at once when the action goes away with its machine first.
class QXTimeScale : public ::fsm::Action {
  public:
    ::fsm::Setting<float> _scaleFactor{0.0f};
    ::fsm::Setting<float> _duration{0.0f};
    ::fsm::EventName onFinish;

    ~QXTimeScale() override;
    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    bool RestorePending() const { return restore_ != nullptr; }

  private:
    void Restore();
    float factor_ = 1;
    rx::DisposablePtr restore_;
};

}  // namespace qx::battle::presentation::machines
