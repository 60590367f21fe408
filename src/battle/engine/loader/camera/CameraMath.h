#pragma once
// Conversions of the battle camera with a defined result for every input: a team box without
// roles has infinite extents, and angles computed from positions can stray past [-1, 1] by
// rounding before asin or acos.
#include <cstdint>

#include "engine/Math.h"

namespace qx::battle::camera {

// Truncates toward zero; NaN gives 0, values beyond the 32-bit range (infinities too) give the
// nearest end of the range.
int32_t ToInt32(float value);
// The arc sine and cosine in radians of the value clamped to [-1, 1]; NaN gives 0.
float SafeAsin(float value);
float SafeAcos(float value);

// The preset zoom for a team box: the larger of the box's x extent / divisorX and z extent /
// divisorZ, times zoomValue, truncated, then held within [minZoom, maxZoom] (the lower bound
// wins when they cross). A box without roles or a divisor of 0 stays within the bounds too.
int32_t TeamZoom(engine::Vector3 teamSize, int32_t zoomValue, int32_t divisorX, int32_t divisorZ,
                 int32_t minZoom, int32_t maxZoom);

}  // namespace qx::battle::camera
