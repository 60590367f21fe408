/*
 * Advances an emitter once a frame: Update scales the frame's time, lets Simulate age, move, cull
 * and emit particles, then moves the clock that wraps or ends the pass. Play, Stop and Pause
 * change only the flags and the clock, so live particles outlast a Stop and age out. Clear empties
 * the list but leaves the flags alone, so a playing system goes on emitting.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (auto& p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (p) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // A paused system resumes where it was, a stopped one starts at 0, and one already playing
        // keeps its clock.
        if (!p.playing_) p.time_ = p.paused_ ? p.time_ : 0;
        p.playing_ = true;
        p.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // A stopped system stays stopped, so a later Play starts it from 0.
        if (!p.playing_) return;
        p.playing_ = false;
        p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.time_ = 0;
        p.emitCarry_ = 0;
        p.particles_.clear();
    });
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    const int n = std::min(size, static_cast<int>(particles_.size()));
    if (n <= 0 || !out) return 0;
    std::copy_n(particles_.begin(), n, out);
    return n;
}

void ParticleSystem::SetParticles(const Particle* in, int size) {
    const int n = std::clamp(size, 0, std::max(maxParticles, 0));
    // A null input gives an empty range, which removes all live particles.
    particles_.assign(in, in + (in ? n : 0));
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = Vector3(0, startSpeed, 0);
        p.startColor = startColor;
        p.startSize = startSize;
        p.startLifetime = p.remainingLifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.position = p.position + p.velocity * dt;
    }
    // The dead go before Emit, which makes room under maxParticles in the same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!playing_ || rateOverTime <= 0) return;
    // The fraction carries over between frames: at 10 a second and a dt of 0.016 each frame adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12. Particles refused by the cap
    // are not made up later.
    emitCarry_ += rateOverTime * dt;
    const int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        playing_ = true;
        time_ = 0;
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime() * simulationSpeed;
    if (!paused_) Simulate(dt);
    if (!playing_) return;
    time_ += dt;
    if (time_ >= duration) {
        // Wrapping keeps the overshoot: 5.2 of 5 seconds becomes 0.2. Without the check for a
        // positive duration, the subtraction would never end at 0.
        if (loop && duration > 0) {
            while (time_ >= duration) time_ -= duration;
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("duration", duration);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("simulationSpeed", simulationSpeed);
    v.Field("maxParticles", maxParticles);
    v.Field("rateOverTime", rateOverTime);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startColor", startColor);
}

}  // namespace engine
