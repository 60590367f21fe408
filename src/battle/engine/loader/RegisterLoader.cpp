/*
 * Registers the two grid behaviours and the scene-keeping one with the engine's component types,
 * each under its own class name and through a once-only call.
 */
#include "battle/engine/BattleAreas.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::loader {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFBattlePosition>("QXFBattlePosition");
    engine::ComponentTypes::RegisterOnce<QXFWorldRoot>("QXFWorldRoot");
    engine::ComponentTypes::RegisterOnce<QXKeepAcrossScenes>("QXKeepAcrossScenes");
}

}  // namespace qx::battle::loader
