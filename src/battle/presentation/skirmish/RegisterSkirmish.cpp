#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::skirmish {

void Register() {}

}  // namespace qx::battle::presentation::skirmish
