/*
 * Drives small scene behaviours: a camera zoom run as a routine, a delayed random sound, a
 * per-frame spin, and particle sizes fitted to the screen's shape. They work independently of one
 * another. Timings pass through SafeTime, so bad authored values turn into 0. For particle
 * scaling, CacheParticleScale has to run before ResetParticleScale, which touches only systems
 * whose size was cached.
 */
#include "battle/presentation/effects/SceneEffectBehaviours.h"

#include <algorithm>

#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"

namespace qx::battle::presentation::effects {

void Camera_demo::Start() {
    // This changes the speed of the whole game, not just this camera; NaN, infinity or a negative
    // value becomes 0.
    engine::Time::set_timeScale(SafeTime(timescale));
    cam = gameObject().GetComponent<engine::Camera>();
    StartRoutine(Zoom());
}

engine::Routine Camera_demo::Zoom() {
    if (const float wait = SafeTime(waitTime); wait > 0) co_await engine::WaitForSeconds(wait);
    // A speed that does not shrink the size would never reach it.
    while (cam && sizeScaleSpeed > 0 && cam->orthographicSize >= sizes) {
        cam->orthographicSize -= sizeScaleSpeed * engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The last step usually lands a little below the goal, so the size is set exactly. A speed of
    // 0 or less skips the loop and jumps here.
    if (cam) cam->orthographicSize = sizes;
}

void Camera_demo::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("sizes", sizes);
    v.Field("timescale", timescale);
    v.Field("sizeScaleSpeed", sizeScaleSpeed);
    v.Field("waitTime", waitTime);
    v.Field("cam", cam);
}

void SoundManager::_OnEable() { PlaySound(sounds, waitTime); }

void SoundManager::PlaySound(const std::vector<int32_t>& sound, float wait) {
    // An empty list has no valid index to draw.
    if (sound.empty()) return;
    const int32_t id =
        sound[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sound.size())))];
    // The callback runs later, so it holds a checked reference instead of a bare this and plays
    // nothing once the object is gone.
    engine::Ref<SoundManager> self(this);
    QXTickHelper::Waitfor(
        [self, id] {
            if (self) PlaySoundAt(id, self->transform());
        },
        SafeTime(wait), this);
}

void SoundManager::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("sounds", sounds);
    v.Field("waitTime", waitTime);
}

void Arrows::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("target", target);
    v.Field("numbers", numbers);
}

void tazo_rotate::Update() {
    const float dt = engine::Time::deltaTime();
    auto& t = transform();
    // Multiplying on the right turns about the object's own axes; on the left it would use the
    // parent's. A rate of 90 at a frame of 0.02 seconds turns 1.8 degrees.
    t.set_localRotation(t.localRotation() *
                        engine::Quaternion::Euler(rotate_x * dt, rotate_y * dt, rotate_z * dt));
}

void tazo_rotate::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("rotate_x", rotate_x);
    v.Field("rotate_y", rotate_y);
    v.Field("rotate_z", rotate_z);
}

std::vector<engine::Ref<engine::ParticleSystem>> ParticleScale::Systems() {
    // Inactive systems too: the walk must pair each system with its cached value also when
    // some were switched on or off in between.
    return gameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
}

void ParticleScale::CacheParticleScale() {
    // Only systems beyond those cached: caching again after a reset must neither compound the
    // scale nor shift the values against their systems.
    const auto systems = Systems();
    // With three sizes cached and five systems found, only the systems at index 3 and 4 are read.
    for (size_t i = m_initialSizes.size(); i < systems.size(); ++i)
        m_initialSizes.push_back(systems[i]->startSize);
}

void ParticleScale::ResetParticleScale() {
    // The height is raised to at least 1 to avoid a division by zero.
    const float aspect = static_cast<float>(engine::Screen::width()) /
                         static_cast<float>(std::max(1, engine::Screen::height()));
    // Screens narrower than kWideAspect shrink the particles in proportion, so half that aspect
    // gives 0.5; wider ones keep the cached size.
    const float f = aspect < kWideAspect ? aspect / kWideAspect : 1;
    const auto systems = Systems();
    const size_t n = std::min(systems.size(), m_initialSizes.size());
    // Scales the cached size, not the current one, so repeated resets do not shrink the particles
    // further.
    for (size_t i = 0; i < n; ++i) systems[i]->startSize = f * m_initialSizes[i];
}

void ParticleScale::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("m_initialSizes", m_initialSizes);
}

}  // namespace qx::battle::presentation::effects
