#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::units {

void Register() {}

}  // namespace qx::battle::presentation::units
