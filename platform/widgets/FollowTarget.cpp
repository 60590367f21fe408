/*
 * Projects a 3D target through the camera each time UpdatePosition runs, decides from the
 * projected point whether the widget shows, and only then moves it in UI space.
 */
#include "widgets/FollowTarget.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "widgets/UIRoot.h"

namespace widgets {

void FollowTarget::UpdatePosition() {
    // Without a target or a camera the widget stays where it is, with its children as they were.
    if (!target) return;
    engine::Ref<engine::Camera> cam = gameCamera ? gameCamera : engine::Camera::main();
    if (!cam) return;
    engine::Vector3 screen = cam->WorldToScreenPoint(target->position() + worldOffset);
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    bool onScreen = screen.x >= 0 && screen.x <= w && screen.y >= 0 && screen.y <= h;
    bool visible = screen.z > 0 && (onScreen || !hideOffScreen);
    // Switched before the early return, so a hidden widget keeps its last position until the point
    // shows again.
    SetVisible(visible);
    if (!visible) return;
    const engine::Vector2 at = UIRoot::UIFromScreen({screen.x, screen.y});
    engine::Vector3 ui{at.x + uiOffset.x, at.y + uiOffset.y, uiOffset.z};
    engine::Ref<engine::Transform> root = transform().root();
    // A widget that is its own root takes the point directly; otherwise the root maps it from its
    // own space to world space.
    transform().set_position(root.Get() == &transform() ? ui : root->TransformPoint(ui));
}

// The children are switched, not this object, so that LateUpdate can go on running here and bring
// them back. Nothing is touched until the state flips.
void FollowTarget::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    for (engine::Transform* child : transform().ChildrenRaw())
        child->gameObject().SetActive(visible);
}

void FollowTarget::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("target", target);
    v.Field("gameCamera", gameCamera);
    v.Field("worldOffset", worldOffset);
    v.Field("uiOffset", uiOffset);
    v.Field("hideOffScreen", hideOffScreen);
}

}  // namespace widgets
