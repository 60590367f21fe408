#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/fsm/MachineActions.h"

namespace qx::battle::presentation::machines {

void Register() { RegisterMachineActions(); }

}  // namespace qx::battle::presentation::machines
