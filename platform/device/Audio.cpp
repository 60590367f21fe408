/*
 * Keeps the playback state of an audio source as a clock: Play starts it, Update advances it and
 * the fade by unscaled time, and Stop, or disabling the component, rewinds it. Nothing in these
 * methods outputs sound.
 */
#include "device/Audio.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Time.h"

namespace device {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

void AudioSource::set_volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    // Setting the volume cancels a running fade, which would otherwise overwrite it in the next
    // Update.
    fadeLeft_ = 0;
}

void AudioSource::FadeTo(float target, float seconds) {
    target = std::clamp(target, 0.0f, 1.0f);
    if (seconds <= 0) {
        set_volume(target);
        return;
    }
    // Starts from the current volume, so a new fade in the middle of another does not jump.
    fadeFrom_ = volume_;
    fadeTo_ = target;
    fadeLength_ = seconds;
    fadeLeft_ = seconds;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        engine::Debug::LogWarning("Can not play a disabled audio source", this);
        return;
    }
    if (!clip) {
        engine::Debug::LogWarning("The audio source has no clip to play", this);
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::OnEnable() {
    // Runs at every enabling, not just the first. The clip check avoids the warning in Play.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (fadeLeft_ > 0) {
        fadeLeft_ -= dt;
        // Fading from 1 to 0 over 2 seconds, after 0.5 seconds 1.5 are left and the volume is
        // 0.75. This happens before the isPlaying check, so a silent source fades too.
        volume_ =
            fadeLeft_ <= 0 ? fadeTo_ : fadeTo_ + (fadeFrom_ - fadeTo_) * (fadeLeft_ / fadeLength_);
        if (fadeLeft_ < 0) fadeLeft_ = 0;
    }
    if (!isPlaying()) return;
    time_ += dt;
    const float length = clip ? clip->length() : 0;
    // Without a positive length the clip never ends, which also keeps the wrapping loop finite. A
    // looping clip of 2 seconds at 5.3 wraps to 1.3.
    if (length > 0 && time_ >= length) {
        if (loop) {
            while (time_ >= length) time_ -= length;
        } else {
            Stop();
        }
    }
}

void AudioSource::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("loop", loop);
    v.Field("mute", mute);
    v.Field("playOnAwake", playOnAwake);
    // Goes through a local so that a value read from outside is clamped before it is stored.
    float vol = volume_;
    v.Field("volume", vol);
    volume_ = std::clamp(vol, 0.0f, 1.0f);
}

void RegisterComponentTypes() { engine::ComponentTypes::Register<AudioSource>("AudioSource"); }

}  // namespace device
