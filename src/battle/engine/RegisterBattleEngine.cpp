/*
 * Runs the four area registrations in sequence: tables, loader, role, then effect.
 */
#include "battle/engine/RegisterBattleEngine.h"

#include "battle/engine/BattleAreas.h"

namespace qx::battle {

void RegisterBattleEngine() {
    tables::Register();
    loader::Register();
    role::Register();
    effect::Register();
}

}  // namespace qx::battle
