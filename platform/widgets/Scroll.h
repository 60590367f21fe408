#pragma once

#include <functional>
#include <optional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Callbacks.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"

namespace widgets {

class Panel;

enum class ScrollMovement { Horizontal, Vertical, Unrestricted };
enum class DragEffect { None, Momentum, MomentumAndSpring };

// Scrolls the content of the clipping panel on its object: drags move it on the axes it may
// move on; on release it glides on (momentum) and is brought back within the content bounds
// (instantly, or by spring with MomentumAndSpring). Frame-driven: glides and springs advance in
// Update by the unscaled frame time, so they also run while the game is paused.
class ScrollView : public engine::Behaviour, public TouchReceiver {
  public:
    ScrollMovement movement = ScrollMovement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    // The glide after a release covers the last drag step times momentumAmount / 100.
    float momentumAmount = 35;
    CallbackList onDragFinished;

    bool canMoveHorizontally() const { return movement != ScrollMovement::Vertical; }
    bool canMoveVertically() const { return movement != ScrollMovement::Horizontal; }
    engine::Ref<Panel> panel() const;
    // The box around the content's widgets in the panel's space, measured again on each call,
    // unless bounds were set: then those, until ResetBounds.
    Bounds bounds() const;
    // Fixes the scroll bounds (panel space) instead of measuring the content.
    void SetBounds(const Bounds& b) { fixedBounds_ = b; }
    // Measures the content again for the bounds.
    void ResetBounds() { fixedBounds_.reset(); }
    bool HasFixedBounds() const { return fixedBounds_.has_value(); }
    engine::Vector3 currentMomentum() const { return momentum_; }
    bool isDragging() const { return pressed_; }

    // Scrolls by `delta` (parent space), on the movable axes only.
    void MoveRelative(engine::Vector3 delta);
    // Brings the content back inside the clip region on the chosen axes: at once, or by spring
    // (strength 8). Returns whether it was outside.
    bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
    // Scrolls so that the content's top-left corner meets the clip region's (on movable axes),
    // stopping any glide or spring.
    void ResetPosition();

    // What a touch on the content does (DragScrollView forwards its touches here).
    void Press(bool pressed);
    void Drag(engine::Vector2 delta);

    void OnTouchPress(bool pressed) override { Press(pressed); }
    void OnTouchDrag(engine::Vector2 delta) override { Drag(delta); }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    engine::Vector3 Movable(engine::Vector3 d) const;
    void Settle();
    engine::Vector3 momentum_;
    bool pressed_ = false;
    std::optional<Bounds> fixedBounds_;
};

// Moves a panel's object toward a local position, taking each frame the share
// 1 - exp(-strength * dt) of the way left, until it is within 0.1; the clip offset moves the
// other way. Then it disables itself and calls onFinished (once per Begin).
class SpringPanel : public engine::Behaviour {
  public:
    engine::Vector3 target;
    float strength = 10;
    std::function<void()> onFinished;

    // Starts (or redirects) the spring on the object. With `restrictWithinBounds` and a scroll
    // view there, the target is first moved so the content stays covering the clip region.
    static engine::Ref<SpringPanel> Begin(engine::GameObject& go, engine::Vector3 target,
                                          float strength, bool restrictWithinBounds = false);
    // The running spring on the object, empty when none.
    static engine::Ref<SpringPanel> Running(const engine::GameObject& go);

  protected:
    void Update() override;
};

// Glides an object to a position (local, or world with worldSpace) the way SpringPanel moves a
// panel: each frame the share 1 - exp(-strength * dt) of the way left, until within 0.1; then it
// disables itself and calls onFinished (once per Begin).
class SpringPosition : public engine::Behaviour {
  public:
    engine::Vector3 target;
    float strength = 10;
    bool worldSpace = false;
    bool ignoreTimeScale = true;
    std::function<void()> onFinished;

    static engine::Ref<SpringPosition> Begin(engine::GameObject& go, engine::Vector3 pos,
                                             float strength);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Update() override;
};

// Put on items inside a scroll view: their presses and drags scroll it.
class DragScrollView : public engine::Behaviour, public TouchReceiver {
  public:
    // The scroll view to drive; when unset, the nearest one above.
    engine::Ref<ScrollView> scrollView;

    void OnTouchPress(bool pressed) override;
    void OnTouchDrag(engine::Vector2 delta) override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<ScrollView> Target();
};

}  // namespace widgets
