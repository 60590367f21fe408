#pragma once
// Readings the result screens share.
#include <cstdint>
#include <string>

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}

namespace qx::battle::presentation::results {

inline constexpr int32_t kAttrMaxHp = 4;
inline constexpr int32_t kAttrHp = 47;

// The general's attribute as a 64-bit value: the first entry of the id in its attribute list,
// its 64-bit field when set, else its 32-bit one; 0 without such an entry.
int64_t GeneralAttribute(const com::tolvo::messages::QX8_GeneralResponse& general, int32_t id);
// value / max as a float; 0 when max is not above 0, so no bar is fed a NaN or an infinity.
float Ratio(int64_t value, int64_t max);
// The constant text map's entry, empty when the map or the key is missing.
std::string ConstTextMap(int32_t mapId, int32_t key);

}  // namespace qx::battle::presentation::results
