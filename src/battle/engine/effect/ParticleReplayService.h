#pragma once
// The effect replay the UI's tween steps ask for (IQXParticleReplay), over QXFParticle.
#include "engine/GameObject.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle::effect {

class ParticleReplayService final : public IQXParticleReplay {
  public:
    // An effect added here has no pool to go back to, so its return timer stays off: the object
    // it sits on belongs to a screen, not to the effect.
    void Replay(engine::GameObject& go) override;
};

// Registers the service unless one is registered.
void RegisterParticleReplay();

}  // namespace qx::battle::effect
