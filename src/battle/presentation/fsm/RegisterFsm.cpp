#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/fsm/MachineActions.h"
#include "battle/presentation/fsm/QXCameraActions.h"
#include "fsm/ActionTypes.h"

namespace qx::battle::presentation::machines {

void Register() {
    ::fsm::ActionTypes::Register<QXCameraShake>("QXCameraShake");
    ::fsm::ActionTypes::Register<QXCameraSize>("QXCameraSize");
    ::fsm::ActionTypes::Register<QXTimeScale>("QXTimeScale");
    RegisterMachineActions();
}

}  // namespace qx::battle::presentation::machines
