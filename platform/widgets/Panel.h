#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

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

    float finalAlpha() const;
    // Whether a point in this panel's local space lies inside the visible region (always without
    // clipping).
    bool IsVisible(engine::Vector2 local) const;

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace widgets
