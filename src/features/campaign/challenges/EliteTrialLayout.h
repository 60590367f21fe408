#pragma once
// The elite trial's mini-map layout: where each node of a map stands (a point of one of five point
// layouts, a tank slot), made at random once per map and kept as JSON in the player preferences,
// and which nodes the current stage of six shows. Pure functions, so the stored text and the
// random draws can be checked without a screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx::features::campaign {

struct MiniMapSmNode {
    int32_t Id = 0;
    int32_t Index = 0;  // 1-based place in the node list, the number on its point
    int32_t State = 0;  // 0 open, 1 beaten (award waiting), 2 done, 3 not yet open
    float X = 0, Y = 0;
    int32_t TankParentIndex = 0;  // tank slot 1-12
    bool operator==(const MiniMapSmNode&) const = default;
};

struct MiniMapLevelNode {
    int32_t MapId = 0;
    int32_t MaxNode = 0;
    int32_t CurrentNodeID = -1;
    int32_t BackGroundImgId = 0;
    int32_t MiniMapImgId = 0;
    int32_t CurrentStage = 1;
    int32_t MaxStage = 0;
    std::vector<MiniMapSmNode> Nodes;
    bool operator==(const MiniMapLevelNode&) const = default;
};

struct EliteNodeState {
    int32_t id = 0;
    int32_t state = 0;
};

constexpr int32_t kEliteOnceMax = 6;
constexpr int32_t kEliteSlots = 12;
constexpr int32_t kElitePointLayoutFirst = 500, kElitePointLayouts = 5;
constexpr int32_t kEliteBackgroundStart = 11121300, kEliteMiniMapStart = 11111300;
constexpr int32_t kEliteImageCount = 5;

// Stage (from 1) of the node at 0-based list position k.
int32_t EliteStageOf(size_t k);
// The current node of a node list: the last one in state 0 or 1; -1 for none.
int32_t EliteCurrentNode(const std::vector<EliteNodeState>& nodes);

// A uniform integer in [lo, hi).
using EliteRandom = std::function<int32_t(int32_t lo, int32_t hi)>;
// The twelve point positions of point layout element id (500-504); none when it is missing.
using ElitePositions = std::function<std::optional<std::vector<std::pair<float, float>>>(int32_t)>;

// A new layout: the point layout, the image pair, then each node's position and tank slot, in
// that order of draws. Only the first twelve nodes are laid out (the rest are logged). None when
// the chosen point layout is missing or has fewer than twelve positions.
std::optional<MiniMapLevelNode> MakeEliteLayout(int32_t mapId,
                                                const std::vector<EliteNodeState>& nodes,
                                                const EliteRandom& random,
                                                const ElitePositions& positions);

std::string EliteLayoutToJson(const MiniMapLevelNode& layout);
// A stored layout read back with checks: an object of the members written, at most twelve nodes
// with indexes 1..n, distinct tank slots within 1-12, finite positions and stages that fit the
// node count. None for anything else, so the caller draws a new one.
std::optional<MiniMapLevelNode> ParseEliteLayout(const std::string& text);

// The list positions of the nodes the current stage shows: from the current node up to the end
// of its stage, those in state 0, 1 or 3. None without a current node.
std::vector<size_t> EliteStageNodes(const MiniMapLevelNode& layout);

// Whether no node of the layout is left to fight or collect (none in state 0, 1 or 3).
bool EliteLayoutCleared(const MiniMapLevelNode& layout);

}  // namespace qx::features::campaign
