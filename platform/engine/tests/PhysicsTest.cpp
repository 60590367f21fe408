// Rays against box colliders: which box a cast finds, where, and what it passes over; rigid
// bodies lifted off their ground and tipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Physics.h"
#include "engine/Transform.h"

using engine::BoxCollider3D;
using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::Ray;
using engine::RaycastHit;
using engine::Ref;
using engine::Vector3;

namespace {

struct Scene {
    std::vector<Ref<GameObject>> objects;
    ~Scene() {
        for (auto& o : objects)
            if (o) engine::DestroyImmediate(o);
    }
    Ref<BoxCollider3D> Box(const std::string& name, Vector3 at, Vector3 size = Vector3::one()) {
        auto go = GameObject::Create(name);
        go->transform().set_position(at);
        objects.push_back(go);
        auto box = go->AddComponent<BoxCollider3D>();
        box->size = size;
        return box;
    }
};

std::string Cast(const Ray& ray, float maxDistance = 1000, int mask = Physics::AllLayers) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxDistance, mask)) return "none";
    char at[32];
    std::snprintf(at, sizeof at, "@%.2f", hit.distance);
    return hit.collider->gameObject().name() + at;
}

TEST(Physics, ARayFindsTheNearestBoxItMeets) {
    Scene s;
    s.Box("near", {0, 0, 10});
    s.Box("far", {0, 0, 20});
    s.Box("aside", {5, 0, 5});
    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
        std::string expected;
    };
    const Case cases[] = {
        {"straight ahead", Ray::Between({0, 0, 0}, {0, 0, 1}), 1000, "near@9.50"},
        {"backwards", Ray::Between({0, 0, 0}, {0, 0, -1}), 1000, "none"},
        {"too short", Ray::Between({0, 0, 0}, {0, 0, 1}), 8, "none"},
        {"past the first", Ray::Between({0, 0, 15}, {0, 0, 16}), 1000, "far@4.50"},
        {"from inside", Ray::Between({0, 0, 10}, {0, 0, 11}), 1000, "near@0.00"},
        {"sideways", Ray::Between({0, 0, 5}, {1, 0, 5}), 1000, "aside@4.50"},
        {"parallel, beside every box", Ray::Between({0, 3, 0}, {0, 3, 1}), 1000, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cast(c.ray, c.maxDistance), c.expected) << c.what;
}

TEST(Physics, ABoxTurnsAndScalesWithItsObject) {
    Scene s;
    // Two units long on x, half a unit thick on z; turned 90 degrees it stands along z.
    auto box = s.Box("plank", {0, 0, 10}, {2, 1, 0.5f});
    const Ray ahead = Ray::Between({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Cast(ahead), "plank@9.75");
    box->transform().set_rotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Cast(ahead), "plank@9.00");  // now along z: one unit before its centre
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.f, 1e-3f);
    box->transform().set_rotation(Quaternion::identity());
    box->transform().set_localScale({1, 1, 8});  // 4 units thick: front face at 8
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
    box->center = {0, 5, 0};  // the box moved above the ray
    EXPECT_EQ(Cast(ahead), "none");
}

TEST(Physics, DisabledInactiveAndMaskedBoxesAreNotHit) {
    Scene s;
    auto first = s.Box("first", {0, 0, 5});
    s.Box("second", {0, 0, 10});
    const Ray ahead = Ray::Between({0, 0, 0}, {0, 0, 1});
    first->set_enabled(false);
    EXPECT_EQ(Cast(ahead), "second@9.50");
    first->set_enabled(true);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Cast(ahead), "second@9.50");
    first->gameObject().SetActive(true);
    first->gameObject().set_layer(5);
    EXPECT_EQ(Cast(ahead, 1000, ~(1 << 5)), "second@9.50");
    EXPECT_EQ(Cast(ahead, 1000, 1 << 5), "first@4.50");
    EXPECT_EQ(Cast(ahead), "first@4.50");
    // A ray that is no number finds nothing.
    EXPECT_EQ(Cast({{0, 0, 0}, {0, 0, std::numeric_limits<float>::quiet_NaN()}}), "none");
}

TEST(Physics, TheCameraCastsThroughAScreenPoint) {
    Scene s;
    auto cameraObject = GameObject::Create("camera");
    s.objects.push_back(cameraObject);
    auto camera = cameraObject->AddComponent<engine::Camera>();
    s.Box("centre", {0, 0, 20});
    s.Box("right", {8, 0, 20}, {2, 2, 2});
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // From the near plane, 0.3 ahead of the camera.
    EXPECT_EQ(Cast(camera->ScreenPointToRay({w / 2, h / 2, 0})), "centre@19.20");
    // The box to the right, found through its own point on the screen.
    const Vector3 onScreen = camera->WorldToScreenPoint({8, 0, 19});
    EXPECT_EQ(Cast(camera->ScreenPointToRay(onScreen)).substr(0, 6), "right@");
    EXPECT_EQ(Cast(camera->ScreenPointToRay({0, 0, 0})), "none");
}

}  // namespace

namespace {
struct Body {
    Ref<GameObject> go = GameObject::Create("Body");
    Ref<engine::Rigidbody> rb = go->AddComponent<engine::Rigidbody>();
    explicit Body(float y = 2) {
        go->transform().set_position(Vector3(1, y, 3));
        engine::Loop::Step(0.02f);  // it takes the ground it stands on
    }
    ~Body() { engine::DestroyImmediate(go); }
    float Height() const { return go->transform().position().y; }
    // The highest it rose over `seconds` of frames.
    float Peak(float seconds) {
        float top = Height();
        for (float t = 0; t < seconds; t += 0.02f) {
            engine::Loop::Step(0.02f);
            top = std::max(top, Height());
        }
        return top;
    }
};
}  // namespace

// A lift off the ground comes back down to the same ground and rests there; a plain force acts
// over one fixed step, an impulse at once.
TEST(Rigidbody, ALiftFallsBackToItsGroundAndAForceActsOverOneStep) {
    struct Case {
        engine::ForceMode mode;
        float force, mass, speed;
    };
    for (const Case& c :
         {Case{engine::ForceMode::Impulse, 4, 2, 2}, Case{engine::ForceMode::Force, 100, 1, 2},
          Case{engine::ForceMode::Force, 100, 4, 0.5f}}) {
        SCOPED_TRACE(c.force / c.mass);
        Body b;
        b.rb->mass = c.mass;
        b.rb->AddForce(Vector3(0, c.force, 0), c.mode);
        EXPECT_NEAR(b.rb->velocity.y, c.speed, 1e-4f);
        // Thrown up at v, it climbs v^2 / 2g.
        EXPECT_NEAR(b.Peak(2) - 2, c.speed * c.speed / (2 * engine::Rigidbody::kGravity), 0.03f);
        EXPECT_FLOAT_EQ(b.Height(), 2);
        EXPECT_TRUE(b.rb->Resting());
        EXPECT_FLOAT_EQ(b.go->transform().position().x, 1);
    }
}

TEST(Rigidbody, AForceBesideTheCentreTipsTheBodyAndTheGroundStraightensIt) {
    Body b;
    b.rb->AddForceAtPosition(Vector3(0, 200, 0), Vector3(0.5f, 1, 0));
    engine::Loop::StepFrames(5, 0.02f);
    const Vector3 tipped = b.go->transform().rotation() * Vector3(0, 1, 0);
    EXPECT_LT(tipped.y, 0.9999f) << "lifted on its right side, it leans";
    engine::Loop::StepFrames(150, 0.02f);
    const Vector3 up = b.go->transform().rotation() * Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, 1, 1e-4f);
    EXPECT_TRUE(b.rb->Resting());
}

TEST(Rigidbody, AKinematicOrMasslessBodyOrANonFiniteForceMovesNothing) {
    Body kinematic, massless, bad;
    kinematic.rb->isKinematic = true;
    massless.rb->mass = 0;
    kinematic.rb->AddForce(Vector3(0, 100, 0), engine::ForceMode::Impulse);
    massless.rb->AddForce(Vector3(0, 100, 0), engine::ForceMode::Impulse);
    bad.rb->AddForceAtPosition(Vector3(0, std::numeric_limits<float>::infinity(), 0),
                               Vector3(0, 1, 0));
    for (Body* b : {&kinematic, &massless, &bad}) EXPECT_FLOAT_EQ(b->Peak(1), 2);
}
