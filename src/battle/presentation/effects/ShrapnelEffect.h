#pragma once
// A battle effect that shows its hit effect on the target at once and hands the harm to the
// battle 2.5 s later; it does not remove itself.
#include "battle/engine/effect/QXFParticle.h"
#include "engine/Routine.h"

namespace qx::battle::presentation::effects {

class ShrapnelEffect : public QXFParticle {
  public:
    static constexpr float kHarmDelay = 2.5f;

    engine::Ref<engine::GameObject> target;

    void SetTargetObject(engine::Ref<engine::GameObject> targetGo) override;

  protected:
    void _OnStart() override;

  private:
    engine::Routine Explode();
};

}  // namespace qx::battle::presentation::effects
