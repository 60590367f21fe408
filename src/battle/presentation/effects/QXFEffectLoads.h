#pragma once
// What the projectiles, planes and bombs of the battle share: a particle template placed in world
// space under the battle world root (fire and forget), a random point in a flat disc, and a sound
// played at an object.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Transform.h"

namespace qx::battle::presentation::effects {

// Loads particle template `id` under the world root at `position`, `rotation` (world space,
// priority 50, pooled first, no callback). Nothing for an id below 1, a position that is not
// finite, or while no loader is registered.
void LoadWorldParticle(int32_t id, engine::Vector3 position, engine::Quaternion rotation);

// A point uniformly inside the disc of that radius in the x-z plane (y is 0), from engine::Random.
engine::Vector3 RandomInDisc(float radius);

// Plays the sound through the audio service at `at` (audio type Sound, not looping, not
// smoothed); nothing for an id below 1 or without the service.
void PlaySoundAt(int32_t soundId, engine::Transform& at);

bool IsFinite(engine::Vector3 v);
// The distance between two points on the x-z plane.
float FlatDistance(engine::Vector3 a, engine::Vector3 b);

}  // namespace qx::battle::presentation::effects
