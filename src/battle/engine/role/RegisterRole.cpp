#include "battle/engine/BattleAreas.h"

namespace qx::battle::role {

void Register() {}

}  // namespace qx::battle::role
