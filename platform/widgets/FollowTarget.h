#pragma once

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace widgets {

// Keeps a widget over a point of the 3D scene (names over heads, markers over buildings). Each
// frame, after the targets moved (LateUpdate), the target's position plus `worldOffset` is
// projected by the game camera (the engine's: pinhole with its vertical field of view, or
// orthographic) to screen pixels, and the widget is put at that pixel of the UI: UI space has one
// unit per pixel and its origin at the screen centre, in the space of the widget's UI root (the
// top of its hierarchy). `uiOffset` is added there. While the point is behind the camera, or
// outside the screen with `hideOffScreen`, the widget's children are switched off.
class FollowTarget : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    // The camera that sees the target; the main camera when unset.
    engine::Ref<engine::Camera> gameCamera;
    engine::Vector3 worldOffset;
    engine::Vector3 uiOffset;
    bool hideOffScreen = false;

    bool isVisible() const { return visible_; }
    // Places the widget now (the frame loop calls it every frame).
    void UpdatePosition();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void LateUpdate() override { UpdatePosition(); }

  private:
    void SetVisible(bool visible);
    bool visible_ = true;
};

}  // namespace widgets
