/*
 * Runs the battle engine's registrations before those of the seven presentation areas, in one
 * fixed sequence, and keeps no state of its own.
 */
#include "battle/presentation/RegisterBattlePresentation.h"

#include "battle/engine/RegisterBattleEngine.h"
#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation {

void RegisterBattlePresentation() {
    RegisterBattleEngine();
    field::Register();
    machines::Register();
    effects::Register();
    results::Register();
    hud::Register();
    units::Register();
    skirmish::Register();
}

}  // namespace qx::battle::presentation
