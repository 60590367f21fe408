#include "battle/presentation/PresentationAreas.h"

namespace qx::battle::presentation::results {

void Register() {}

}  // namespace qx::battle::presentation::results
