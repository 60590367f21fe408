#include "battle/presentation/fsm/QXCameraActions.h"

#include <algorithm>
#include <cmath>

#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle::presentation::machines {

using field::QXFCameraAnimationController;

namespace {

// Seconds a timer waits: NaN or negative waits nothing.
float Delay(float seconds) { return seconds > 0 ? seconds : 0.0f; }

// A frozen game keeps its clock at 0 until it is unfrozen, whoever asks for a speed meanwhile.
void SetGameSpeed(float scale) {
    if (OrvStudioTimeScale::Frozen()) return;
    engine::Time::set_timeScale(scale);
}

}  // namespace

// ---- shake

void QXCameraShake::Reset() {
    shakeOffset = engine::Vector3::zero();
    durtion = 0.0f;
    onFinish = {};
}

void QXCameraShake::OnEnter() {
    if (auto* camera = QXFCameraAnimationController::Instance()) {
        camera->shakeOffset = shakeOffset.Get();
        camera->DoShake(durtion.Get());
    }
    SendEvent(onFinish);
}

void QXCameraShake::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("shakeOffset", shakeOffset);
    v.Field("durtion", durtion);
    v.Event("onFinish", onFinish);
}

// ---- size

void QXCameraSize::Reset() {
    _cSize.reset();
    _bStartup = false;
    _isReverse = false;
}

void QXCameraSize::OnEnter() {
    auto* camera = QXFCameraAnimationController::Instance();
    if (camera == nullptr) return;
    camera->set_enabled(false);
    if (!camera->mainCam || !camera->mainCam->orthographic) return;
    _cSize = camera->mainCam->orthographicSize;
    _bStartup = true;
    _isReverse = range.Get() < *_cSize;
}

void QXCameraSize::OnUpdate() {
    if (!_bStartup) return;
    auto* camera = QXFCameraAnimationController::Instance();
    if (camera == nullptr || !camera->mainCam) {
        _bStartup = false;
        return;
    }
    const float goal = range.Get();
    const float step = speed.Get();
    // A step that is not above 0, or a goal or step that is not finite, would never arrive.
    if (!std::isfinite(goal) || !std::isfinite(step) || !(step > 0)) return End();
    float& size = camera->mainCam->orthographicSize;
    if (_isReverse) {
        size -= step;
        if (size <= goal) End();
    } else {
        size += step;
        if (size >= goal) End();
    }
}

void QXCameraSize::End() {
    auto* camera = QXFCameraAnimationController::Instance();
    const float goal = range.Get();
    if (camera != nullptr && camera->mainCam && std::isfinite(goal))
        camera->mainCam->orthographicSize = goal;
    _bStartup = false;
    if (camera != nullptr) {
        // Bound to the controller: gone with the battle scene, it is not switched on again.
        QXTickHelper::Waitfor([camera] { camera->set_enabled(true); }, Delay(waitTime.Get()),
                              camera);
    }
    SendEvent(onFinish);
}

void QXCameraSize::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("speed", speed);
    v.Field("range", range);
    v.Field("waitTime", waitTime);
    v.Event("onFinish", onFinish);
}

// ---- time scale

QXTimeScale::~QXTimeScale() {
    // The machine (with its fight) is gone before the way back: never leave the game slowed.
    if (restore_) Restore();
}

void QXTimeScale::Reset() {
    ::fsm::Action::Reset();
    _scaleFactor = 0.0f;
    _duration = 0.0f;
    onFinish = {};
}

void QXTimeScale::OnEnter() {
    ::fsm::Action::OnEnter();
    if (restore_) restore_->Dispose();
    restore_ = nullptr;
    factor_ = battle::QXFightLoader::Instance().GetFactor();
    const float wanted = factor_ + factor_ * _scaleFactor.Get();
    // The engine refuses negative speeds: at -1 and below the game stands still; NaN keeps the
    // factor.
    const float speed = std::isnan(wanted) ? factor_ : std::max(wanted, 0.0f);
    SetGameSpeed(speed);
    // The authored duration is game time; a game standing still has none, so only then the way
    // back counts real time.
    const bool standstill = !(speed > 0);
    restore_ =
        QXTickHelper::Waitfor([this] { Restore(); }, Delay(_duration.Get()), nullptr, standstill);
    SendEvent(onFinish);
}

void QXTimeScale::Restore() {
    if (restore_) restore_->Dispose();
    restore_ = nullptr;
    SetGameSpeed(factor_);
}

void QXTimeScale::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("_scaleFactor", _scaleFactor);
    v.Field("_duration", _duration);
    v.Event("onFinish", onFinish);
}

}  // namespace qx::battle::presentation::machines
