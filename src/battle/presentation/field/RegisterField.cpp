#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "battle/presentation/field/QXFBattleGridMarkers.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::presentation::field {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFCameraAnimationController>(
        "QXFCameraAnimationController");
    engine::ComponentTypes::RegisterOnce<QXFBattleFieldController>("QXFBattleFieldController");
    engine::ComponentTypes::RegisterOnce<QXFBattleGridMarkers>("QXFBattleGridMarkers");
}

}  // namespace qx::battle::presentation::field
