/*
 * Turns presses and moves of a touch into a drag, tracked by one flag for the press and one for
 * the drag. A press records where and when it began; OnTouchDrag or Update then calls StartDrag,
 * which saves the item's home place before it reports the start. Follow moves the item by pointer
 * differences and watches the surface below. Release, Cancel and OnDisable end a running drag
 * through FinishDrag, which clears the drag flag before it calls a handler.
 */
#include "widgets/DragDrop.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Events.h"

namespace widgets {

std::string DragDropItem::DumpState() const {
    if (!dragging_) return "drag";
    if (over_) return "dragging over " + over_->name();
    return "dragging";
}

CallbackList& DragDropItem::AnyDragStart() {
    static CallbackList list;
    return list;
}

CallbackList& DragDropItem::AnyDragEnd() {
    static CallbackList list;
    return list;
}

void DragDropItem::VisitFields(engine::FieldVisitor& v) {
    Control::VisitFields(v);
    v.Field("dragThreshold", dragThreshold);
    v.Field("startOnLongPress", startOnLongPress);
    v.Field("longPressSeconds", longPressSeconds);
    v.Field("restore", restore);
}

void DragDropItem::OnTouchPress(bool pressed) {
    if (pressed) {
        // A second press without a release must not move the press point or restart the long-press
        // clock.
        if (pressed_) return;
        pressed_ = true;
        pressTime_ = engine::Time::realtimeSinceStartupAsDouble();
        pointer_ = pressPoint_ = SimulatedInput::TouchPoint();
        OnPress(true);
        return;
    }
    if (!pressed_) return;
    if (dragging_) FinishDrag(!UICamera::inputLocked());
    // The drag's handlers may have disabled the item, which ended the press already.
    if (!pressed_) return;
    pressed_ = false;
    OnPress(false);
}

void DragDropItem::OnTouchDrag(engine::Vector2 delta) {
    if (!pressed_) return;
    // Moves add up before the drag starts too, so a long press that starts late still knows how
    // far the pointer went.
    pointer_ = pointer_ + delta;
    if (!dragging_) {
        if (startOnLongPress) return;
        const engine::Vector2 moved = pointer_ - pressPoint_;
        // The distance must exceed the threshold: with 5, a move of (3, 4) is exactly 5 and does
        // not start the drag, while (3, 5) is about 5.8 and does.
        if (std::hypot(moved.x, moved.y) <= dragThreshold) return;
        StartDrag();
        return;
    }
    Follow();
}

void DragDropItem::OnPress(bool pressed) {
    if (onPress) onPress(pressed);
}

void DragDropItem::OnDragDropMove(engine::Vector2 delta) {
    const engine::Vector3 p = transform().position();
    transform().set_position({p.x + delta.x, p.y + delta.y, p.z});
}

void DragDropItem::OnDragDropRelease(engine::Ref<engine::GameObject> surface) {
    if (surface) {
        TouchResult r;
        r.receiver = surface;
        SimulatedInput::SendDrop(r, gameObject());
    }
    if (restore == Restore::Always || (restore == Restore::WhenDroppedOnNothing && !surface))
        PutBack();
}

void DragDropItem::Update() {
    if (!pressed_) return;
    if (dragging_) {
        if (UICamera::inputLocked()) Cancel();
        return;
    }
    if (startOnLongPress &&
        engine::Time::realtimeSinceStartupAsDouble() - pressTime_ + 1e-9 >= longPressSeconds)
        StartDrag();
}

void DragDropItem::OnDisable() {
    if (dragging_) Cancel();
    if (pressed_) {
        pressed_ = false;
        OnPress(false);
    }
}

void DragDropItem::Cancel() {
    if (!dragging_) return;
    FinishDrag(false);
}

void DragDropItem::StartDrag() {
    dragging_ = true;
    homeParent_ = transform().parent();
    // Tells an item that had no parent from one whose parent was destroyed during the drag; both
    // leave homeParent_ empty later.
    homeIsRoot_ = !homeParent_;
    homePosition_ = transform().localPosition();
    homeSibling_ = transform().GetSiblingIndex();
    // Starting from the press point makes the first Follow cover the whole way so far: pressed at
    // (100, 100) with the pointer now at (106, 100), the item moves by (6, 0).
    followedTo_ = pressPoint_;
    over_ = {};
    OnDragDropStart();
    if (onDragStart) onDragStart();
    AnyDragStart().Call(&gameObject());
    // The item catches up with the pointer that moved to start it.
    if (dragging_) Follow();
}

void DragDropItem::Follow() {
    const engine::Vector2 delta = pointer_ - followedTo_;
    followedTo_ = pointer_;
    OnDragDropMove(delta);
    // The move handler may have ended the drag; going on would set over_ again after FinishDrag
    // emptied it.
    if (!dragging_) return;
    auto now = SurfaceUnderPointer();
    if (now.Get() == over_.Get()) return;
    over_ = now;
    OnDragDropOver(now);
    if (onDragOver) onDragOver(now);
}

void DragDropItem::FinishDrag(bool dropped) {
    // Cleared first, so a handler below that calls Cancel or disables the item does not finish the
    // same drag twice.
    dragging_ = false;
    over_ = {};
    engine::Ref<engine::GameObject> surface;
    if (dropped) {
        surface = SurfaceUnderPointer();
        OnDragDropRelease(surface);
        if (surface && onDrop) onDrop(surface);
    } else {
        PutBack();
        OnDragDropCancel();
        if (onDragCancelled) onDragCancelled();
    }
    OnDragDropEnd(surface);
    if (onDragEnd) onDragEnd(surface);
    AnyDragEnd().Call(&gameObject());
}

void DragDropItem::PutBack() {
    if (!IsAlive()) return;
    auto& t = transform();
    // A place whose parent is gone cannot be gone back to; the item stays where it is.
    if ((homeParent_ || homeIsRoot_) && t.parent().Get() != homeParent_.Get()) {
        t.SetParent(homeParent_, false);
        t.SetSiblingIndex(homeSibling_);
    }
    // The saved position is relative to the home parent, so it is written after the parent is
    // restored.
    t.set_localPosition(homePosition_);
}

engine::Ref<engine::GameObject> DragDropItem::SurfaceUnderPointer() const {
    // Passing the item itself keeps it from being found as its own surface, and leaves the
    // recorded touch point alone.
    return SimulatedInput::At(pointer_, &gameObject()).receiver;
}

}  // namespace widgets
