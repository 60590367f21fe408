/*
 * Scrolls panel content from touches and eases objects toward a target position. DragScrollView
 * hands presses and drags to a ScrollView, which moves the panel directly on each drag and stores
 * momentum_ for Update to spend after the release. When the content lies outside the clip region,
 * RestrictWithinBounds shifts it back at once or starts a SpringPanel on the same object. Glide
 * and spring move the same panel, so a press stops both.
 */
#include "widgets/Scroll.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Panel.h"

namespace widgets {

namespace {

constexpr float kMomentumDamping = 9;  // the glide loses this share per second, exponentially
constexpr float kRestrictStrength = 8;

float SqrLength(engine::Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

engine::Ref<Panel> ScrollView::panel() const { return GetComponent<Panel>(); }

Bounds ScrollView::bounds() const {
    if (fixedBounds_) return *fixedBounds_;
    return CalculateRelativeWidgetBounds(transform(), transform());
}

engine::Vector3 ScrollView::Movable(engine::Vector3 d) const {
    if (!canMoveHorizontally()) d.x = 0;
    if (!canMoveVertically()) d.y = 0;
    return d;
}

void ScrollView::MoveRelative(engine::Vector3 delta) {
    auto p = panel();
    if (!p) return;
    p->MoveContent(Movable(delta));
}

// Returns false without a clipping panel, as there is no region to keep to. An offset with a
// squared length up to 0.1, about 0.32 units, counts as inside.
bool ScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    auto p = panel();
    if (!p || !p->clips()) return false;
    Bounds b = bounds();
    engine::Vector2 c = p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    engine::Vector3 offset = Movable({horizontal ? c.x : 0, vertical ? c.y : 0, 0});
    if (SqrLength(offset) <= 0.1f) return false;
    if (instant) {
        // A spring still running would pull the content on to its old target after this jump.
        if (auto spring = SpringPanel::Running(gameObject())) spring->set_enabled(false);
        MoveRelative(offset);
    } else {
        SpringPanel::Begin(gameObject(), transform().localPosition() + offset, kRestrictStrength);
    }
    return true;
}

void ScrollView::ResetPosition() {
    auto p = panel();
    if (!p) return;
    if (auto spring = SpringPanel::Running(gameObject())) spring->set_enabled(false);
    momentum_ = {};
    Bounds b = bounds();
    engine::Vector2 c = p->finalClipCenter();
    engine::Vector2 half = p->clipSize * 0.5f;
    // Clip left edge minus content left edge, and clip top minus content top (y up). With the clip
    // centred at 0 and 200 wide, content starting at x = -80 moves by -100 + 80 = -20.
    MoveRelative({c.x - half.x - b.min.x, c.y + half.y - b.max.y, 0});
}

void ScrollView::Press(bool pressed) {
    if (pressed) {
        pressed_ = true;
        momentum_ = {};
        if (auto spring = SpringPanel::Running(gameObject())) spring->set_enabled(false);
        return;
    }
    // A release without a press, such as one after OnDisable cleared pressed_, does nothing and
    // calls no handler.
    if (!pressed_) return;
    pressed_ = false;
    if (dragEffect == DragEffect::None) momentum_ = {};
    // Content dragged past its edge comes back instead of gliding further out.
    if (restrictWithinPanel && RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring))
        momentum_ = {};
    onDragFinished.Call(this);
}

void ScrollView::Drag(engine::Vector2 delta) {
    engine::Vector3 d = Movable({delta.x, delta.y, 0});
    MoveRelative(d);
    // Replaced, not added up, so only the last drag counts: a step of 20 with momentumAmount 35
    // stores 7, which Update spends once the press ends.
    if (dragEffect != DragEffect::None) momentum_ = d * (momentumAmount / 100);
}

void ScrollView::Settle() {
    if (restrictWithinPanel) RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
}

void ScrollView::Update() {
    if (pressed_ || SqrLength(momentum_) == 0) return;
    // At 60 frames per second f is about 0.14, so a momentum of 7 moves the content by about 1 in
    // the first frame. Each step is taken off momentum_, so an undisturbed glide adds up to the
    // original 7.
    float f = 1 - std::exp(-kMomentumDamping * engine::Time::unscaledDeltaTime());
    engine::Vector3 step = momentum_ * f;
    momentum_ = momentum_ - step;
    MoveRelative(step);
    // The decay only nears zero, so a glide shorter than 0.01 units is ended here, with one last
    // check of the edges.
    if (SqrLength(momentum_) < 1e-4f) {
        momentum_ = {};
        Settle();
    } else if (restrictWithinPanel &&
               RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring)) {
        momentum_ = {};
    }
}

void ScrollView::OnDisable() {
    momentum_ = {};
    pressed_ = false;
}

void ScrollView::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("movement", movement);
    v.Field("dragEffect", dragEffect);
    v.Field("restrictWithinPanel", restrictWithinPanel);
    v.Field("momentumAmount", momentumAmount);
}

engine::Ref<SpringPanel> SpringPanel::Begin(engine::GameObject& go, engine::Vector3 target,
                                            float strength, bool restrictWithinBounds) {
    if (restrictWithinBounds) {
        auto sv = go.GetComponent<ScrollView>();
        auto p = go.GetComponent<Panel>();
        if (sv && p && p->clips()) {
            // Moving the panel by d moves the content by d against the clip region.
            engine::Vector3 d = target - go.transform().localPosition();
            Bounds b = sv->bounds();
            // Tests the bounds where they will be at the target, not where they are now. If the
            // target is 50 away and the offset there is -20, the spring goes 30 instead.
            engine::Vector2 c = p->CalculateConstrainOffset({b.min.x + d.x, b.min.y + d.y},
                                                            {b.max.x + d.x, b.max.y + d.y});
            if (sv->canMoveHorizontally()) target.x += c.x;
            if (sv->canMoveVertically()) target.y += c.y;
        }
    }
    auto spring = go.GetOrAddComponent<SpringPanel>();
    spring->target = target;
    spring->strength = strength;
    // A new start replaces the finish of an earlier one, which never comes.
    spring->onFinished = nullptr;
    spring->set_enabled(true);
    return spring;
}

engine::Ref<SpringPanel> SpringPanel::Running(const engine::GameObject& go) {
    auto spring = go.GetComponent<SpringPanel>();
    return spring && spring->enabled() ? spring : engine::Ref<SpringPanel>();
}

void SpringPanel::Update() {
    engine::Vector3 pos = transform().localPosition();
    float f = 1 - std::exp(-strength * engine::Time::unscaledDeltaTime());
    engine::Vector3 next = pos + (target - pos) * f;
    bool done = SqrLength(target - next) < 0.01f;
    if (done) next = target;
    if (auto p = GetComponent<Panel>()) {
        p->MoveContent(next - pos);
    } else {
        transform().set_localPosition(next);
    }
    if (!done) return;
    // Disabled and emptied before the call, so a handler may call Begin again without its new
    // onFinished or enabled state being overwritten afterwards.
    set_enabled(false);
    auto finished = std::move(onFinished);
    onFinished = nullptr;
    if (finished) finished();
}

// worldSpace and ignoreTimeScale are not touched, so a reused component keeps the values it had,
// and pos is read in the space worldSpace selects.
engine::Ref<SpringPosition> SpringPosition::Begin(engine::GameObject& go, engine::Vector3 pos,
                                                  float strength) {
    auto spring = go.GetOrAddComponent<SpringPosition>();
    spring->target = pos;
    spring->strength = strength;
    spring->onFinished = nullptr;
    spring->set_enabled(true);
    return spring;
}

void SpringPosition::Update() {
    auto& t = transform();
    engine::Vector3 pos = worldSpace ? t.position() : t.localPosition();
    float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // While scaled time stands still dt is 0, so f is 0 and the object waits where it is.
    float f = 1 - std::exp(-strength * dt);
    engine::Vector3 next = pos + (target - pos) * f;
    bool done = SqrLength(target - next) < 0.01f;
    if (done) next = target;
    if (worldSpace) {
        t.set_position(next);
    } else {
        t.set_localPosition(next);
    }
    if (!done) return;
    set_enabled(false);
    auto finished = std::move(onFinished);
    onFinished = nullptr;
    if (finished) finished();
}

void SpringPosition::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("target", target);
    v.Field("strength", strength);
    v.Field("worldSpace", worldSpace);
    v.Field("ignoreTimeScale", ignoreTimeScale);
}

engine::Ref<ScrollView> DragScrollView::Target() {
    // The view found is kept in the field, so moving the item under another parent does not change
    // its target while that reference holds.
    if (!scrollView) scrollView = gameObject().GetComponentInParent<ScrollView>();
    return scrollView;
}

void DragScrollView::OnTouchPress(bool pressed) {
    if (auto sv = Target()) sv->Press(pressed);
}

void DragScrollView::OnTouchDrag(engine::Vector2 delta) {
    if (auto sv = Target()) sv->Drag(delta);
}

void DragScrollView::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("scrollView", scrollView);
}

}  // namespace widgets
