/*
 * Tests the components that place an emitter's particles along a rectangle or a circle, and the
 * glow that fits those paths to a button. A path is a list of points built when it is empty, and a
 * particle's place on it follows from the share of its lifetime already used. The glow reaches its
 * line and circle through its element table, so the fixture fills that table before adding the
 * glow component. Emitters here neither emit nor age, which leaves the shapers as the sole cause
 * of movement.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/ParticleSystem.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/effects/ParticleShapers.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Particle;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// The label names the particle or point in the failure message, as the values alone would not tell
// which call failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// An emitter that neither emits nor ages, so only the shaper moves its particles.
Ref<engine::ParticleSystem> StillEmitter(GameObject& go, int max) {
    auto ps = go.AddComponent<engine::ParticleSystem>();
    ps->rateOverTime = 0;
    ps->simulationSpeed = 0;
    ps->maxParticles = max;
    return ps;
}

// The used share is (start - remaining) / start: Aged(4, 1) is three quarters through its life.
Particle Aged(float start, float remaining) {
    Particle p;
    p.startLifetime = start;
    p.remainingLifetime = remaining;
    return p;
}

TEST(ParticleShaperTest, EachParticleSitsAtThePointOfItsAge) {
    auto go = GameObject::Create("fx");
    go->transform().set_position({10, 0, 0});
    auto ps = StillEmitter(*go, 4);
    auto line = go->AddComponent<ParticlesLine>();
    // A quarter per step gives four steps on each of four sides plus the closing point, hence 17
    // points.
    line->rect = Vector2(4, 2);
    line->percent = 0.25f;
    line->center = Vector3(1, 1, 0);
    // These have used 0, 1/2 and 3/4 of their lives. On a path of 16 steps that is point 0, 8 and
    // 12, which are all corners of the 4 by 2 rectangle.
    const Particle in[] = {Aged(1, 1), Aged(2, 1), Aged(4, 1)};
    ps->SetParticles(in, 3);

    engine::Loop::Step(0.1f);
    ASSERT_EQ(line->positions.size(), 17u) << "built on the first frame";
    Particle out[4];
    ASSERT_EQ(ps->GetParticles(out, 4), 3);
    const Vector3 base(11, 1, 0);  // object position + center
    ExpectNear(out[0].position, base + Vector3(-2, -1, 0), "newborn: corner A");
    ExpectNear(out[1].position, base + Vector3(2, 1, 0), "half way: corner C");
    ExpectNear(out[2].position, base + Vector3(-2, 1, 0), "three quarters: corner D");
}

// With no radius there is no path, and the particle goes to the world origin, not to the object at
// (5, 5, 0).
TEST(ParticleShaperTest, ACircleWithoutRadiusLeavesParticlesAtTheOrigin) {
    auto go = GameObject::Create("fx");
    go->transform().set_position({5, 5, 0});
    auto ps = StillEmitter(*go, 2);
    auto circle = go->AddComponent<ParticlesCircle>();
    Particle p = Aged(1, 0.5f);
    // Starts away from both the origin and the object, so the result cannot be a position that was
    // merely left alone.
    p.position = Vector3(3, 3, 3);
    ps->SetParticles(&p, 1);
    engine::Loop::Step(0.1f);
    EXPECT_TRUE(circle->positions.empty());
    Particle out;
    ASSERT_EQ(ps->GetParticles(&out, 1), 1);
    ExpectNear(out.position, Vector3(0, 0, 0), "no path");
    circle->radius = 2;
    engine::Loop::Step(0.1f);
    EXPECT_EQ(circle->positions.size(), 40u) << "tried again every frame";
}

// No emitter is needed to build the path. Its 41 points are four sides of ten steps plus the
// closing point.
TEST(ParticleShaperTest, AShaperWithoutEmitterOnlyBuildsItsPath) {
    auto go = GameObject::Create("fx");
    auto line = go->AddComponent<ParticlesLine>();
    engine::Loop::Step(0.1f);
    EXPECT_EQ(line->positions.size(), 41u);
}

// Puts a line and a circle on one child of the glow, so each test can see that the style fits one
// of them and leaves the other.
struct ShapersShinnyFixture : ::testing::Test {
    Ref<GameObject> glow = GameObject::Create("glow");
    Ref<ParticlesShinny> shinny;
    Ref<ParticlesLine> line;
    Ref<ParticlesCircle> circle;

    ShapersShinnyFixture() {
        // Starts hidden, so an active glow afterwards must be the work of OnStart().
        glow->SetActive(false);
        auto table = glow->AddComponent<QXRefData>();
        auto fx = toolkittest::AddElement(*table, *glow, 1);
        line = fx->AddComponent<ParticlesLine>();
        circle = fx->AddComponent<ParticlesCircle>();
        // Replaces the object that AddElement() registered under 1 with the line component itself;
        // the circle goes under 2.
        table->SetElement(1, QXRefObject(Ref<engine::Object>(line)));
        table->SetElement(2, QXRefObject(Ref<engine::Object>(circle)));
        shinny = glow->AddComponent<ParticlesShinny>();
    }
    static Ref<engine::Transform> Button(int w, int h) {
        auto b = GameObject::Create("button");
        auto sprite = b->AddComponent<widgets::Sprite>();
        sprite->set_width(w);
        sprite->set_height(h);
        return Ref<engine::Transform>(&b->transform());
    }
};

TEST_F(ShapersShinnyFixture, RectStyleFitsTheLinesAndRebuildsTheirPaths) {
    // A stale path of one point. Finding 81 points without a frame in between shows that the fit
    // itself rebuilt it: four sides of 20 steps, plus one.
    line->positions = {Vector3(9, 9, 9)};
    auto button = Button(100, 30);
    shinny->OnStart(button);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(shinny->transform().parent() == button.Get());
    EXPECT_FLOAT_EQ(line->rect.x, 100);
    EXPECT_FLOAT_EQ(line->rect.y, 30);
    EXPECT_FLOAT_EQ(line->percent, 0.05f);
    EXPECT_EQ(line->positions.size(), 81u);
    EXPECT_FLOAT_EQ(circle->radius, 0) << "circles are left alone";

    // A size no fit would give, used to see whether the second start on the same button writes the
    // rectangle again.
    line->rect = Vector2(1, 1);
    shinny->OnStart(button);
    EXPECT_FLOAT_EQ(line->rect.x, 1) << "the same root is not fitted again";
    shinny->OnStop();
    EXPECT_FALSE(glow->activeSelf());
    shinny->OnStart(Ref<engine::Transform>());
    EXPECT_TRUE(glow->activeSelf()) << "no root only shows the glow";
}

// The radius is half the longer side, so 40 by 60 gives 30. Unlike the lines, a circle with points
// keeps them when fitted and gets a new path on a frame once they are cleared.
TEST_F(ShapersShinnyFixture, CircleStyleKeepsAnExistingPathUntilItHasNone) {
    shinny->mStyle = ParticlesShinny::Style::Circle;
    circle->positions = {Vector3(1, 0, 0)};
    shinny->OnStart(Button(40, 60));
    EXPECT_FLOAT_EQ(circle->radius, 30);
    EXPECT_FLOAT_EQ(circle->percent, 0.05f);
    EXPECT_EQ(circle->positions.size(), 1u) << "not rebuilt by the fit";
    circle->positions.clear();
    engine::Loop::Step(0.1f);
    EXPECT_EQ(circle->positions.size(), 80u);
    ExpectNear(circle->positions[0], Vector3(30, 0, 0), "starts east");
}

// The value 7 is cast in to reach the case that matches no style. The 1 and 0 below are the sizes
// the shapes had before.
TEST_F(ShapersShinnyFixture, AnUnknownStyleFitsNothingButShowsTheGlow) {
    shinny->mStyle = static_cast<ParticlesShinny::Style>(7);
    shinny->OnStart(Button(100, 30));
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FLOAT_EQ(line->rect.x, 1);
    EXPECT_FLOAT_EQ(circle->radius, 0);
}

}  // namespace
}  // namespace qx
