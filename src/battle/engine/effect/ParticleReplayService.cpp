/*
 * Replays the effect on a game object for callers that know only the IQXParticleReplay interface,
 * adding a QXFParticle where the object has none.
 */
#include "battle/engine/effect/ParticleReplayService.h"

#include <memory>

#include "battle/engine/effect/QXFParticle.h"
#include "framework/QXServices.h"

namespace qx::battle::effect {

void ParticleReplayService::Replay(engine::GameObject& go) {
    auto particle = go.GetComponent<QXFParticle>();
    if (!particle) {
        particle = go.AddComponent<QXFParticle>();
        if (!particle) return;
        particle->deathtimer = 0;
    }
    // Pretreat collects the particle records that Replay walks, so it has to run first.
    particle->Pretreat();
    particle->Replay();
}

void RegisterParticleReplay() {
    auto& services = QXServices::Instance();
    if (!services.GetService<IQXParticleReplay>())
        services.Regist<IQXParticleReplay>(std::make_shared<ParticleReplayService>());
}

}  // namespace qx::battle::effect
