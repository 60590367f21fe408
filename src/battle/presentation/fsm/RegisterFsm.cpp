#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/fsm/MachineActions.h"

namespace qx::battle::presentation::fsm {

void Register() { RegisterMachineActions(); }

}  // namespace qx::battle::presentation::fsm
