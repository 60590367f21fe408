#pragma once
// Forces the render queue of every material under its object, so particle effects and models
// inside a UI template draw in order with the widgets.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace qx {

class RenderQueueSetting : public engine::Behaviour {
  public:
    // 0 or less leaves the materials alone.
    int32_t rendQ = 0;
    // Seconds after waking before the first application.
    float delay = 0;

    // Applies once per distinct value, while the object is active.
    void setRenderQueue();
    int32_t Applied() const { return _rendQ; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override { setRenderQueue(); }

  private:
    // A member, not a free function: clang 14's function-type check cannot emit a free
    // coroutine. The routine dies with the behaviour.
    engine::Routine ApplyLater(float delay);
    int32_t _rendQ = 0;
};

}  // namespace qx
