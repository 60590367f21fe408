#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"

namespace widgets {

// Beside a label: the smallest height its text is drawn at on the screen however its parents
// shrink it (a count on a half-size cell); the drawn box grows about its pivot to match.
class LeastTextSize : public engine::Component {
  public:
    float pixels = 12;

    void VisitFields(engine::FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("pixels", pixels);
    }
};

}  // namespace widgets
