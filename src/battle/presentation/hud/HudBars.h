#pragma once
// What the HUD's bars are fed.
#include <algorithm>
#include <cstdint>

namespace qx::battle::presentation::hud {

// value / max within [0, 1]; 0 when max is not above 0, so no bar is fed a NaN or an infinity.
inline float Share(int64_t value, int64_t max) {
    if (max <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(value) / static_cast<double>(max)),
                      0.0f, 1.0f);
}

}  // namespace qx::battle::presentation::hud
