#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"

namespace device {

// A loaded sound: its name and length, no samples (there is no sound device).
class AudioClip {
  public:
    // A length of 0 or less means "not known": such a clip plays until it is stopped.
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds = 0);
    const std::string& name() const { return name_; }
    float length() const { return length_; }

    AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

  private:
    std::string name_;
    float length_ = 0;
};

// The engine's audio source: the play state of one clip on a scene object, with the position
// advancing on the unscaled clock (sound is not slowed by the time scale) in the frame loop.
// A non-looping clip of known length stops at its end; a looping one wraps. Disabling the source
// (or its object) stops it; enabling it plays the clip again when playOnAwake is set.
class AudioSource : public engine::Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    // Clamped to 0..1; stops a fade.
    void set_volume(float v);
    // Linear fade from the current volume to `target` (clamped) over `seconds` of unscaled
    // time, a step each frame; 0 seconds sets it at once.
    void FadeTo(float target, float seconds);
    bool isFading() const { return fadeLeft_ > 0; }

    // From the start of the clip. Refused (console warning) on a disabled source or without a
    // clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    // Playing, not muted and above volume 0: what a listener would hear.
    bool isAudible() const { return isPlaying() && !mute && volume_ > 0; }

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float fadeFrom_ = 0, fadeTo_ = 0, fadeLength_ = 0, fadeLeft_ = 0;
};

// Makes the module's components known to templates by name ("AudioSource").
void RegisterComponentTypes();

}  // namespace device
