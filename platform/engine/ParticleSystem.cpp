#include "engine/ParticleSystem.h"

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
        if (!p.playing_) return;
        p.playing_ = false;
        p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.time_ = 0; });
}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        playing_ = true;
        time_ = 0;
    }
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime() * simulationSpeed;
    if (time_ >= duration) {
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
}

}  // namespace engine
