#include "battle/engine/BattleAreas.h"
#include "battle/engine/tables/BattleCacheSources.h"

namespace qx::battle::tables {

// The table managers are lazy singletons and need no registration; the cache manager reads the
// fight's tables through its sources.
void Register() { RegisterBattleCacheSources(); }

}  // namespace qx::battle::tables
