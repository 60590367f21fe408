#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
struct ScreenSize {
    int width = 1280, height = 720;
};
ScreenSize& Size() {
    static ScreenSize s;
    return s;
}
qx::StaticResetRegistration resetScreen([] { Size() = ScreenSize{}; });

float TanHalf(float fovDeg) { return std::tan(fovDeg * std::numbers::pi_v<float> / 360.0f); }
}  // namespace

int Screen::width() { return Size().width; }
int Screen::height() { return Size().height; }
void Screen::SetResolution(int width, int height) {
    Size().width = width > 0 ? width : 1;
    Size().height = height > 0 ? height : 1;
}

namespace {
// Every camera attached to a scene object, in the order they were attached (freed ones leave in
// their destructor). Few: main() reads this instead of every object's components. Never freed: the
// scene's objects may outlive other statics at exit.
std::vector<Camera*>& Known() {
    static auto* known = new std::vector<Camera*>();
    return *known;
}

bool IsMain(const Camera& c) {
    return c.IsAlive() && c.isActiveAndEnabled() && c.CompareTag("MainCamera");
}
}  // namespace

namespace detail {
// Called by the world as a component is attached.
void CameraAttached(Camera& camera) { Known().push_back(&camera); }
}  // namespace detail

Camera::~Camera() { std::erase(Known(), this); }

Ref<Camera> Camera::main() {
    Camera* only = nullptr;
    int count = 0;
    for (Camera* c : Known())
        if (IsMain(*c) && ++count == 1) only = c;
    if (count == 1) return Ref<Camera>(only);
    if (count == 0) return {};
    // Several qualify: the first in the scene's order.
    for (auto& c : allCameras())
        if (c->CompareTag("MainCamera")) return c;
    return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
    // Scene objects are numbered as they are made, which is the scene's order; the cameras of one
    // object stay in the order they were attached.
    std::vector<Camera*> on;
    for (Camera* c : Known())
        if (c->IsAlive() && c->isActiveAndEnabled()) on.push_back(c);
    std::stable_sort(on.begin(), on.end(), [](const Camera* a, const Camera* b) {
        return a->gameObject().GetInstanceID() < b->gameObject().GetInstanceID();
    });
    std::vector<Ref<Camera>> out;
    out.reserve(on.size());
    for (Camera* c : on) out.emplace_back(c);
    return out;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = transform().rotation().Inverse() * (world - transform().position());
    if (orthographic) {
        return {0.5f + v.x / (2 * orthographicSize * aspect()), 0.5f + v.y / (2 * orthographicSize),
                v.z};
    }
    float t = TanHalf(fieldOfView);
    if (v.z == 0) return {0.5f, 0.5f, 0};
    return {0.5f + 0.5f * v.x / (v.z * t * aspect()), 0.5f + 0.5f * v.y / (v.z * t), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    Vector3 v;
    if (orthographic) {
        v = {(p.x - 0.5f) * 2 * orthographicSize * aspect(), (p.y - 0.5f) * 2 * orthographicSize,
             p.z};
    } else {
        float t = TanHalf(fieldOfView);
        v = {(p.x - 0.5f) * 2 * p.z * t * aspect(), (p.y - 0.5f) * 2 * p.z * t, p.z};
    }
    return transform().rotation() * v + transform().position();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
            v.z};
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return Ray::Between(ScreenToWorldPoint({s.x, s.y, nearClipPlane}),
                        ScreenToWorldPoint({s.x, s.y, farClipPlane}));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(Screen::width()),
                                 s.y / static_cast<float>(Screen::height()), s.z});
}

void Camera::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("fieldOfView", fieldOfView);
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("backgroundColor", backgroundColor);
}

}  // namespace engine
