/*
 * Gathers the registration of the battle machines' actions in one call: machine actions first,
 * then effect actions.
 */
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/fsm/MachineActions.h"
#include "battle/presentation/fsm/QXEffectActions.h"

namespace qx::battle::presentation::machines {

void Register() {
    RegisterMachineActions();
    RegisterEffectActions();
}

}  // namespace qx::battle::presentation::machines
