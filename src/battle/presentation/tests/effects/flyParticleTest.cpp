#include <gtest/gtest.h>

#include <cmath>

#include "EffectFixture.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/effects/ShrapnelEffect.h"
#include "battle/presentation/effects/flyParticle.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace qx::battle::effecttest {
namespace {

using presentation::effects::flyParticle;
using presentation::effects::QXFEffectTemplates;
using presentation::effects::ShrapnelEffect;

class flyParticleTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        foe = MakeRole("foe", 11, {0, 0, 30}, "Defender");
        harm = Harm(11);
    }
    Ref<flyParticle> Launch(int mode, float speed, Vector3 from = {0, 0, 0}) {
        auto go = GameObject::Create("shot");
        go->transform().set_position(from);
        auto fly = go->AddComponent<flyParticle>();
        fly->particleType = mode;
        fly->moveSpeed = speed;
        fly->deathtimer = 0;
        fly->SetHitEffectId(QXFEffectTemplates::kMuzzleFlash);
        fly->SetTargetObject(Ref<GameObject>(&foe->gameObject()));
        fly->SetHarmData(harm);
        return fly;
    }
    Ref<QXFAIRole> foe;
    HarmRecord harm;
};

TEST_F(flyParticleTest, ThePitchGivesTheLaunchAngle) {
    auto go = GameObject::Create("shot");
    auto fly = go->AddComponent<flyParticle>();
    struct Case {
        float pitch;  // degrees about x; negative is nose up
        float angle;
    };
    for (Case c : {Case{-75, 60}, Case{-30, 30}, Case{-0.4f, 1}, Case{20, 1}}) {
        go->transform().set_rotation(Quaternion::Euler(c.pitch, 0, 0));
        EXPECT_FLOAT_EQ(flyParticle::LaunchAngle(fly->OutputInpectorEulers().x), c.angle)
            << c.pitch;
    }
    EXPECT_EQ(flyParticle::CalculateSpeed(0, 45), 0);
    EXPECT_NEAR(flyParticle::CalculateSpeed(10, 45), std::sqrt(98.0f), 1e-3f);
}

// Every flight mode reaches the target once: one hit event with the target and its entry, the
// hit effect where it hit, and the effect gone soon after; a mode outside 0-4 never flies. A
// speed of 0 arrives at once rather than never.
TEST_F(flyParticleTest, EachFlightModeHitsOnceAndGoes) {
    struct Case {
        int mode;
        float speed;
        bool hits;
    };
    for (Case c : {Case{0, 60, true}, Case{1, 60, true}, Case{2, 60, true}, Case{3, 60, true},
                   Case{4, 60, true}, Case{1, 0, true}, Case{5, 60, false}}) {
        raised.clear();
        loader->requests.clear();
        auto fly = Launch(c.mode, c.speed);
        auto go = Ref<GameObject>(&fly->gameObject());
        for (int i = 0; i < 300 && raised.empty(); ++i) Frames(1);
        ASSERT_EQ(raised.size(), c.hits ? 1u : 0u) << c.mode;
        if (!c.hits) continue;
        EXPECT_EQ(raised[0].id, GameEventConst::FINGHT_HURT_PROCESS);
        EXPECT_EQ(raised[0].role, foe);
        EXPECT_EQ(raised[0].harm, harm);
        ASSERT_EQ(loader->requests.size(), 1u) << c.mode;
        EXPECT_EQ(loader->requests[0]->id, QXFEffectTemplates::kMuzzleFlash);
        EXPECT_LE(Flat(loader->requests[0]->position, foe->transform().position()), 4.5f) << c.mode;
        Frames(5);
        EXPECT_FALSE(go) << c.mode;
        EXPECT_EQ(raised.size(), 1u);
    }
}

// The hit pushes the target's body up and tilts it by whole degrees within the shot's angle; a
// body of the firm mass, or a target without one, is not moved.
TEST_F(flyParticleTest, TheHitPushesALightBodyAboveTheTargetAndTiltsIt) {
    struct Case {
        float mass;
        bool pushed;
    };
    engine::Random::SetSource([] { return 0u; });
    for (Case c : {Case{10, true}, Case{flyParticle::kFirmMass, false}}) {
        SCOPED_TRACE(c.mass);
        auto body = foe->gameObject().AddComponent<engine::Rigidbody>();
        body->mass = c.mass;
        body->useGravity = false;  // the push stays to be read
        auto fly = Launch(0, 60);
        fly->force = 30;
        fly->angel = 15;
        for (int i = 0; i < 300 && raised.empty(); ++i) Frames(1);
        ASSERT_FALSE(raised.empty());
        raised.clear();
        const Vector3 up = foe->transform().rotation() * Vector3(0, 1, 0);
        if (c.pushed) {
            EXPECT_NEAR(body->velocity.y, 30 / c.mass * engine::Time::fixedDeltaTime(), 1e-4f);
            // The lowest draws: -15 degrees about x and about z.
            const float lean = std::cos(15 * 3.14159265f / 180);
            EXPECT_NEAR(up.y, lean * lean, 1e-3f);
        } else {
            EXPECT_EQ(body->velocity.y, 0);
            EXPECT_FLOAT_EQ(up.y, 1);
        }
        engine::DestroyImmediate(body);
        foe->transform().set_rotation(Quaternion::identity());
    }
    engine::Random::SetSource(nullptr);
    auto fly = Launch(0, 60);
    for (int i = 0; i < 300 && raised.empty(); ++i) Frames(1);
    EXPECT_EQ(raised.size(), 1u) << "a target without a body is hit all the same";
}

// A curve flight with its target 1.5 away strikes at its first step; the harm follows 0.2 s on.
TEST_F(flyParticleTest, ACurveFlightNextToItsTargetHitsAtOnce) {
    auto fly = Launch(1, 60, {0, 0, 28.5f});
    Frames(1);
    EXPECT_EQ(loader->requests.size(), 1u);
    EXPECT_FALSE(fly->HasHit());
    Frames(5);
    EXPECT_EQ(Count(GameEventConst::FINGHT_HURT_PROCESS), 1);
}

// The slow motion after the impact gives the game speed back as it was before.
TEST_F(flyParticleTest, TheSlowMotionGivesTheGameSpeedBack) {
    engine::Time::set_timeScale(1);
    auto fly = Launch(2, 60);
    fly->timeScale_ratio = 0.2f;
    float slowest = 1;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        slowest = std::min(slowest, engine::Time::timeScale());
    }
    EXPECT_NEAR(slowest, 0.2f * 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// Shrapnel shows its hit effect on the target at once and deals the harm 2.5 s later.
TEST_F(flyParticleTest, ShrapnelHitsTwoAndAHalfSecondsAfterItsStart) {
    auto go = GameObject::Create("shrapnel");
    auto s = go->AddComponent<ShrapnelEffect>();
    s->SetHitEffectId(QXFEffectTemplates::kHitEffect);
    s->SetTargetObject(Ref<GameObject>(&foe->gameObject()));
    s->SetHarmData(harm);
    Frames(1, 0.1f);
    EXPECT_EQ(loader->requests.size(), 1u);
    Frames(23, 0.1f);
    EXPECT_TRUE(raised.empty());
    Frames(3, 0.1f);
    EXPECT_EQ(Count(GameEventConst::FINGHT_HURT_PROCESS), 1);
}

}  // namespace
}  // namespace qx::battle::effecttest
