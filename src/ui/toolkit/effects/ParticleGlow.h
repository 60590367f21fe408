#pragma once
// The glow that runs round a button's outline: movers carry a particle root along a circle or a
// rectangle fitted to the button's widget bounds, and their coordinator fits them and drives
// them each frame. The new-item badge holds the coordinator as its glow.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/QXNewTagView.h"
#include "widgets/Layout.h"

namespace qx {

// Path building shared by the movers (and any shaper of emitters): points relative to a centre.
struct GlowPaths {
    // Counter-clockwise from (r, 0, 0) with tr, else from the lower-left quarter; 4c points.
    static std::vector<engine::Vector3> Circle(float radius, float percent, bool tr);
    // The same number of steps on every edge: 4c + 1 points.
    static std::vector<engine::Vector3> EvenRect(engine::Vector2 rect, float percent, bool tr);
    // Steps proportional to the edges: 2cx + 2cy + 3 points with tr, 2cx + 2cy + 1 without.
    static std::vector<engine::Vector3> ProportionalRect(engine::Vector2 rect, float percent,
                                                         bool tr);
    // The point a share t of the way round: center + the point at index t (n - 1), truncated.
    static engine::Vector3 Point(const std::vector<engine::Vector3>& path, engine::Vector3 center,
                                 float t);
};

// A glow path round a centre: the movers of one object and the shapers of an emitter's particles.
class GlowPathBehaviour : public engine::Behaviour {
  public:
    engine::Vector3 center;
    float percent = 0.1f;
    bool TR = true;
    std::vector<engine::Vector3> positions;

    virtual void GeneratePath() = 0;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The elements of type T in a view's element table, in table order.
template <class T>
std::vector<engine::Ref<T>> RefElementsOf(const engine::Ref<IQXRefData>& table) {
    std::vector<engine::Ref<T>> out;
    if (!table) return out;
    table->WalkValues([&](int, const QXRefValue& value) {
        if (value.Is<T>()) out.push_back(value.As<T>());
        return true;
    });
    return out;
}

// Moves `particleRoot` round its path, one lap per `duration` seconds.
class ParticleMover : public GlowPathBehaviour {
  public:
    engine::Ref<engine::Transform> particleRoot;
    float duration = 1;
    float time = 0;

    void OnUpdate(float deltaTime);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    engine::Vector3 GetPoint(float t) const { return GlowPaths::Point(positions, center, t); }
    void InitializeIfNeeded() {
        if (positions.empty()) GeneratePath();
    }
};

class ParticleMoveCircle : public ParticleMover {
  public:
    float radius = 0;
    void GeneratePath() override { positions = GlowPaths::Circle(radius, percent, TR); }
    void VisitFields(engine::FieldVisitor& v) override;
};

class ParticleMoveLine : public ParticleMover {
  public:
    engine::Vector2 rect = {1, 1};
    void GeneratePath() override { positions = GlowPaths::ProportionalRect(rect, percent, TR); }
    void VisitFields(engine::FieldVisitor& v) override;
};

// Fits its movers to a button and advances them after every update of the frame.
class ParticleMoveShinny : public QXRefBehaviour, public INewTagGlow {
  public:
    enum class Style : uint8_t { Rect = 1, Circle = 2 };

    Style mStyle = Style::Rect;
    float percent = 0.05f;
    engine::Ref<engine::Transform> mRoot;
    widgets::Bounds bounds;
    bool igoneTimeScale = false;

    // Measures the root's widgets; without a root only restarts the glow.
    void OnStart(engine::Ref<engine::Transform> root);
    // Moves under a new root and fits the movers to the bounds; restarts the glow in any case.
    void OnStart(engine::Ref<engine::Transform> root, const widgets::Bounds& rootBounds);
    void SetBounds(const widgets::Bounds& b, const std::optional<NewTagInfo>& info) override;
    void OnStartL() override { ResetParticles(); }
    void OnStop();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void LateUpdate() override;

  private:
    void Fit(engine::Vector3 centre, engine::Vector3 size);
    void ResetParticles();
    template <class T>
    std::vector<engine::Ref<T>> Elements() {
        return RefElementsOf<T>(RefData());
    }
};

// Keeps at least the designed width visible on screens narrower than the design aspect.
class ResizeCamera : public engine::Behaviour {
  public:
    float DesignOrthographicSize = 0;
    float DesignAspect = 0;
    float DesignWidth = 0;
    engine::Ref<engine::Camera> curCamera;
    float DesignAspectHeight = 800;
    float DesignAspectWidth = 1280;

    void Resize();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
};

void RegisterParticleGlowComponents();

}  // namespace qx
