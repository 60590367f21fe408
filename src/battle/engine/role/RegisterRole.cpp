/*
 * Registers four component types with the engine under their class names and then calls the
 * roster's Serve, so this has to run before a component is looked up by one of these names.
 */
#include "battle/engine/BattleAreas.h"
#include "battle/engine/buffer/QXFBufferObject.h"
#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::role {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFAIRole>("QXFAIRole");
    engine::ComponentTypes::RegisterOnce<QXFAIData>("QXFAIData");
    engine::ComponentTypes::RegisterOnce<QXFSoliderGroup>("QXFSoliderGroup");
    engine::ComponentTypes::RegisterOnce<QXFBufferObject>("QXFBufferObject");
    QXFBattleRoster::Serve();
}

}  // namespace qx::battle::role
