#pragma once
// The state's JSON-borne records (heir study conditions, clan-war cells, formation conditions)
// read through the utility's one record reader.
#include "utility/QXJsonRecord.h"

namespace qx::state {

using utility::RecordFromJson;

}  // namespace qx::state
