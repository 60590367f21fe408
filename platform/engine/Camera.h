#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Physics.h"

namespace engine {

// The screen the client draws on (no window: its size is a setting, 1280 x 720 by default).
class Screen {
  public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

// Projection of a scene object's placement, without drawing. Looks along its +z; the view
// ignores scale. Viewport coordinates are 0-1 from the bottom left, screen coordinates pixels;
// z is the distance along the view direction.
class Camera : public Behaviour {
  public:
    Camera() { asCamera_ = this; }
    ~Camera() override;

    // The first enabled, active camera tagged "MainCamera", in creation order. Asked every frame
    // by whatever follows the scene: it looks at the cameras that exist, not the whole scene.
    static Ref<Camera> main();
    static std::vector<Ref<Camera>> allCameras();

    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    Color backgroundColor = {0.19f, 0.3f, 0.47f, 0};

    float aspect() const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through a screen point (pixels; z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
