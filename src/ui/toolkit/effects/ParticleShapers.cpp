/*
 * Places an emitter's live particles along a glow path by their age. In LateUpdate a shaper copies
 * the particles into its buffer, replaces their positions with path points and writes them back.
 * ParticlesShinny supplies centre, size and percent when it gets a new root, and otherwise just
 * switches its object on and off.
 */
#include "ui/toolkit/effects/ParticleShapers.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/SceneExtensions.h"

namespace qx {

using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// ---- shapers

void ParticleShaper::InitializeIfNeeded() {
    if (!_system) {
        _system = GetComponent<engine::ParticleSystem>();
        // Sized once: the emitter never holds more than this.
        if (_system) _particles.resize(static_cast<size_t>(std::max(_system->maxParticles, 0)));
    }
    // Runs again each frame while the path is empty. A circle shaper with radius 0 gets no points,
    // so it picks up the radius that the coordinator sets later.
    if (positions.empty()) GeneratePath();
}

Vector3 ParticleShaper::GetPoint(float t) const {
    if (positions.empty()) return Vector3(0, 0, 0);
    // Only the object's world position is added; its rotation and scale don't turn or stretch the
    // path.
    return GlowPaths::Point(positions, center, t) + transform().position();
}

void ParticleShaper::LateUpdate() {
    InitializeIfNeeded();
    if (!_system) return;
    const int n = _system->GetParticles(_particles.data(), static_cast<int>(_particles.size()));
    for (int i = 0; i < n; ++i) {
        auto& p = _particles[static_cast<size_t>(i)];
        // The share of life used up: a start of 2 seconds with 0.5 left gives 0.75, three quarters
        // of the way along the path. A zero lifetime counts as age 0, which avoids dividing by it.
        const float age =
            p.startLifetime > 0 ? (p.startLifetime - p.remainingLifetime) / p.startLifetime : 0.f;
        p.position = GetPoint(age);
    }
    _system->SetParticles(_particles.data(), n);
}

void ParticlesCircle::VisitFields(engine::FieldVisitor& v) {
    GlowPathBehaviour::VisitFields(v);
    v.Field("radius", radius);
}

void ParticlesLine::VisitFields(engine::FieldVisitor& v) {
    GlowPathBehaviour::VisitFields(v);
    v.Field("rect", rect);
}

// ---- coordinator

void ParticlesShinny::OnStart(Ref<engine::Transform> root) {
    if (!root) {
        gameObject().SetActive(true);
        return;
    }
    OnStart(root, widgets::CalculateRelativeWidgetBounds(*root, *root));
}

void ParticlesShinny::OnStart(Ref<engine::Transform> root, const widgets::Bounds& rootBounds) {
    if (root && root != mRoot) {
        mRoot = root;
        bounds = rootBounds;
        TransformExtension::Default(Ref<engine::Transform>(&transform()), root, true);
        const Vector3 c = rootBounds.center(), s = rootBounds.size();
        const Vector3 centre(c.x, c.y, 0);
        switch (mStyle) {
            case Style::Circle:
                // The path follows on the shaper's next frame, and only if it has none.
                for (auto& shaper : Elements<ParticlesCircle>()) {
                    shaper->center = centre;
                    shaper->percent = percent;
                    shaper->radius = std::max(s.x, s.y) / 2;
                }
                break;
            case Style::Rect:
                for (auto& shaper : Elements<ParticlesLine>()) {
                    shaper->center = centre;
                    shaper->rect = Vector2(s.x, s.y);
                    shaper->percent = percent;
                    // Rebuilt at once, unlike the circle, so a rectangle that already has a path
                    // follows the new button too.
                    shaper->GeneratePath();
                }
                break;
            default:
                gameObject().SetActive(true);
                return;
        }
    }
    gameObject().SetActive(true);
}

void ParticlesShinny::ResetParticles() { gameObject().SetActive(true); }

void ParticlesShinny::OnStop() { gameObject().SetActive(false); }

void ParticlesShinny::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    // Rect and Circle are 0 and 1 here but 1 and 2 in ParticleMoveShinny, so the numbers can't be
    // carried from one to the other.
    v.Field("mStyle", mStyle);
    v.Field("percent", percent);
    v.Field("mRoot", mRoot);
}

void RegisterParticleShapers() {
    using engine::ComponentTypes;
    ComponentTypes::Register<ParticlesCircle>("ParticlesCircle");
    ComponentTypes::Register<ParticlesLine>("ParticlesLine");
    ComponentTypes::Register<ParticlesShinny>("ParticlesShinny");
}

}  // namespace qx
