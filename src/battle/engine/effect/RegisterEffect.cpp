#include "battle/engine/BattleAreas.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/skill/QXFSkillObject.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::effect {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFParticle>("QXFParticle");
    engine::ComponentTypes::RegisterOnce<QXFSkillObject>("QXFSkillObject");
}

}  // namespace qx::battle::effect
