#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::presentation::field {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFCameraAnimationController>(
        "QXFCameraAnimationController");
    engine::ComponentTypes::RegisterOnce<QXFBattleFieldController>("QXFBattleFieldController");
}

}  // namespace qx::battle::presentation::field
