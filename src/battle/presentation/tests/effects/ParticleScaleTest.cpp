#include <gtest/gtest.h>

#include <vector>

#include "battle/presentation/effects/SceneEffectBehaviours.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"

namespace qx::battle::effecttest {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Ref;
using presentation::effects::ParticleScale;

// An effect with a system of its own and two below it, one of them switched off.
class ParticleScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = GameObject::Create("Effect");
        scale = root->AddComponent<ParticleScale>();
        systems.push_back(root->AddComponent<ParticleSystem>());
        for (const char* name : {"Sparks", "Smoke"}) {
            auto child = GameObject::Create(name);
            child->transform().SetParent(&root->transform(), false);
            systems.push_back(child->AddComponent<ParticleSystem>());
        }
        systems[2]->gameObject().SetActive(false);
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->startSize = sizes[i];
    }
    Ref<GameObject> root;
    Ref<ParticleScale> scale;
    std::vector<Ref<ParticleSystem>> systems;
    const std::vector<float> sizes = {2, 3, 4};
};

TEST_F(ParticleScaleTest, ScreensNarrowerThanWideScaleTheCachedSizes) {
    struct Case {
        int width, height;
        float factor;
    };
    const std::vector<Case> cases = {
        {1024, 768, 0.75f},  // 4:3
        {1280, 1024, 0.703125f},
        {1920, 1080, 1},
        {2560, 1080, 1},  // wider keeps the size
    };
    scale->CacheParticleScale();
    ASSERT_EQ(scale->m_initialSizes, sizes);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine::Screen::SetResolution(c.width, c.height);
        scale->ResetParticleScale();
        for (size_t i = 0; i < systems.size(); ++i)
            EXPECT_FLOAT_EQ(systems[i]->startSize, c.factor * sizes[i]);
    }
}

TEST_F(ParticleScaleTest, EachSystemKeepsItsOwnCachedSize) {
    engine::Screen::SetResolution(1024, 768);
    // Nothing cached: nothing changes.
    scale->ResetParticleScale();
    EXPECT_FLOAT_EQ(systems[0]->startSize, sizes[0]);
    scale->CacheParticleScale();
    scale->ResetParticleScale();
    // A system added since keeps its size until cached; caching again neither compounds the
    // scale of the others nor shifts their values.
    auto late = GameObject::Create("Late");
    late->transform().SetParent(&root->transform(), false);
    auto added = late->AddComponent<ParticleSystem>();
    added->startSize = 9;
    scale->ResetParticleScale();
    EXPECT_FLOAT_EQ(added->startSize, 9);
    scale->CacheParticleScale();
    // Switching systems on or off in between keeps each with its own value.
    systems[2]->gameObject().SetActive(true);
    systems[1]->gameObject().SetActive(false);
    scale->ResetParticleScale();
    for (size_t i = 0; i < systems.size(); ++i)
        EXPECT_FLOAT_EQ(systems[i]->startSize, 0.75f * sizes[i]);
    EXPECT_FLOAT_EQ(added->startSize, 0.75f * 9);
}

}  // namespace
}  // namespace qx::battle::effecttest
