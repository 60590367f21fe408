#include "battle/engine/BattleAreas.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::role {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFAIRole>("QXFAIRole");
    engine::ComponentTypes::RegisterOnce<QXFAIData>("QXFAIData");
}

}  // namespace qx::battle::role
