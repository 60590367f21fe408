#pragma once
// One value out of an attribute record, chosen the way every reader of the mirrors does: the
// 32-bit value, then the 64-bit value, the text, the list and the map, the first whose flag is set.
#include <optional>
#include <utility>

#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/StateValues.h"

namespace qx {

using AttributeValueOf = std::pair<AttributeValue, AttributeValueType>;

// None when no value flag is set. A flagged null text reads as the empty text, a flagged null
// list or map as an empty one.
std::optional<AttributeValueOf> ValueOf(
    const com::tolvo::messages::UpdatePlayerAttributeResponse& record);

}  // namespace qx
