/*
 * Answers point queries on a set of flat, axis-aligned rectangles, each with one height and one
 * area number, from which registered obstacles are cut out. Surfaces, agent settings and obstacles
 * share one static State. SamplePosition moves a point onto each surface and out of the obstacles
 * and keeps the nearest result in range, while IsWalkable judges the point where it is.
 */
#include "navmesh/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/StaticReset.h"
#include "navmesh/NavMeshObstacle.h"

namespace navmesh {

namespace {

using engine::Vector3;

struct Surface {
    int32_t id;
    float minX, minZ, maxX, maxZ, y;
    int32_t area;
};

struct State {
    std::vector<Surface> surfaces;
    int32_t nextId = 1;
    std::vector<NavMeshBuildSettings> settings{{0, "Humanoid", 0.5f, 2.0f}};
    // Not owned: an obstacle has to be taken out with RemoveObstacle before it's destroyed, as
    // queries call through these pointers.
    std::vector<NavMeshObstacle*> obstacles;
};

State& S() {
    static State state;
    return state;
}

// A fresh State also restarts the ids at 1 and brings back the default settings.
const qx::StaticResetRegistration kReset([] { S() = State(); });

bool InMask(int32_t area, int32_t mask) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so this test
    // comes first.
    if (area < 0 || area > 31) return false;
    return (static_cast<uint32_t>(mask) >> area) & 1u;
}

Vector3 Clamp(const Surface& s, Vector3 p) {
    return {std::clamp(p.x, s.minX, s.maxX), s.y, std::clamp(p.z, s.minZ, s.maxZ)};
}

bool OnSurface(const Surface& s, Vector3 p) {
    return p.x >= s.minX && p.x <= s.maxX && p.z >= s.minZ && p.z <= s.maxZ;
}

bool Blocked(Vector3 p) {
    for (auto* o : S().obstacles)
        if (o->Contains(p)) return true;
    return false;
}

// The surface point nearest p that no obstacle covers: the clamped point, pushed out of each
// obstacle in turn; a few rounds settle points between touching obstacles.
bool Nearest(const Surface& s, Vector3 p, Vector3& out) {
    Vector3 q = Clamp(s, p);
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (auto* o : S().obstacles) {
            if (!o->Contains(q)) continue;
            // Pushing out can lead past the edge, so the point is clamped again.
            q = Clamp(s, o->PushOut(q));
            moved = true;
        }
        if (!moved) {
            out = q;
            return true;
        }
    }
    // The last round still moved the point, so it may lie in an obstacle again; a fully covered
    // surface ends here with false.
    if (Blocked(q)) return false;
    out = q;
    return true;
}

}  // namespace

int32_t NavMesh::AddSurface(float minX, float minZ, float maxX, float maxZ, float y, int32_t area) {
    auto& s = S();
    const int32_t id = s.nextId++;
    // A refused surface still uses up its id, and removing that id later does nothing.
    if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) ||
        !std::isfinite(maxZ) || !std::isfinite(y))
        return id;
    // Corners may come in either order; Clamp needs min <= max.
    s.surfaces.push_back({id, std::min(minX, maxX), std::min(minZ, maxZ), std::max(minX, maxX),
                          std::max(minZ, maxZ), y, area});
    return id;
}

void NavMesh::RemoveSurface(int32_t id) {
    std::erase_if(S().surfaces, [id](const Surface& s) { return s.id == id; });
}

void NavMesh::ClearSurfaces() { S().surfaces.clear(); }

int32_t NavMesh::GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return 0;
    if (name == "Not Walkable") return 1;
    if (name == "Jump") return 2;
    return -1;
}

int32_t NavMesh::GetSettingsCount() { return static_cast<int32_t>(S().settings.size()); }

NavMeshBuildSettings NavMesh::GetSettingsByIndex(int32_t index) {
    const auto& list = S().settings;
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return {-1, "", 0, 0};
    return list[static_cast<size_t>(index)];
}

void NavMesh::AddSettings(NavMeshBuildSettings settings) {
    S().settings.push_back(std::move(settings));
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
    hit = NavMeshHit{};
    // Written as a negation so that a NaN distance is refused too.
    if (!Vector3::IsFinite(source) || !(maxDistance >= 0)) return false;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& s : S().surfaces) {
        if (!InMask(s.area, areaMask)) continue;
        Vector3 q;
        if (!Nearest(s, source, q)) continue;
        const float d = (q - source).magnitude();
        // With equal distances the surface added first wins.
        if (d <= maxDistance && d < best) {
            best = d;
            // The mask holds the area's bit, not its number: area 2 gives 4.
            hit = {q, d, static_cast<int32_t>(1u << s.area), true};
        }
    }
    return hit.hit;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance,
                             const NavMeshQueryFilter& filter) {
    for (const auto& s : S().settings)
        if (s.agentTypeID == filter.agentTypeID)
            return SamplePosition(source, hit, maxDistance, filter.areaMask);
    hit = NavMeshHit{};
    return false;
}

bool NavMesh::IsWalkable(Vector3 point, int32_t areaMask) {
    if (!Vector3::IsFinite(point)) return false;
    // Blocked looks only at the point, so the first surface within 0.5 of its height settles the
    // answer.
    for (const auto& s : S().surfaces)
        if (InMask(s.area, areaMask) && OnSurface(s, point) && std::abs(point.y - s.y) <= 0.5f)
            return !Blocked(point);
    return false;
}

void NavMesh::AddObstacle(NavMeshObstacle* obstacle) {
    auto& list = S().obstacles;
    if (std::find(list.begin(), list.end(), obstacle) == list.end()) list.push_back(obstacle);
}

void NavMesh::RemoveObstacle(NavMeshObstacle* obstacle) { std::erase(S().obstacles, obstacle); }

}  // namespace navmesh
