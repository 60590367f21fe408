#pragma once
// Scalar helpers of the battle camera with a defined result for every input: a frame time or a
// smoothing time of 0 divides nothing, and values that are not finite leave the current value.
#include "engine/Math.h"

namespace qx::battle::presentation::field {

// Critically damped smoothing of `current` toward `target` over about `smoothTime` seconds, with
// `velocity` kept between calls and no speed limit. A frame time that is not above 0 (or not
// finite) returns `current` and leaves the velocity; a smoothing time below 0.0001 counts as
// 0.0001; a target or current value that is not finite returns `current` with the velocity at 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                           engine::Vector3& velocity, float smoothTime, float deltaTime);

// Remainder of degrees by 360 with the sign of the dividend (370 -> 10, -30 -> -30); not finite
// gives 0.
float AngleRemainder(float degrees);
// Degrees wrapped into [0, 360); not finite gives 0.
float Angle360(float degrees);
// The turn from `current` to `desired` in degrees: their difference wrapped into [0, 360], less
// 360 when above 180.
float AngleStep(float current, float desired);

}  // namespace qx::battle::presentation::field
