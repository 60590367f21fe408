/*
 * Checks sampling directly, then agents driven through the engine loop. Each test lays the
 * surfaces it needs, creates an object and places it before adding the component, since the agent
 * binds to the mesh from the position it has when enabled. The expected numbers follow from the
 * agent's default height of 2 and turn rate of 120 degrees a second unless a test sets its own
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshAgent.h"
#include "navmesh/NavMeshObstacle.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using navmesh::NavMesh;
using navmesh::NavMeshAgent;
using navmesh::NavMeshHit;
using navmesh::NavMeshObstacle;

TEST(NavMeshSampling, FindsTheNearestFreePoint) {
    NavMesh::AddSurface(-10, -10, 10, 10);
    // Area 2 is bit 1 << 2 of a mask, so mask 4 finds this surface and mask 1 passes it over.
    NavMesh::AddSurface(20, -10, 30, 10, 0, 2);
    auto box = GameObject::Create("Box");
    box->transform().set_position({5, 0, 0});
    auto obstacle = box->AddComponent<NavMeshObstacle>();
    // Covers x 3 to 7 and z -1 to 1, so a source at z 0.5 is pushed out past the face at z = 1.
    obstacle->size = {4, 1, 2};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 source;
        float maxDistance;
        int32_t mask;
        bool found;
        Vector3 expect;
    } cases[] = {
        {"on the mesh", {1, 0, 2}, 1, -1, true, {1, 0, 2}},
        {"above the mesh", {1, 3, 2}, 5, -1, true, {1, 0, 2}},
        {"beyond the edge, in reach", {12, 0, 0}, 3, -1, true, {10, 0, 0}},
        {"beyond the edge, out of reach", {15, 0, 0}, 3, -1, false, {}},
        {"inside the box leaves by the nearest face", {5, 0, 0.5f}, 5, -1, true, {5, 0, 1.01f}},
        {"area outside the mask", {25, 0, 0}, 100, 1, true, {10, 0, 0}},
        {"area in the mask", {25, 0, 0}, 100, 4, true, {25, 0, 0}},
        {"NaN source", {nan, 0, 0}, 100, -1, false, {}},
        {"NaN reach", {1, 0, 1}, nan, -1, false, {}},
    };
    for (const auto& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.mask), c.found) << c.name;
        EXPECT_EQ(hit.hit, c.found) << c.name;
        if (c.found) {
            EXPECT_TRUE(Vector3::Approximately(hit.position, c.expect, 1e-3f)) << c.name;
        }
    }
    // With the obstacle gone, the point that was pushed out before is returned unchanged.
    obstacle->set_enabled(false);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0.5f}, hit, 1, -1));
    EXPECT_TRUE(Vector3::Approximately(hit.position, {5, 0, 0.5f}));
    // No settings were added for type 7, so even a point on the mesh is not found.
    navmesh::NavMeshQueryFilter unknown{7, -1};
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, unknown));
}

TEST(NavMeshAgentTest, WalksStraightAndStopsAtItsStoppingDistance) {
    NavMesh::AddSurface(-50, -50, 50, 50);
    auto go = GameObject::Create("Walker");
    go->transform().set_position({0, 2, 0});
    auto agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    // High enough to reach top speed within the first step: 1000 * 0.5 is capped at 2.
    agent->acceleration = 1000;
    agent->stoppingDistance = 1;
    ASSERT_TRUE(agent->isOnNavMesh());
    // The start at height 2 is just within the agent's reach, so binding drops it to the surface.
    EXPECT_FLOAT_EQ(go->transform().position().y, 0);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    // Half a second at speed 2 covers 1 unit, and at 120 degrees a second turns 60 of the 90
    // degrees wanted.
    engine::Loop::Step(0.5f);
    EXPECT_NEAR(go->transform().position().x, 1, 0.01f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2, 0.01f);
    // Turned toward the move.
    EXPECT_NEAR(go->transform().eulerAngles().y, 60, 0.5f);
    // Eight steps take it from 1 to 9, where the distance left equals the stopping distance; the
    // others must not move it.
    for (int i = 0; i < 20; ++i) engine::Loop::Step(0.5f);
    EXPECT_NEAR(go->transform().position().x, 9, 1e-3f);
    EXPECT_NEAR(agent->remainingDistance(), 1, 1e-3f);
    EXPECT_FLOAT_EQ(agent->velocity().magnitude(), 0);

    // The path is accepted before the stop and outlives it, so clearing the stop is enough to set
    // off again.
    agent->SetDestination({0, 0, 0});
    agent->set_isStopped(true);
    engine::Loop::Step(0.5f);
    EXPECT_NEAR(go->transform().position().x, 9, 1e-3f);
    agent->set_isStopped(false);
    engine::Loop::Step(0.5f);
    EXPECT_LT(go->transform().position().x, 9);
    // A frame of zero length moves nothing and reads no speed.
    const Vector3 before = go->transform().position();
    engine::Loop::Step(0);
    EXPECT_EQ(go->transform().position(), before);
    EXPECT_FLOAT_EQ(agent->velocity().magnitude(), 0);
    EXPECT_FALSE(agent->SetDestination({std::numeric_limits<float>::infinity(), 0, 0}));
}

TEST(NavMeshAgentTest, OffTheMeshUntilWarpedOnIt) {
    NavMesh::AddSurface(0, 0, 10, 10);
    auto go = GameObject::Create("Lost");
    go->transform().set_position({100, 0, 100});
    auto agent = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    // The nearest mesh point is the corner (10, 10), far beyond the reach of 2. The failed warp
    // leaves the object where it was.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_TRUE(agent->Warp({5, 0.08f, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    // Disabling drops the binding; enabling binds again from the current position, which the warp
    // left on the mesh.
    agent->set_enabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->set_enabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
}

}  // namespace
