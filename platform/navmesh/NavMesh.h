#pragma once
// A navigation mesh of our own for the flat battle and skirmish grounds: walkable rectangles on
// horizontal planes (each with an area), obstacles that sampling keeps out of, agents that walk
// in straight lines, and the agent types' build settings. No path finding: an agent heads
// straight for its destination.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace navmesh {

class NavMeshObstacle;

struct NavMeshHit {
    engine::Vector3 position;
    float distance = 0;
    int32_t mask = 0;  // the area bit of the surface that was hit
    bool hit = false;
};

struct NavMeshBuildSettings {
    int32_t agentTypeID = 0;
    std::string name;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
};

struct NavMeshQueryFilter {
    int32_t agentTypeID = 0;
    int32_t areaMask = -1;
};

class NavMesh {
  public:
    static constexpr int32_t AllAreas = -1;

    // A walkable rectangle [minX, maxX] x [minZ, maxZ] at height y; returns its id.
    static int32_t AddSurface(float minX, float minZ, float maxX, float maxZ, float y = 0,
                              int32_t area = 0);
    static void RemoveSurface(int32_t id);
    static void ClearSurfaces();

    // "Walkable" 0, "Not Walkable" 1, "Jump" 2; -1 for any other name.
    static int32_t GetAreaFromName(std::string_view name);

    // One agent type, "Humanoid" (id 0), until others are added.
    static int32_t GetSettingsCount();
    static NavMeshBuildSettings GetSettingsByIndex(int32_t index);
    static void AddSettings(NavMeshBuildSettings settings);

    // The nearest walkable point within maxDistance of source on a surface of the mask, outside
    // every enabled obstacle; false (and hit.hit false) when there is none or the input is not
    // finite.
    static bool SamplePosition(engine::Vector3 source, NavMeshHit& hit, float maxDistance,
                               int32_t areaMask);
    // The same for an agent type: an unknown type finds nothing.
    static bool SamplePosition(engine::Vector3 source, NavMeshHit& hit, float maxDistance,
                               const NavMeshQueryFilter& filter);

    // Whether a point stands on a surface of the mask and outside every obstacle.
    static bool IsWalkable(engine::Vector3 point, int32_t areaMask = AllAreas);

    // Obstacles register themselves while enabled.
    static void AddObstacle(NavMeshObstacle* obstacle);
    static void RemoveObstacle(NavMeshObstacle* obstacle);
};

}  // namespace navmesh
