#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Particle.h"

namespace engine {

// A particle effect's play state: it plays for `duration` seconds of game time
// (x simulationSpeed), then stops unless it loops. The child systems follow Play, Stop, Pause and
// Clear unless told otherwise. While playing it emits `rateOverTime` particles a second (at most
// maxParticles alive) at its object's world position, moving along +y at startSpeed; particles
// age and move while the system is not paused, and die at the end of their lifetime.
class ParticleSystem : public Behaviour {
  public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float simulationSpeed = 1;
    int maxParticles = 1000;
    float rateOverTime = 10;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = {1, 1, 1, 1};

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
    int aliveParticleCount() const { return static_cast<int>(particles_.size()); }
    // Copies up to `size` live particles into out; returns how many.
    int GetParticles(Particle* out, int size) const;
    // Replaces the live particles with the first `size` of in (at most maxParticles).
    void SetParticles(const Particle* in, int size);
    // Emits at once, also when stopped.
    void Emit(int count);

    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Simulate(float dt);
    template <class F>
    void ForEach(bool withChildren, F f);
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
