#include "battle/engine/BattleAreas.h"

namespace qx::battle::loader {

void Register() {}

}  // namespace qx::battle::loader
