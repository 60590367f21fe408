#pragma once
// Small behaviours that scene templates carry: a demonstration camera that zooms in, a sound
// played after a delay, the particle count of a start-up background, and a spinning model.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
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

}  // namespace qx::battle::presentation::effects
