/*
 * Draws a fresh layout for a map, writes it as JSON, reads it back with checks, and tells which
 * nodes the current stage still shows. What MakeEliteLayout builds follows the rules
 * ParseEliteLayout enforces: indexes from 1, distinct slots, and stage numbers derived from the
 * node count. Both sides must change together, or stored layouts are refused. EliteStageNodes and
 * EliteLayoutCleared judge by the states held in the layout, so the caller has to keep those
 * current.
 */
#include "features/campaign/challenges/EliteTrialLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "base/JsonInteger.h"
#include "framework/XLogger.h"

namespace qx::features::campaign {

namespace {
using Json = nlohmann::ordered_json;

// Rounds up: 0 nodes need 0 stages, 6 need 1 and 7 need 2.
int32_t StagesFor(size_t count) {
    return static_cast<int32_t>((count + kEliteOnceMax - 1) / kEliteOnceMax);
}

std::optional<int32_t> Int(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    return JsonIntegerIf<int32_t>(*it);
}

std::optional<float> Number(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    // The range is tested on the double, before the value is narrowed to float.
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return std::nullopt;
    return static_cast<float>(v);
}
}  // namespace

int32_t EliteStageOf(size_t k) { return static_cast<int32_t>(k / kEliteOnceMax) + 1; }

// There is no early exit because a later match replaces an earlier one: ids 11, 12, 13, 14 in
// states 2, 1, 0, 3 give 13.
int32_t EliteCurrentNode(const std::vector<EliteNodeState>& nodes) {
    int32_t current = -1;
    for (const auto& n : nodes)
        if (n.state == 0 || n.state == 1) current = n.id;
    return current;
}

std::optional<MiniMapLevelNode> MakeEliteLayout(int32_t mapId,
                                                const std::vector<EliteNodeState>& all,
                                                const EliteRandom& random,
                                                const ElitePositions& positions) {
    if (!random || !positions) return std::nullopt;
    std::vector<EliteNodeState> nodes = all;
    if (nodes.size() > static_cast<size_t>(kEliteSlots)) {
        // The map's art holds twelve points and twelve slots.
        XLogger::LogWarning("elite trial map " + std::to_string(mapId) + ": " +
                            std::to_string(nodes.size() - kEliteSlots) +
                            " nodes beyond the twelfth are not laid out");
        nodes.resize(kEliteSlots);
    }
    // A draw outside its range (a careless source) counts as its first value.
    auto pick = [&random](size_t left) {
        // left is at least 1 in each call: at most twelve nodes draw from twelve points and twelve
        // slots, so the last draw still has one entry.
        const int32_t n = static_cast<int32_t>(left);
        const int32_t r = random(0, n);
        return static_cast<size_t>(r < 0 || r >= n ? 0 : r);
    };
    const int32_t layout = kElitePointLayoutFirst + static_cast<int32_t>(pick(kElitePointLayouts));
    auto points = positions(layout);
    if (!points || points->size() < static_cast<size_t>(kEliteSlots)) return std::nullopt;
    points->resize(kEliteSlots);
    const int32_t image = static_cast<int32_t>(pick(kEliteImageCount));
    MiniMapLevelNode out;
    out.MapId = mapId;
    // One draw serves both ids and keeps background and mini map a pair: image 3 gives 11121330
    // and 11111330.
    out.BackGroundImgId = kEliteBackgroundStart + 10 * image;
    out.MiniMapImgId = kEliteMiniMapStart + 10 * image;
    out.MaxNode = static_cast<int32_t>(nodes.size());
    out.CurrentNodeID = EliteCurrentNode(nodes);
    out.MaxStage = StagesFor(nodes.size());
    // Stands when no node is current: the last stage, or 1 for an empty list. With eight nodes and
    // the seventh current, the loop below sets 6 / 6 + 1 = 2.
    out.CurrentStage = std::max(1, out.MaxStage);
    for (size_t k = 0; k < nodes.size(); ++k)
        if (out.CurrentNodeID != -1 && nodes[k].id == out.CurrentNodeID) {
            out.CurrentStage = EliteStageOf(k);
            break;
        }
    std::vector<int32_t> slots;
    for (int32_t s = 1; s <= kEliteSlots; ++s) slots.push_back(s);
    for (size_t k = 0; k < nodes.size(); ++k) {
        MiniMapSmNode node;
        node.Id = nodes[k].id;
        node.Index = static_cast<int32_t>(k) + 1;
        node.State = nodes[k].state;
        const size_t p = pick(points->size());
        node.X = (*points)[p].first;
        node.Y = (*points)[p].second;
        // A used point or slot leaves its list, so no two nodes share one. Drawing the point
        // before the slot matters for a seeded source, whose layouts would change with the order.
        points->erase(points->begin() + static_cast<std::ptrdiff_t>(p));
        const size_t s = pick(slots.size());
        node.TankParentIndex = slots[s];
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(s));
        out.Nodes.push_back(node);
    }
    return out;
}

std::string EliteLayoutToJson(const MiniMapLevelNode& l) {
    // ParseEliteLayout looks members up by these names; renaming one makes layouts stored earlier
    // unreadable.
    Json j;
    j["MapId"] = l.MapId;
    j["MaxNode"] = l.MaxNode;
    j["CurrentNodeID"] = l.CurrentNodeID;
    j["BackGroundImgId"] = l.BackGroundImgId;
    j["MiniMapImgId"] = l.MiniMapImgId;
    j["CurrentStage"] = l.CurrentStage;
    j["MaxStage"] = l.MaxStage;
    Json nodes = Json::array();
    for (const auto& n : l.Nodes) {
        Json o;
        o["Id"] = n.Id;
        o["Index"] = n.Index;
        o["State"] = n.State;
        o["X"] = n.X;
        o["Y"] = n.Y;
        o["TankParentIndex"] = n.TankParentIndex;
        nodes.push_back(std::move(o));
    }
    j["Nodes"] = std::move(nodes);
    return j.dump();
}

std::optional<MiniMapLevelNode> ParseEliteLayout(const std::string& text) {
    // Parsing without exceptions: malformed text comes back as a discarded value, which the next
    // line turns into none.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    MiniMapLevelNode l;
    const auto mapId = Int(j, "MapId"), maxNode = Int(j, "MaxNode"),
               current = Int(j, "CurrentNodeID"), bg = Int(j, "BackGroundImgId"),
               mini = Int(j, "MiniMapImgId"), stage = Int(j, "CurrentStage"),
               stages = Int(j, "MaxStage");
    if (!mapId || !maxNode || !current || !bg || !mini || !stage || !stages) return std::nullopt;
    const auto nodes = j.find("Nodes");
    if (nodes == j.end() || !nodes->is_array() || nodes->size() > static_cast<size_t>(kEliteSlots))
        return std::nullopt;
    std::set<int32_t> slots;
    for (size_t k = 0; k < nodes->size(); ++k) {
        const Json& o = (*nodes)[k];
        if (!o.is_object()) return std::nullopt;
        const auto id = Int(o, "Id"), index = Int(o, "Index"), state = Int(o, "State"),
                   slot = Int(o, "TankParentIndex");
        const auto x = Number(o, "X"), y = Number(o, "Y");
        if (!id || !index || !state || !slot || !x || !y) return std::nullopt;
        // insert reports a repeat, so two nodes with slot 4 refuse the whole text.
        if (*index != static_cast<int32_t>(k) + 1 || *slot < 1 || *slot > kEliteSlots ||
            !slots.insert(*slot).second)
            return std::nullopt;
        l.Nodes.push_back({*id, *index, *state, *x, *y, *slot});
    }
    const int32_t count = static_cast<int32_t>(l.Nodes.size());
    // The stored totals must agree with the nodes read: seven nodes require MaxNode 7, MaxStage 2
    // and CurrentStage 1 or 2. An empty list passes with MaxStage 0 and CurrentStage 1.
    if (*maxNode != count || *stages != StagesFor(l.Nodes.size()) || *stage < 1 ||
        *stage > std::max(1, *stages))
        return std::nullopt;
    l.MapId = *mapId;
    l.MaxNode = *maxNode;
    l.CurrentNodeID = *current;
    l.BackGroundImgId = *bg;
    l.MiniMapImgId = *mini;
    l.CurrentStage = *stage;
    l.MaxStage = *stages;
    return l;
}

std::vector<size_t> EliteStageNodes(const MiniMapLevelNode& l) {
    std::vector<size_t> out;
    if (l.CurrentNodeID == -1) return out;
    // Stays at the end if no node carries the current id, which leaves the result empty.
    size_t from = l.Nodes.size();
    for (size_t k = 0; k < l.Nodes.size(); ++k)
        if (l.Nodes[k].Id == l.CurrentNodeID) {
            from = k;
            break;
        }
    // Clamped on both sides: a negative stage would become a huge size_t, and the last stage may
    // be partly filled. Eight nodes end at 6 in stage 1 and at min(8, 12) = 8 in stage 2.
    const size_t end = std::min(l.Nodes.size(), static_cast<size_t>(std::max(0, l.CurrentStage)) *
                                                    static_cast<size_t>(kEliteOnceMax));
    for (size_t k = from; k < end; ++k) {
        const int32_t s = l.Nodes[k].State;
        if (s == 0 || s == 1 || s == 3) out.push_back(k);
    }
    return out;
}

// A beaten node still blocks clearing because its award waits; an empty layout counts as cleared.
bool EliteLayoutCleared(const MiniMapLevelNode& l) {
    for (const auto& n : l.Nodes)
        if (n.State == 0 || n.State == 1 || n.State == 3) return false;
    return true;
}

}  // namespace qx::features::campaign
