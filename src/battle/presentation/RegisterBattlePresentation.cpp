#include "battle/presentation/RegisterBattlePresentation.h"

#include "battle/engine/RegisterBattleEngine.h"
#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation {

void RegisterBattlePresentation() {
    RegisterBattleEngine();
    field::Register();
    machines::Register();
    effects::Register();
}

}  // namespace qx::battle::presentation
