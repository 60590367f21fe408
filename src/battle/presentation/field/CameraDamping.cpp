/*
 * Moves camera values toward their targets with a damped spring step and folds angles to one turn.
 * The functions hold no state: the caller owns the velocity and hands the same variable back on
 * the next frame.
 */
#include "battle/presentation/field/CameraDamping.h"

#include <cmath>

namespace qx::battle::presentation::field {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (!std::isfinite(current) || !std::isfinite(target)) {
        velocity = 0;
        return current;
    }
    // Written as a negated comparison so that a NaN frame time also lands here.
    if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
    if (!std::isfinite(velocity)) velocity = 0;
    if (!(smoothTime >= 0.0001f)) smoothTime = 0.0001f;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x by a polynomial; for x above 0 the divisor exceeds 1, so long frames damp
    // instead of blowing up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (output > target)) {
        // Going from 0 to 10, an output of 10.5 makes both comparisons true and ends on 10.
        output = target;
        velocity = 0;
    }
    return output;
}

engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                           engine::Vector3& velocity, float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

float AngleRemainder(float degrees) {
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0f) : 0.0f;
}

float Angle360(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which is outside the range.
    return a >= 360.0f ? 0.0f : a;
}

float AngleStep(float current, float desired) {
    float d = desired - current;
    if (!std::isfinite(d)) return 0.0f;
    // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it stays 340 and
    // returns as -20.
    d -= std::floor(d / 360.0f) * 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace qx::battle::presentation::field
