#pragma once
// A behaviour that plays one clip at a time on its scene object's audio source, with an
// optional fade-in and a per-frame fade toward the master volume.
#include <cstdint>
#include <memory>
#include <string>

#include "app/IAudioCtrl.h"
#include "device/Audio.h"
#include "engine/Component.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

// What an audio resource (type Audio) loads as: the clip's name and length. The engine keeps no
// samples, so this is all a clip is.
class QXAudioClipAsset : public engine::Component {
  public:
    std::string clipName;
    float length = 0;  // seconds; 0 or less: unknown, plays until stopped

    // Made on first use from the fields and kept.
    std::shared_ptr<device::AudioClip> Clip();
    void VisitFields(engine::FieldVisitor& visitor) override;

  private:
    std::shared_ptr<device::AudioClip> clip_;
};

class QXAudioClient : public QXBehaviour {
  public:
    static constexpr float FadeSnap = 0.001f;

    QXAudioType AudioType = QXAudioType::Music;
    int32_t AudioId = 0;

    engine::Ref<device::AudioSource> Source();
    bool IsEnable();
    float VolumeSetting();
    bool IsPlaying();
    void Play(int32_t audioId, bool loop, bool smooth, QXAudioType type);
    void Replay();
    void PlayAudio();
    void Stop();
    void Pause(bool pause);
    void SetVolume(float volume) { mVolume = volume; }

    const std::shared_ptr<device::AudioClip>& Clip() const { return mClip; }

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void Fade(float deltaTime);

    engine::Ref<device::AudioSource> mSource;
    float mVolume = 0;
    std::shared_ptr<device::AudioClip> mClip;
    bool mLoop = false;
    bool mSmooth = false;
};

// The audio service registered with QXServices, or null (logged once).
std::shared_ptr<IAudioCtrl> AudioService();

// Makes "QXAudioClient" and "QXAudioClipAsset" known to templates by name.
void RegisterAudioComponentTypes();

}  // namespace qx
