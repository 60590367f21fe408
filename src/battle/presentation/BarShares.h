#pragma once
// What bars and their sorts are fed: a value over its maximum, with no NaN or infinity for a
// maximum of 0.
#include <algorithm>
#include <cstdint>

namespace qx::battle::presentation {

// value / max; 0 when max is not above 0.
inline float Ratio(int64_t value, int64_t max) {
    if (max <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(max));
}

// Ratio within [0, 1], for a bar.
inline float Share(int64_t value, int64_t max) { return std::clamp(Ratio(value, max), 0.0f, 1.0f); }

}  // namespace qx::battle::presentation
