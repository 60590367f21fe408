/*
 * Plays clips, loaded through the audio service, on an AudioSource beside the component, and moves
 * the volume toward the master volume frame by frame. Play stores the request and asks for the
 * clip; the callback keeps the clip and calls PlayAudio, which prepares the source and starts it
 * if the type is switched on. Waking registers the client with the service and destruction
 * unregisters it, so that the service's switches and pauses can reach it.
 */
#include "app/QXAudioClient.h"

#include <algorithm>
#include <cmath>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

// Limits the missing-service warning to one until the next static reset.
bool missingServiceLogged = false;
StaticResetRegistration resetMissingService([] { missingServiceLogged = false; });

}  // namespace

std::string QXAudioTypeName(QXAudioType type) {
    switch (type) {
        case QXAudioType::None:
            return "None";
        case QXAudioType::Music:
            return "Music";
        case QXAudioType::Sound:
            return "Sound";
        case QXAudioType::Extra:
            return "Extra";
        case QXAudioType::ALL:
            return "ALL";
    }
    // A value outside the enum is named by its number.
    return std::to_string(static_cast<int32_t>(type));
}

std::shared_ptr<IAudioCtrl> AudioService() {
    auto service = QXServices::Instance().GetService<IAudioCtrl>();
    if (!service && !missingServiceLogged) {
        missingServiceLogged = true;
        XLogger::LogWarning("QXAudioClient: no audio service is registered, nothing plays");
    }
    return service;
}

void RegisterAudioComponentTypes() {
    engine::ComponentTypes::Register<QXAudioClient>("QXAudioClient");
    engine::ComponentTypes::Register<QXAudioClipAsset>("QXAudioClipAsset");
}

// ---- clip asset

std::shared_ptr<device::AudioClip> QXAudioClipAsset::Clip() {
    // The fields are read at the first call; changing them afterwards does not alter a clip
    // already made.
    if (!clip_) clip_ = device::AudioClip::Create(clipName, length);
    return clip_;
}

void QXAudioClipAsset::VisitFields(engine::FieldVisitor& visitor) {
    engine::Component::VisitFields(visitor);
    visitor.Field("clip", clipName);
    visitor.Field("length", length);
}

// ---- client

void QXAudioClient::VisitFields(engine::FieldVisitor& visitor) {
    QXBehaviour::VisitFields(visitor);
    visitor.Field("AudioType", AudioType);
}

void QXAudioClient::_OnAwake() {
    if (auto ctrl = AudioService()) ctrl->Regist(this);
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(), [this](float dt) { Fade(dt); }), this);
}

void QXAudioClient::_OnDestroy() {
    // QXServices is asked directly instead of through AudioService, so a teardown after the
    // service has gone logs no warning.
    if (auto ctrl = QXServices::Instance().GetService<IAudioCtrl>()) ctrl->Unregist(this);
}

engine::Ref<device::AudioSource> QXAudioClient::Source() {
    if (!mSource) {
        mSource = GetComponent<device::AudioSource>();
        if (!mSource) mSource = gameObject().AddComponent<device::AudioSource>();
    }
    return mSource;
}

bool QXAudioClient::IsEnable() {
    auto ctrl = AudioService();
    return ctrl && ctrl->GetState(AudioType);
}

float QXAudioClient::VolumeSetting() {
    auto ctrl = AudioService();
    return ctrl ? ctrl->GetVolume() : 0.0f;
}

bool QXAudioClient::IsPlaying() { return AudioId != 0 && mSource && mClip && mSource->isPlaying(); }

void QXAudioClient::Play(int32_t audioId, bool loop, bool smooth, QXAudioType type) {
    // These are set before the load is asked for, because the callback compares its id with
    // AudioId and PlayAudio reads the loop and smooth flags.
    AudioId = audioId;
    mLoop = loop;
    mSmooth = smooth;
    AudioType = type;
    auto ctrl = AudioService();
    if (!ctrl) return;
    // A clip that arrives after another one was asked for is dropped: the latest ask wins.
    ctrl->LoadAudioClip(
        audioId,
        IAudioCtrl::OnClip(Token(),
                           [this, audioId](std::shared_ptr<device::AudioClip> clip) {
                               if (audioId != AudioId) return;
                               mClip = std::move(clip);
                               PlayAudio();
                           }),
        this, engine::Ref<engine::Object>(this));
}

void QXAudioClient::Replay() { PlayAudio(); }

void QXAudioClient::PlayAudio() {
    auto source = Source();
    if (!source) return;
    source->clip = mClip;
    source->loop = mLoop;
    // A smooth start begins silent and leaves the rise to Fade.
    source->set_volume(mSmooth ? 0.0f : VolumeSetting());
    source->playOnAwake = false;
    // While the type is off or the volume is 0 the source is prepared but not started; a later
    // Replay can start it.
    if (IsEnable() && VolumeSetting() > 0) {
        source->set_enabled(true);
        source->Play();
    }
}

void QXAudioClient::Stop() {
    if (!mSource || !mClip) return;
    mSource->Stop();
    mSource->set_enabled(false);
}

void QXAudioClient::Pause(bool pause) {
    if (!mSource || !mClip) return;
    if (pause) {
        mSource->Pause();
    } else if (IsEnable() && VolumeSetting() > 0) {
        mSource->UnPause();
    }
}

void QXAudioClient::Fade(float deltaTime) {
    if (!IsEnable() || !mSource) return;
    const float target = VolumeSetting();
    const float volume = mSource->volume();
    if (volume == target) return;
    // Each step closes the share deltaTime of the remaining gap: from 0 toward 1 with 0.1 it gives
    // 0.1, then 0.19. Clamping the share to 1 keeps a long frame from overshooting the target.
    float next = volume + std::min(std::max(deltaTime, 0.0f), 1.0f) * (target - volume);
    // The steps shrink with the gap, so without this snap the volume would creep toward the target
    // instead of settling on it.
    if (std::fabs(next - target) < FadeSnap) next = target;
    mSource->set_volume(next);
}

}  // namespace qx
