#pragma once
// Display rules every equipment widget shares.
#include <array>
#include <cstdint>

namespace qx::features::gear {

// Constant integer maps the equipment widgets read.
inline constexpr int32_t kQualityFrames = 100016;
inline constexpr int32_t kSlotPictures = 100024;
inline constexpr int32_t kRefineStarSprites = 100026;
// Text map of the quality names by trait.
inline constexpr int32_t kQualityNames = 100014;

// The tier of each of the five refine stars at refine level L: all five at L / 5, the first
// L mod 5 one tier higher. A negative level counts as 0.
inline std::array<int32_t, 5> RefineStarTiers(int32_t level) {
    if (level < 0) level = 0;
    const int32_t tier = level / 5, raised = level % 5;
    std::array<int32_t, 5> out{};
    for (int32_t i = 0; i < 5; ++i) out[static_cast<size_t>(i)] = i < raised ? tier + 1 : tier;
    return out;
}

}  // namespace qx::features::gear
