/*
 * Makes the effect and skill behaviours known to the engine by name, names the receiver function
 * that animation events call, and then sets up particle replay.
 */
#include "battle/engine/BattleAreas.h"
#include "battle/engine/effect/ParticleReplayService.h"
#include "battle/engine/effect/QXFAnimationEventReceiver.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/skill/QXFSkillHelper.h"
#include "battle/engine/skill/QXFSkillObject.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"

namespace qx::battle::effect {

// The initialiser of the local static runs on the first call only, so calling this again does not
// register the animation receiver twice, while RegisterParticleReplay runs on each call.
void Register() {
    engine::ComponentTypes::RegisterOnce<QXFParticle>("QXFParticle");
    engine::ComponentTypes::RegisterOnce<QXFSkillObject>("QXFSkillObject");
    engine::ComponentTypes::RegisterOnce<QXFSkillHelper>("QXFSkillHelper");
    engine::ComponentTypes::RegisterOnce<QXFAnimationEventReceiver>("QXFAnimationEventReceiver");
    // The animation events call the receiver by this name; the registry lives for the program.
    static const bool receiverNamed =
        (engine::Messages::Register<QXFAnimationEventReceiver, int>(
             QXFAIRole::AnimEventFunctionName, &QXFAnimationEventReceiver::OnAnimatorEventEnd),
         true);
    (void)receiverNamed;
    RegisterParticleReplay();
}

}  // namespace qx::battle::effect
