#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::fsm {

void Register() {}

}  // namespace qx::battle::presentation::fsm
