#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::presentation::field {

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFCameraAnimationController>(
        "QXFCameraAnimationController");
}

}  // namespace qx::battle::presentation::field
