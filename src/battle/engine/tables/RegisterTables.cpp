#include "battle/engine/BattleAreas.h"

namespace qx::battle::tables {

void Register() {}

}  // namespace qx::battle::tables
