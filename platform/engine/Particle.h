#pragma once

#include "engine/Math.h"

namespace engine {

// One live particle of an emitter, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color startColor = {1, 1, 1, 1};
    float startSize = 1;
    float startLifetime = 1;
    // Seconds left; the particle dies when it reaches 0.
    float remainingLifetime = 1;
};

}  // namespace engine
