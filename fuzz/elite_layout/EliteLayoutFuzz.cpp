// Arbitrary bytes as an elite-trial layout stored in the preferences and as a map's node list
// with the random draws of a new layout. A stored text reads only when it is within range; a
// drawn layout keeps at most twelve nodes, numbered 1 to n, on distinct tank slots 1 to 12, reads
// back as it was written, and its current stage shows no node past its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/campaign/challenges/EliteTrialLayout.h"

namespace {

using namespace qx::features::campaign;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckLayout(const MiniMapLevelNode& l) {
    Check(l.Nodes.size() <= static_cast<size_t>(kEliteSlots));
    Check(l.MaxNode == static_cast<int32_t>(l.Nodes.size()));
    Check(l.CurrentStage >= 1 && l.CurrentStage <= std::max(1, l.MaxStage));
    std::set<int32_t> slots;
    for (size_t k = 0; k < l.Nodes.size(); ++k) {
        const auto& n = l.Nodes[k];
        Check(n.Index == static_cast<int32_t>(k) + 1);
        Check(n.TankParentIndex >= 1 && n.TankParentIndex <= kEliteSlots);
        Check(slots.insert(n.TankParentIndex).second);
    }
    for (size_t k : EliteStageNodes(l)) {
        Check(k < l.Nodes.size());
        Check(EliteStageOf(k) <= l.CurrentStage);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    const std::string stored(reinterpret_cast<const char*>(data), split);
    if (const auto read = ParseEliteLayout(stored)) CheckLayout(*read);

    // The rest: a node count, each node's state, then the random draws.
    size_t at = split;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const size_t count = next() % 20;
    std::vector<EliteNodeState> nodes;
    for (size_t k = 0; k < count; ++k)
        nodes.push_back({static_cast<int32_t>(k) + 1, static_cast<int32_t>(next() % 5)});
    EliteRandom random = [&](int32_t lo, int32_t hi) {
        const int32_t b = static_cast<int8_t>(next());
        // Out of range on purpose now and then: the layout must cope.
        return hi > lo && (b & 1) ? lo + (b & 0x7f) % (hi - lo) : b;
    };
    const bool missing = next() == 0xff;
    ElitePositions positions =
        [&](int32_t id) -> std::optional<std::vector<std::pair<float, float>>> {
        if (missing) return std::nullopt;
        std::vector<std::pair<float, float>> out;
        for (int k = 0; k < kEliteSlots; ++k)
            out.emplace_back(static_cast<float>(id + k), static_cast<float>(next()));
        return out;
    };
    const auto layout = MakeEliteLayout(1, nodes, random, positions);
    if (!layout) return 0;
    CheckLayout(*layout);
    const auto back = ParseEliteLayout(EliteLayoutToJson(*layout));
    Check(back && *back == *layout);
    return 0;
}
