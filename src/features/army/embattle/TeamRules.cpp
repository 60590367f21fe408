/*
 * Plain functions over cell maps and id lists for the multi-team editor. They keep no state and
 * change none of their arguments, so a result depends on the input alone.
 */
#include "features/army/embattle/TeamRules.h"

#include <algorithm>

namespace qx::features::army::teams {

int32_t PlacedCount(const Cells& cells) {
    int32_t n = 0;
    for (const auto& [cell, general] : cells)
        if (general != 0) ++n;
    return n;
}

int32_t EmptyCellFor(const Cells& cells, int32_t maxSum, int32_t soldierType) {
    // A full team is refused before its cells are searched, so an empty cell left over beyond
    // maxSum stays empty.
    if (PlacedCount(cells) >= maxSum) return -1;
    // Truncating toward zero, as the rows are numbered: type 0 and below fall in the first row.
    const int32_t row = (soldierType - 1) / 3;
    for (const auto& [cell, general] : cells)
        if (general == 0 && cell / 3 == row) return cell;
    for (const auto& [cell, general] : cells)
        if (general == 0) return cell;
    return -1;
}

bool SameList(const std::vector<int32_t>* a, const std::vector<int32_t>* b) {
    // Past this line both pointers are set: two nulls have returned true and a single null false.
    if (!a || !b) return !a && !b;
    if (a->size() != b->size()) return false;
    // Order does not matter here: {7, 9} matches {9, 7}.
    return std::all_of(a->begin(), a->end(),
                       [b](int32_t id) { return std::find(b->begin(), b->end(), id) != b->end(); });
}

bool SameCells(const Cells* a, const Cells* b) {
    if (!a || !b) return !a && !b;
    if (a->size() != b->size()) return false;
    for (const auto& [cell, general] : *a) {
        auto it = b->find(cell);
        if (it == b->end() || it->second != general) return false;
    }
    return true;
}

int32_t NextTeamId(const std::vector<int32_t>& ids) {
    // Starting at 0 keeps the first id at 1.
    int32_t top = 0;
    for (int32_t id : ids) top = std::max(top, id);
    return top + 1;
}

AddTeamButtons AddButtonsFor(int32_t teams, int32_t maxTroop) {
    if (teams >= maxTroop) return {};
    if (teams < 4) return {true, false};
    return {false, true};
}

}  // namespace qx::features::army::teams
