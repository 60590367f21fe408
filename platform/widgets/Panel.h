#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "widgets/Callbacks.h"

namespace widgets {

enum class Clipping { None, SoftClip, ConstrainButDontClip };

// Groups widgets: its alpha multiplies theirs, its depth orders it among panels, and with
// clipping on it hides what falls outside its region (moved by the clip offset).
class Panel : public engine::Behaviour {
  public:
    float alpha = 1;
    int depth = 0;
    Clipping clipping = Clipping::None;
    engine::Vector2 clipCenter;
    engine::Vector2 clipSize = {100, 100};
    engine::Vector2 clipOffset;
    engine::Vector2 clipSoftness;

    // Told after the content scrolled (clip offset and position moved together).
    CallbackList onClipMove;

    float finalAlpha() const;
    bool clips() const { return clipping != Clipping::None; }
    // The visible region in local space after the clip offset: centre and size.
    engine::Vector2 finalClipCenter() const { return clipCenter + clipOffset; }
    // The offset that brings the rectangle min..max (local space) inside the clip region; a
    // rectangle larger than the region on an axis is brought to cover it instead.
    engine::Vector2 CalculateConstrainOffset(engine::Vector2 min, engine::Vector2 max) const;
    // Scrolls the content by `delta` (parent space): the position moves and the clip offset the
    // other way, so the region stays put on screen. Tells onClipMove.
    void MoveContent(engine::Vector3 delta);
    void NotifyClipMoved() { onClipMove.Call(this); }
    // Whether a point in this panel's local space lies inside the visible region (always without
    // clipping).
    bool IsVisible(engine::Vector2 local) const;
    // The share of alpha a soft clip leaves at a point of local space: 1 farther than
    // clipSoftness inside the region's edge, falling evenly to 0 at the edge and 0 outside; a
    // softness of 0 on an axis is a hard edge there. Always 1 without soft clipping.
    float SoftAlpha(engine::Vector2 local) const;

    void VisitFields(engine::FieldVisitor& v) override;
};

// Per axis: the offset that brings min..max inside minArea..maxArea; when the rectangle is the
// larger one, the area is widened on both sides by the excess, so that the result makes the
// rectangle cover the area.
engine::Vector2 ConstrainRect(engine::Vector2 minRect, engine::Vector2 maxRect,
                              engine::Vector2 minArea, engine::Vector2 maxArea);

}  // namespace widgets
