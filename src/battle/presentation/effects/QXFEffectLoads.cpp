#include "battle/presentation/effects/QXFEffectLoads.h"

#include <cmath>
#include <numbers>

#include "app/IAudioCtrl.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"

namespace qx::battle::presentation::effects {

bool IsFinite(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

void LoadWorldParticle(int32_t id, engine::Vector3 position, engine::Quaternion rotation) {
    if (id < 1 || !IsFinite(position) || !QXLoader::Loader()) return;
    auto root = QXFWorldRoot::Root();
    QXLoader::Load<engine::GameObject>(id, QXLResType::TemplateParticle, position, rotation,
                                       root.Get(), nullptr, {}, QXLoader::DefaultPrority, true,
                                       true);
}

engine::Vector3 RandomInDisc(float radius) {
    // The square root keeps the points uniform over the area.
    const float r = radius * std::sqrt(engine::Random::value());
    const float a = 2.0f * std::numbers::pi_v<float> * engine::Random::value();
    return {r * std::cos(a), 0, r * std::sin(a)};
}

void PlaySoundAt(int32_t soundId, engine::Transform& at) {
    if (soundId < 1 || !QXServices::HasInstance()) return;
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
        audio->Play(soundId, &at, QXAudioType::Sound, false, false);
}

}  // namespace qx::battle::presentation::effects
