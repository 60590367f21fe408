#pragma once

#include "engine/Behaviour.h"

namespace engine {

// A particle effect's play state, without particles: it plays for `duration` seconds of game
// time (x simulationSpeed), then stops unless it loops. The child systems follow Play, Stop,
// Pause and Clear unless told otherwise.
class ParticleSystem : public Behaviour {
  public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float simulationSpeed = 1;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Seconds into the current pass.
    float time() const { return time_; }
    int particleCount() const { return playing_ ? 1 : 0; }

    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    template <class F>
    void ForEach(bool withChildren, F f);
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
};

}  // namespace engine
