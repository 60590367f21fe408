/*
 * Checks image effects and particles by the records they leave, not by pixels. Rendering a camera
 * passes the image through the enabled effects on its object, and the blits noted on the way show
 * sources, targets and sizes; target 0 is the output. The particle tests step the loop and read
 * the particles back into a plain array. Both groups use a fixture that sets known sizes or rates,
 * on which the numbers in the tests depend.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ImageEffects.h"
#include "engine/Loop.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Graphics;
using engine::Loop;
using engine::RenderTexture;

namespace {

// Halves the image through a named shader, or copies it.
class HalfEffect : public engine::Behaviour, public engine::IImageEffect {
  public:
    engine::Ref<engine::Material> material;
    bool half = true;
    // Both paths finish by writing the destination, because in a chain that image is the next
    // effect's source.
    void OnRenderImage(const RenderTexture& source, RenderTexture* destination) override {
        if (!half) {
            Graphics::Blit(source, destination, material.Get());
            return;
        }
        // An 800x400 source gives a 400x200 image. Shrinking goes through the material, growing
        // back is a plain copy. The temporary has to be released in the same call, or the count
        // the tests read would not return to 0.
        auto* small = RenderTexture::GetTemporary(source.width / 2, source.height / 2);
        Graphics::Blit(source, small, material.Get());
        Graphics::Blit(*small, destination);
        RenderTexture::ReleaseTemporary(small);
    }
};

struct ImageEffectsTest : ::testing::Test {
    void SetUp() override {
        engine::Screen::SetResolution(800, 400);
        // The list of blits is shared by all tests, so what an earlier one drew must go before
        // anything is counted.
        Graphics::ClearBlits();
        cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
    }
    engine::Ref<engine::Camera> cam;
};

TEST_F(ImageEffectsTest, WithoutEffectsTheImageIsCopiedToTheOutput) {
    engine::ImageEffects::Render(*cam);
    ASSERT_EQ(Graphics::blits().size(), 1u);
    const auto& b = Graphics::blits()[0];
    EXPECT_EQ(b.target, 0);
    EXPECT_EQ(b.targetWidth, 800);
    EXPECT_EQ(b.shader, "");
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(ImageEffectsTest, EffectsChainAndReleaseTheirImages) {
    auto shader = engine::Shader::Register("Test/Half");
    auto first = cam->gameObject().AddComponent<HalfEffect>();
    first->material = engine::Material::Create(shader);
    auto second = cam->gameObject().AddComponent<HalfEffect>();
    second->half = false;
    auto disabled = cam->gameObject().AddComponent<HalfEffect>();
    disabled->set_enabled(false);

    engine::ImageEffects::Render(*cam);
    const auto& blits = Graphics::blits();
    // Two blits from the halving effect and one from the copying effect; the disabled one adds
    // none. The image goes 800x400 to 400x200, back to 800 wide in a temporary, and then to the
    // output. Comparing source with the previous target proves the links between them.
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[0].shader, "Test/Half");
    EXPECT_EQ(blits[0].targetWidth, 400);
    EXPECT_EQ(blits[0].targetHeight, 200);
    EXPECT_EQ(blits[1].source, blits[0].target);
    EXPECT_NE(blits[1].target, 0) << "the first effect feeds the second, not the output";
    EXPECT_EQ(blits[1].targetWidth, 800);
    EXPECT_EQ(blits[2].source, blits[1].target);
    EXPECT_EQ(blits[2].target, 0);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(ImageEffectsTest, InstalledRenderingRunsEachFrameUntilRemoved) {
    engine::ImageEffects::Install();
    engine::ImageEffects::Install();
    Loop::Step(0.1f);
    EXPECT_EQ(Graphics::blits().size(), 1u) << "installing twice renders once";
    Loop::Step(0.1f);
    EXPECT_EQ(Graphics::blits().size(), 1u) << "only the latest frame is recorded";
    engine::ImageEffects::Uninstall();
    Loop::Step(0.1f);
    EXPECT_EQ(Graphics::blits().size(), 1u);
}

TEST(MaterialVector, RoundTripsThroughTheMaterial) {
    auto m = engine::Material::Create(engine::Shader::Register("Test/Vec"));
    engine::SetVector(*m, "_V", {1, 2, 3, 4});
    EXPECT_EQ(engine::GetVector(*m, "_V"), (engine::Vector4{1, 2, 3, 4}));
}

struct ParticlesTest : ::testing::Test {
    void SetUp() override {
        go = GameObject::Create("fx");
        go->transform().set_position({1, 2, 0});
        ps = go->AddComponent<engine::ParticleSystem>();
        // Ten a second for one second would settle at ten particles, so the cap of 5 is reached
        // within two steps of 0.25 s.
        ps->rateOverTime = 10;
        ps->startLifetime = 1;
        ps->startSpeed = 2;
        ps->maxParticles = 5;
    }
    engine::Ref<GameObject> go;
    engine::Ref<engine::ParticleSystem> ps;
};

TEST_F(ParticlesTest, EmitsAgesMovesAndCapsItsParticles) {
    Loop::Step(0.25f);  // 2.5 due: 2 emitted, half carried
    ASSERT_EQ(ps->aliveParticleCount(), 2);
    engine::Particle p[8];
    ASSERT_EQ(ps->GetParticles(p, 8), 2);
    // A new particle starts at the object's position with its full lifetime; it is neither moved
    // nor aged in the step that emits it.
    EXPECT_EQ(p[0].position, (engine::Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(p[0].remainingLifetime, 1);
    Loop::Step(0.25f);
    // Another 2.5 plus the carried half makes 3, and 2 + 3 is exactly the cap. The first particle
    // has aged 0.25 s and risen 2 * 0.25 = 0.5, from y = 2 to 2.5.
    ASSERT_EQ(ps->GetParticles(p, 8), 5);
    EXPECT_FLOAT_EQ(p[0].remainingLifetime, 0.75f);
    EXPECT_TRUE(engine::Vector3::Approximately(p[0].position, {1, 2.5f, 0}));
    // The first two particles, emitted in step one, use up their one second in step five, which
    // makes room under the cap.
    for (int i = 0; i < 3; ++i) Loop::Step(0.25f);
    EXPECT_EQ(ps->GetParticles(p, 8), 5) << "the oldest died, new ones filled the cap";
    EXPECT_GT(p[0].remainingLifetime, 0);
}

TEST_F(ParticlesTest, WrittenParticlesAreKeptAndStoppedSystemsDrainOut) {
    // Stopping ends the emission by rate, while an explicit Emit still works and the living
    // particles go on ageing.
    ps->Stop();
    ps->Emit(3);
    engine::Particle p[3];
    ASSERT_EQ(ps->GetParticles(p, 3), 3);
    for (auto& x : p) x.position = {7, 7, 7};
    // GetParticles fills the caller's array, so the edits have to be written back before the next
    // read shows them.
    ps->SetParticles(p, 3);
    ASSERT_EQ(ps->GetParticles(p, 3), 3);
    EXPECT_EQ(p[2].position, (engine::Vector3{7, 7, 7}));
    Loop::Step(0.25f);
    Loop::Step(0.25f);
    EXPECT_EQ(ps->aliveParticleCount(), 3) << "a stopped system emits nothing";
    // With a lifetime of 1, all three are still there after 0.5 s and gone after four steps of
    // 0.25 s.
    Loop::Step(0.25f);
    Loop::Step(0.25f);
    EXPECT_EQ(ps->aliveParticleCount(), 0);
    ps->Emit(2);
    ps->Clear();
    EXPECT_EQ(ps->aliveParticleCount(), 0);
}

}  // namespace
