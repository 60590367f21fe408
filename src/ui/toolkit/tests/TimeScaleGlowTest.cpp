// The outline glow beside the game speed: path shapes of the movers, laps, the coordinator that
// fits them to a button and drives them, the badge's glow seam, and the camera width fit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/effects/ParticleGlow.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// Compares all three axes within 0.001, since points built with sine and cosine miss exact values
// such as 0 by rounding.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Counter-clockwise from the positive x axis, so 0 degrees is (r, 0), 90 is (0, r) and 180 is (-r,
// 0).
Vector3 AtDegrees(float r, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180;
    return {r * std::cos(a), r * std::sin(a), 0};
}

TEST(GlowPathTest, ACircleRunsCounterClockwiseInEvenSteps) {
    const float r = 50;
    // The point count is 4 divided by the step: 0.1 gives 40 points of 360 / 40 = 9 degrees, 0.5
    // gives 8 and 1 gives 4. A radius of 0 gives an empty path.
    auto tr = GlowPaths::Circle(r, 0.1f, true);
    ASSERT_EQ(tr.size(), 40u);
    for (size_t i = 0; i < tr.size(); ++i)
        ExpectNear(tr[i], AtDegrees(r, 9.f * static_cast<float>(i)), "9 degrees apart from 0");
    ExpectNear(tr[10], Vector3(0, r, 0), "the eleventh point is N");
    auto other = GlowPaths::Circle(r, 0.1f, false);
    ASSERT_EQ(other.size(), 40u);
    // The path without tr has the same number of points but starts one step past W and closes on
    // W: 189 + 39 * 9 = 540, which is 180 degrees.
    ExpectNear(other.front(), AtDegrees(r, 189), "from 189 degrees");
    ExpectNear(other.back(), Vector3(-r, 0, 0), "to W");
    EXPECT_EQ(GlowPaths::Circle(r, 0.5f, true).size(), 8u) << "c = 2";
    EXPECT_EQ(GlowPaths::Circle(r, 1, false).size(), 4u) << "c = 1: S alone below";
    EXPECT_TRUE(GlowPaths::Circle(0, 0.1f, true).empty());
}

TEST(GlowPathTest, RectanglePointCountsAndCorners) {
    struct Case {
        Vector2 rect;
        bool tr;
        bool proportional;
        size_t points;
    };
    // EvenRect gives 81 points for both 100x30 and 7x300: 4 sides of 1 / 0.05 = 20 steps, plus
    // one. The count of ProportionalRect changes with tr. A rectangle with one side of 0 has no
    // path.
    const Case cases[] = {
        {{100, 30}, true, true, 55},  {{100, 30}, false, true, 53}, {{100, 30}, true, false, 81},
        {{7, 300}, false, false, 81}, {{0, 30}, true, true, 0},     {{30, 0}, true, false, 0},
    };
    for (const auto& c : cases) {
        auto path = c.proportional ? GlowPaths::ProportionalRect(c.rect, 0.05f, c.tr)
                                   : GlowPaths::EvenRect(c.rect, 0.05f, c.tr);
        EXPECT_EQ(path.size(), c.points) << c.rect.x << "x" << c.rect.y << (c.tr ? " tr" : "")
                                         << (c.proportional ? " mover" : " emitter");
    }
    // The mover's path with tr lists B and C twice in a row.
    auto path = GlowPaths::ProportionalRect({100, 30}, 0.05f, true);
    // The rectangle is centred on the origin, so its corners lie at plus and minus 50 and 15. The
    // step is 0.05 * 100 = 5 units, which makes 30 / 5 = 6 steps from the second B at 21 to the
    // first C at 27.
    const Vector3 B(50, -15, 0), C(50, 15, 0);
    ExpectNear(path[20], B, "B at the end of the bottom edge");
    ExpectNear(path[21], B, "and again");
    ExpectNear(path[27], C, "C at the end of the right edge");
    ExpectNear(path[28], C, "and again");
    ExpectNear(path.back(), Vector3(-50, -15, 0), "ends on A");
}

TEST(GlowPathTest, ARectangleUnderOneUnitHasOnlyItsCorners) {
    // With sides of 0.5 and 0.8 no point lies between the corners. tr decides whether the path
    // starts at B or at D, and the order is counter-clockwise in both cases.
    const Vector3 A(-0.25f, -0.4f, 0), B(0.25f, -0.4f, 0), C(0.25f, 0.4f, 0), D(-0.25f, 0.4f, 0);
    auto tr = GlowPaths::ProportionalRect({0.5f, 0.8f}, 0.05f, true);
    ASSERT_EQ(tr.size(), 4u);
    const Vector3 withTr[] = {B, C, D, A};
    for (size_t i = 0; i < 4; ++i) ExpectNear(tr[i], withTr[i], "B C D A");
    auto other = GlowPaths::ProportionalRect({0.5f, 0.8f}, 0.05f, false);
    ASSERT_EQ(other.size(), 4u);
    const Vector3 without[] = {D, A, B, C};
    for (size_t i = 0; i < 4; ++i) ExpectNear(other[i], without[i], "D A B C");
}

struct MoverFixture : ::testing::Test {
    // Members are built in declaration order, so go has to stand before circle, which is added to
    // it. The radius is left for the tests to set, as the path depends on it.
    Ref<GameObject> go = GameObject::Create("mover");
    Ref<GameObject> particle = GameObject::Create("particle");
    Ref<ParticleMoveCircle> circle = go->AddComponent<ParticleMoveCircle>();
    MoverFixture() {
        particle->transform().SetParent(&go->transform(), false);
        circle->particleRoot = Ref<engine::Transform>(&particle->transform());
    }
};

TEST_F(MoverFixture, ALapJumpsFromPointToPointAndStartsOver) {
    circle->radius = 10;
    circle->center = Vector3(1, 2, 0);
    // The 40 points leave 39 gaps in a lap of one second, so a new point is due every 0.0256 s.
    // The first three updates bring the time to 0.01, 0.0156 and 0.0356 s: twice on point 0, then
    // on point 1.
    circle->OnUpdate(0.01f);
    ASSERT_EQ(circle->positions.size(), 40u) << "the path is built on first use";
    ExpectNear(particle->transform().localPosition(), Vector3(11, 2, 0), "point 0 at first");
    circle->OnUpdate(1.0f / 39 - 0.02f);
    ExpectNear(particle->transform().localPosition(), Vector3(11, 2, 0), "still point 0");
    circle->OnUpdate(0.02f);
    ExpectNear(particle->transform().localPosition(), Vector3(1, 2, 0) + AtDegrees(10, 9),
               "point 1 after 1/39 s");
    circle->OnUpdate(1);
    EXPECT_FLOAT_EQ(circle->time, 0) << "a lap ends when time reaches the duration";
    ExpectNear(particle->transform().localPosition(), Vector3(11, 2, 0), "back to point 0");
}

TEST_F(MoverFixture, NoPathPutsTheRootAtTheOriginAndIsTriedAgain) {
    // A position other than the origin shows that a mover without a path writes the root's
    // position instead of leaving it.
    particle->transform().set_localPosition(Vector3(5, 5, 5));
    circle->OnUpdate(0.1f);
    ExpectNear(particle->transform().localPosition(), Vector3(0, 0, 0), "no path");
    circle->radius = 4;
    circle->OnUpdate(0.1f);
    EXPECT_EQ(circle->positions.size(), 40u) << "built on the next frame once it can be";
}

struct ShinnyFixture : ::testing::Test {
    Ref<GameObject> glow = GameObject::Create("glow");
    Ref<ParticleMoveShinny> shinny;
    Ref<ParticleMoveLine> line;
    Ref<ParticleMoveCircle> circle;
    Ref<GameObject> particle = GameObject::Create("particle");

    ShinnyFixture() {
        // The glow stays inactive until the table, the movers and shinny are all in place, so
        // activation meets the finished setup.
        glow->SetActive(false);
        auto table = glow->AddComponent<QXRefData>();
        auto movers = toolkittest::AddElement(*table, *glow, 1);
        line = movers->AddComponent<ParticleMoveLine>();
        circle = movers->AddComponent<ParticleMoveCircle>();
        // Slot 1 holds the line mover and slot 2 the circle mover; both move the same particle.
        table->SetElement(1, QXRefObject(Ref<engine::Object>(line)));
        table->SetElement(2, QXRefObject(Ref<engine::Object>(circle)));
        particle->transform().SetParent(&movers->transform(), false);
        line->particleRoot = Ref<engine::Transform>(&particle->transform());
        circle->particleRoot = line->particleRoot;
        shinny = glow->AddComponent<ParticleMoveShinny>();
        glow->SetActive(true);
    }
    static Ref<GameObject> Button(int w, int h) {
        auto b = GameObject::Create("button");
        auto sprite = b->AddComponent<widgets::Sprite>();
        sprite->set_width(w);
        sprite->set_height(h);
        return b;
    }
};

TEST_F(ShinnyFixture, StartingOnAButtonMovesUnderItAndFitsTheMoversOfItsStyle) {
    auto button = Button(100, 30);
    shinny->OnStart(Ref<engine::Transform>(&button->transform()));
    EXPECT_TRUE(shinny->transform().parent() == &button->transform());
    EXPECT_FLOAT_EQ(line->rect.x, 100);
    EXPECT_FLOAT_EQ(line->rect.y, 30);
    EXPECT_FLOAT_EQ(line->percent, 0.05f);
    EXPECT_EQ(line->positions.size(), 55u);
    EXPECT_TRUE(circle->positions.empty()) << "the rectangle style leaves circles alone";

    engine::Loop::Step(0.1f);
    EXPECT_GT(line->time, 0) << "advanced after the frame's updates";
    EXPECT_FLOAT_EQ(circle->time, 0);

    shinny->mStyle = ParticleMoveShinny::Style::Circle;
    NewTagInfo info;
    info.boundsOffset = Vector2(4, 6);
    info.boundsSize = Vector2(20, 0);
    // The larger side becomes 100 + 20 = 120, so the radius is 60; the offset becomes the circle's
    // centre.
    shinny->SetBounds(shinny->bounds, info);
    EXPECT_FLOAT_EQ(circle->radius, 60) << "half the larger side after the extra size";
    EXPECT_FLOAT_EQ(circle->center.x, 4);
    EXPECT_FLOAT_EQ(circle->center.y, 6);

    shinny->OnStop();
    EXPECT_FALSE(glow->activeSelf());
    // Goes through the interface the badge uses, which has to show the glow that OnStop hid.
    INewTagGlow* seam = shinny.Get();
    seam->OnStartL();
    EXPECT_TRUE(glow->activeSelf()) << "the badge's start shows the glow again";
}

TEST_F(ShinnyFixture, TheSameRootIsNotFittedTwiceAndRealTimeIgnoresTheTimeScale) {
    auto button = Button(100, 30);
    shinny->OnStart(Ref<engine::Transform>(&button->transform()));
    // Marks the mover: a second fit would overwrite (1, 1) with (100, 30).
    line->rect = Vector2(1, 1);
    shinny->OnStart(Ref<engine::Transform>(&button->transform()));
    EXPECT_FLOAT_EQ(line->rect.x, 1) << "a root it was fitted to already";

    engine::Time::set_timeScale(0);
    const float before = line->time;
    engine::Loop::Step(0.1f);
    EXPECT_FLOAT_EQ(line->time, before) << "game time is frozen";
    shinny->igoneTimeScale = true;
    engine::Loop::Step(0.1f);
    EXPECT_NEAR(line->time, before + 0.1f, 1e-5f);
}

TEST(ResizeCameraTest, KeepsTheDesignedWidthOnNarrowScreens) {
    struct Case {
        int w, h;
        float size;
    };
    // The designed width is 5 * 1.6 = 8. At 1024x768 the aspect is 1.333, so the size grows to 8 /
    // 1.333 = 6; at aspects 2 and 1.6 the width is reached and 5 stays.
    for (Case c : {Case{1024, 768, 6.0f}, Case{1440, 720, 5.0f}, Case{1280, 800, 5.0f}}) {
        engine::Screen::SetResolution(c.w, c.h);
        auto go = GameObject::Create("camera");
        go->SetActive(false);
        auto cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        auto fit = go->AddComponent<ResizeCamera>();
        // The fit happens on activation, so the camera's size of 5 must be set before it.
        go->SetActive(true);
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4f) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit->DesignAspect, 1.6f);
        EXPECT_FLOAT_EQ(fit->DesignWidth, 8);
    }
}

}  // namespace
}  // namespace qx
