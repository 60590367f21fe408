#pragma once
// Small behaviours that scene templates carry: a demonstration camera that zooms in, a sound
// played after a delay, the particle count of a start-up background, a spinning model, and
// particle sizes fitted to narrow screens.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::effects {

// Sets the game speed to `timescale`, waits `waitTime`, then lowers its camera's orthographic
// size by `sizeScaleSpeed` a second until it reaches `sizes`.
class Camera_demo : public engine::Behaviour {
  public:
    float sizes = 50;
    float timescale = 1.5f;
    float sizeScaleSpeed = 0.2f;
    float waitTime = 0;
    engine::Ref<engine::Camera> cam;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;

  private:
    engine::Routine Zoom();
};

// Each time it is enabled: one sound drawn from `sounds`, played `waitTime` seconds later at the
// object (bound to the object).
class SoundManager : public QXBaseBehaviour {
  public:
    std::vector<int32_t> sounds;
    float waitTime = 0;

    void PlaySound(const std::vector<int32_t>& sound, float wait);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnEable() override;
};

// The maximum particle count the screens give the particle system of a start-up background.
class Arrows : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;  // kept for authoring; not read
    int32_t numbers = 0;

    void VisitFields(engine::FieldVisitor& v) override;
};

// Turns its object by the rates (degrees a second) about its own axes every frame.
class tazo_rotate : public engine::Behaviour {
  public:
    float rotate_x = 0, rotate_y = 0, rotate_z = 0;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Update() override;
};

// Keeps the start sizes of the particle systems under its object (itself included, inactive ones
// too, in hierarchy order) and scales them by the screen's aspect against 16:9 when narrower.
// The engine's particle systems have no renderer length or velocity scale: one value a system.
class ParticleScale : public engine::Behaviour {
  public:
    static constexpr float kWideAspect = 16.0f / 9.0f;

    std::vector<float> m_initialSizes;

    // Appends the start sizes of the systems not cached yet (those beyond the cached count).
    void CacheParticleScale();
    // Start size = f x cached size, f = aspect / (16/9) below 16:9, else 1; systems beyond the
    // cached ones keep their size.
    void ResetParticleScale();

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    std::vector<engine::Ref<engine::ParticleSystem>> Systems();
};

}  // namespace qx::battle::presentation::effects
