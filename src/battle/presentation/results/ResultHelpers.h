#pragma once
// Readings the result screens share.
#include <cstdint>
#include <string>

#include "battle/presentation/BarShares.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}

namespace qx::battle::presentation::results {

// The general's HP (attribute 47) from its attribute list as a 64-bit value, 0 without it.
int64_t GeneralHp(const com::tolvo::messages::QX8_GeneralResponse& general);
// The general's HP over its maximum HP (attribute 4), as Ratio gives it; without a maximum,
// 1 for any HP above 0 and 0 for none.
float GeneralHpShare(const com::tolvo::messages::QX8_GeneralResponse& general);
// The constant text map's entry, empty when the map or the key is missing.
std::string ConstTextMap(int32_t mapId, int32_t key);

}  // namespace qx::battle::presentation::results
