#pragma once
// What the projectiles, planes, bombs and scene scripts of the battle share: a particle template
// placed in world space under the battle world root (fire and forget), a random point in a flat
// disc, a sound played at an object, and the launch and rotation arithmetic of the projectiles.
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
// With `probability` percent chance, one sound drawn from [rangeMin, rangeMax] at `at`.
void PlayRandomSoundAt(int32_t rangeMin, int32_t rangeMax, int32_t probability,
                       engine::Transform& at);

// A wait or flight time that is not finite, or not above 0, is no wait: an engine wait of NaN
// seconds would never end.
float SafeTime(float seconds);

// The launch speed that carries a projectile under gravity `gravity` over the flat distance `dis`
// when launched `angle` degrees above the horizon: sqrt(g dis / sin(2 angle)). 0 where that has
// no finite value: sin(2 angle) not above 0 (straight up or down, or beyond), NaN, or g dis < 0.
float LaunchSpeed(float gravity, float dis, float angle);

// A rotation as an editor shows its angles: x folded by the up direction (pointing down: x in
// 0..90 or 270..360 becomes 180 - x; else 270..360 loses 360), y and z above 180 less 360, each
// rounded to the nearest whole degree, halves to the even neighbour.
engine::Vector3 InspectorEulers(engine::Quaternion rotation);
// The distance between two points on the x-z plane.
float FlatDistance(engine::Vector3 a, engine::Vector3 b);

}  // namespace qx::battle::presentation::effects
