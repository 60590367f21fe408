#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Callbacks.h"
#include "widgets/Controls.h"

namespace widgets {

// An item the player picks up and drops on another surface. Sits on the object that holds the
// touch collider. A press arms it; the drag starts once the pointer moved more than
// `dragThreshold` units from the press (or, with `startOnLongPress`, once the press lasted
// `longPressSeconds` of real time, moves before that not counting); from then on the item follows
// the pointer. On release the UI camera's hit test at the pointer (colliders in depth order, the
// item and what is under it left out) names the surface: its receivers hear OnTouchDrop, and the
// item goes back to its place as `restore` says. A drag that ends otherwise (the item disabled or
// deactivated, input locked, Cancel) is cancelled: the item goes back to its place.
//
// The handlers, in order: OnPress(true), OnDragDropStart, OnDragDropMove and OnDragDropOver (the
// surface under the pointer changed, empty when it left every surface) while dragging; then
// OnDragDropRelease(surface) and OnDragDropEnd(surface), or OnDragDropCancel and
// OnDragDropEnd(empty); OnPress(false). A subclass runs the base handler first. The functions
// below hear the same events after the handlers.
class DragDropItem : public Control {
  public:
    enum class Restore { Never, WhenDroppedOnNothing, Always };

    float dragThreshold = 5;
    bool startOnLongPress = false;
    float longPressSeconds = 0.5f;
    Restore restore = Restore::WhenDroppedOnNothing;

    std::function<void(bool pressed)> onPress;
    std::function<void()> onDragStart;
    std::function<void(engine::Ref<engine::GameObject> surface)> onDragOver;
    std::function<void(engine::Ref<engine::GameObject> surface)> onDrop;  // on a surface only
    std::function<void(engine::Ref<engine::GameObject> surface)> onDragEnd;
    std::function<void()> onDragCancelled;

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }
    // The surface under the pointer while dragging.
    engine::Ref<engine::GameObject> surface() const { return over_; }
    // Ends a drag in progress without a drop.
    void Cancel();

    // Told of every item's drag start and end (after the item's own functions), for screens that
    // hide what a dragged item would cover. Listeners remove themselves by the id Add gave.
    static CallbackList& AnyDragStart();
    static CallbackList& AnyDragEnd();

    // "drag", "dragging" or "dragging over NAME".
    std::string DumpState() const override;
    // "dragThreshold", "startOnLongPress", "longPressSeconds", "restore" (0-2).
    void VisitFields(engine::FieldVisitor& v) override;

    void OnTouchPress(bool pressed) override;
    void OnTouchDrag(engine::Vector2 delta) override;

  protected:
    virtual void OnPress(bool pressed);
    virtual void OnDragDropStart() {}
    virtual void OnDragDropMove(engine::Vector2 delta);
    virtual void OnDragDropOver(engine::Ref<engine::GameObject> surface) { (void)surface; }
    // Tells the surface and puts the item back as `restore` says.
    virtual void OnDragDropRelease(engine::Ref<engine::GameObject> surface);
    virtual void OnDragDropEnd(engine::Ref<engine::GameObject> surface) { (void)surface; }
    virtual void OnDragDropCancel() {}

    void Update() override;
    void OnDisable() override;

  private:
    void StartDrag();
    void Follow();
    void FinishDrag(bool dropped);
    void PutBack();
    engine::Ref<engine::GameObject> SurfaceUnderPointer() const;

    bool pressed_ = false;
    bool dragging_ = false;
    double pressTime_ = 0;
    engine::Vector2 pointer_;     // where the touch is now (UI space)
    engine::Vector2 pressPoint_;  // where it began
    engine::Vector2 followedTo_;  // the pointer the item was last moved to
    engine::Ref<engine::Transform> homeParent_;
    engine::Vector3 homePosition_;  // local, under homeParent_
    int homeSibling_ = 0;
    bool homeIsRoot_ = false;
    engine::Ref<engine::GameObject> over_;
};

}  // namespace widgets
