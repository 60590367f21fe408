#pragma once
// The rules of the multi-team editor that need no screen: where a tapped general goes, when two
// teams count as the same, the id of an added team and which add-team button shows.
#include <cstdint>
#include <vector>

#include "base/OrderedMap.h"

namespace qx::features::army::teams {

using Cells = OrderedMap<int32_t, int32_t>;

// The cell of a team (cell -> general, 0 empty) a general of soldierType takes: -1 when the team
// holds maxSum generals or has no empty cell; else the first empty cell of his row (cells 0-2
// take types 1-3, cells 3-5 types 4-6), else the first empty cell, both in the map's order.
int32_t EmptyCellFor(const Cells& cells, int32_t maxSum, int32_t soldierType);

// Non-zero cells.
int32_t PlacedCount(const Cells& cells);

// Both missing, or the same count and every id of a also in b.
bool SameList(const std::vector<int32_t>* a, const std::vector<int32_t>* b);
// Both missing, or the same count and every key of a in b with the same value.
bool SameCells(const Cells* a, const Cells* b);

// The largest id plus one; 1 when there is none or all are 0 or less.
int32_t NextTeamId(const std::vector<int32_t>& ids);

// Which add-team button shows for n teams: the lower one (9999) while n < 4, the upper one (20)
// from 4 on, neither once n reaches maxTroop.
struct AddTeamButtons {
    bool lower = false;
    bool upper = false;
    bool operator==(const AddTeamButtons&) const = default;
};
AddTeamButtons AddButtonsFor(int32_t teams, int32_t maxTroop);

}  // namespace qx::features::army::teams
