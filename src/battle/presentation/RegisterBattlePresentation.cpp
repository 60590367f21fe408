#include "battle/presentation/RegisterBattlePresentation.h"

#include "battle/engine/RegisterBattleEngine.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/BattleCameraService.h"

namespace qx::battle::presentation {

void RegisterBattlePresentation() {
    RegisterBattleEngine();
    field::Register();
    field::RegisterBattleCameraService();
    machines::Register();
    effects::Register();
    results::Register();
    hud::Register();
    units::Register();
    skirmish::Register();
}

}  // namespace qx::battle::presentation
