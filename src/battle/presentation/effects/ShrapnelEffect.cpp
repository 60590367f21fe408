/*
 * Runs a battle effect as a single routine: hit effect on the target, a fixed wait, then the hit
 * report. The target should be set before the routine reads it; without one no hit effect appears,
 * yet the hit is still reported.
 */
#include "battle/presentation/effects/ShrapnelEffect.h"

#include "battle/presentation/effects/QXFEffectLoads.h"

namespace qx::battle::presentation::effects {

void ShrapnelEffect::SetTargetObject(engine::Ref<engine::GameObject> targetGo) {
    QXFParticle::SetTargetObject(targetGo);
    target = targetGo;
}

void ShrapnelEffect::_OnStart() {
    QXFParticle::_OnStart();
    StartRoutine(Explode());
}

engine::Routine ShrapnelEffect::Explode() {
    if (target)
        LoadWorldParticle(HitEffectId(), target->transform().position(),
                          target->transform().rotation());
    co_await engine::WaitForSeconds(kHarmDelay);
    OnHitTarget();
}

}  // namespace qx::battle::presentation::effects
