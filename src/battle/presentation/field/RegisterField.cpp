#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::field {

void Register() {}

}  // namespace qx::battle::presentation::field
