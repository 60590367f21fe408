/*
 * Turns camera floats into integers and angles without passing an out-of-range value to a cast or
 * to asin and acos. TeamZoom leans on ToInt32, so an infinite ratio becomes an end of the integer
 * range before the bounds are applied.
 */
#include "battle/engine/loader/camera/CameraMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::battle::camera {

int32_t ToInt32(float value) {
    if (std::isnan(value)) return 0;
    // Both ends are exact in double, so the comparison itself is exact.
    const double v = std::trunc(static_cast<double>(value));
    // Casting a value outside the range would be undefined behaviour, so both ends return before
    // the cast.
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

namespace {
float Clamped(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }
}  // namespace

float SafeAsin(float value) { return std::asin(Clamped(value)); }

// NaN is caught here as well because Clamped would make it 0, whose arc cosine is about 1.57.
float SafeAcos(float value) { return std::isnan(value) ? 0.0f : std::acos(Clamped(value)); }

int32_t TeamZoom(engine::Vector3 teamSize, int32_t zoomValue, int32_t divisorX, int32_t divisorZ,
                 int32_t minZoom, int32_t maxZoom) {
    const float percent = std::max(teamSize.x / static_cast<float>(divisorX),
                                   teamSize.z / static_cast<float>(divisorZ));
    const int32_t zoom = ToInt32(percent * static_cast<float>(zoomValue));
    if (zoom < minZoom) return minZoom;
    if (zoom > maxZoom) return maxZoom;
    return zoom;
}

}  // namespace qx::battle::camera
