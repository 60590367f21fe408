#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::hud {

void Register() {}

}  // namespace qx::battle::presentation::hud
