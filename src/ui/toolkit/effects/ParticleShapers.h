#pragma once
// The glow drawn by an emitter's own particles: every live particle of the emitter on the
// shaper's object is placed on a circle or a rectangle at the point that matches its age. Their
// coordinator fits them to a button's widget bounds.

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Particle.h"
#include "engine/ParticleSystem.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/effects/ParticleGlow.h"
#include "widgets/Layout.h"

namespace qx {

class ParticleShaper : public GlowPathBehaviour {
  protected:
    // After every update of the frame: re-place the emitter's live particles.
    void LateUpdate() override;

  private:
    // The path point for a share t of a lap, in world space.
    engine::Vector3 GetPoint(float t) const;
    void InitializeIfNeeded();

    engine::Ref<engine::ParticleSystem> _system;
    std::vector<engine::Particle> _particles;
};

class ParticlesCircle : public ParticleShaper {
  public:
    float radius = 0;
    void GeneratePath() override { positions = GlowPaths::Circle(radius, percent, TR); }
    void VisitFields(engine::FieldVisitor& v) override;
};

class ParticlesLine : public ParticleShaper {
  public:
    engine::Vector2 rect = {1, 1};
    void GeneratePath() override { positions = GlowPaths::EvenRect(rect, percent, TR); }
    void VisitFields(engine::FieldVisitor& v) override;
};

// Fits its shapers to a button once per new button.
class ParticlesShinny : public QXRefBehaviour {
  public:
    enum class Style : int32_t { Rect = 0, Circle = 1 };

    Style mStyle = Style::Rect;
    float percent = 0.05f;
    engine::Ref<engine::Transform> mRoot;
    widgets::Bounds bounds;

    // Measures the root's widgets; without a root only switches the glow on.
    void OnStart(engine::Ref<engine::Transform> root);
    void OnStart(engine::Ref<engine::Transform> root, const widgets::Bounds& rootBounds);
    void OnStop();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void ResetParticles();
    template <class T>
    std::vector<engine::Ref<T>> Elements() {
        return RefElementsOf<T>(RefData());
    }
};

void RegisterParticleShapers();

}  // namespace qx
