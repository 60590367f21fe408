#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The glow drawn around a 3D model: switched on in a colour and off. Nothing is drawn headless;
// the state is what the scene dump shows.
class OutlineHighlight : public Component {
  public:
    void SwitchOn(Color colour) {
        on_ = true;
        colour_ = colour;
    }
    void SwitchOff() { on_ = false; }
    bool on() const { return on_; }
    Color colour() const { return colour_; }
    float width = 1;

    // "on", "colour", "width".
    void VisitFields(FieldVisitor& visitor) override;

  private:
    bool on_ = false;
    Color colour_ = Color::white();
};

}  // namespace engine
