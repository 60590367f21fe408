/*
 * Stateless helpers for battle effects: guarded calls into the particle loader and the audio
 * service, random draws, and the arithmetic of launches and angles. Input that cannot be used
 * makes the loading and sound calls do nothing and makes the time and speed functions return 0, so
 * callers need no checks of their own.
 */
#include "battle/presentation/effects/QXFEffectLoads.h"

#include <cmath>
#include <numbers>

#include "app/IAudioCtrl.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/role/RoleMath.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"

namespace qx::battle::presentation::effects {

float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

void LoadWorldParticle(int32_t id, engine::Vector3 position, engine::Quaternion rotation) {
    if (id < 1 || !engine::Vector3::IsFinite(position) || !QXLoader::Loader()) return;
    // World space as parent keeps the particle in place when the object that asked for it moves or
    // is removed.
    auto root = QXFWorldRoot::Root();
    QXLoader::Load<engine::GameObject>(id, QXLResType::TemplateParticle, position, rotation,
                                       root.Get(), nullptr, {}, QXLoader::DefaultPrority, true,
                                       true);
}

// Draws a radius, then an angle. A first draw of 0.25 gives half the radius, so a quarter of the
// points land in the inner half, which holds a quarter of the area.
engine::Vector3 RandomInDisc(float radius) {
    // The square root keeps the points uniform over the area.
    const float r = radius * std::sqrt(engine::Random::value());
    const float a = 2.0f * std::numbers::pi_v<float> * engine::Random::value();
    return {r * std::cos(a), 0, r * std::sin(a)};
}

float SafeTime(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

float LaunchSpeed(float gravity, float dis, float angle) {
    const float s = std::sin(2 * angle * engine::kDeg2Rad);
    // Written as a negation so that NaN is refused along with 0 and negative values.
    if (!(s > 0)) return 0;
    // With gravity 9.8, distance 10 and 45 degrees, s is 1 and the speed is the root of 98, about
    // 9.9.
    const float speed = std::sqrt(gravity * dis / s);
    return std::isfinite(speed) ? speed : 0;
}

engine::Vector3 InspectorEulers(engine::Quaternion rotation) {
    const engine::Vector3 e = rotation.eulerAngles();
    const engine::Vector3 up(0, 1, 0);
    const bool downwards = rolemath::Dot(rotation * up, up) < 0;
    float a = e.x;
    if (downwards) {
        // Pointing down, 30 becomes 150 and 300 becomes -120; in the other branch 300 becomes -60.
        if ((a >= 0 && a <= 90) || (a >= 270 && a <= 360)) a = 180 - a;
    } else if (a >= 270 && a <= 360) {
        a -= 360;
    }
    const float y = e.y > 180 ? e.y - 360 : e.y;
    const float z = e.z > 180 ? e.z - 360 : e.z;
    // Halves go to the even neighbour (the default rounding mode).
    return {std::nearbyint(a), std::nearbyint(y), std::nearbyint(z)};
}

void PlaySoundAt(int32_t soundId, engine::Transform& at) {
    if (soundId < 1 || !QXServices::HasInstance()) return;
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
        audio->Play(soundId, &at, QXAudioType::Sound, false, false);
}

void PlayRandomSoundAt(int32_t rangeMin, int32_t rangeMax, int32_t probability,
                       engine::Transform& at) {
    // The draw runs from 0 to 99, so a probability of 0 never plays and 100 always goes on to the
    // sound.
    if (engine::Random::Range(0, 100) >= probability) return;
    // The upper bound of an integer Range is exclusive, hence the 1 added to let rangeMax itself
    // be drawn.
    PlaySoundAt(engine::Random::Range(rangeMin, rangeMax + 1), at);
}

}  // namespace qx::battle::presentation::effects
