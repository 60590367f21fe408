#pragma once
// The positions of a clan-war formation: constant text map 22704 holds one JSON
// ClanFightEmbattleCell per position id; the dictionary is built on first use and kept for the
// run. A troop's power counts each placed general's fighting capacity at its position's share.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "staterecords/ClanFightEmbattleCell.h"

namespace qx {

class ClanFightEmbattleCells {
  public:
    static constexpr int32_t CellTextsId = 22704;
    using Cells = OrderedMap<int32_t, std::shared_ptr<com::tolvo::messages::ClanFightEmbattleCell>>;

    // Position id -> cell, converted from the constant dictionary as loaded at the first call;
    // texts that do not convert are logged and left out.
    static const Cells& Dict();
    // The position's share in thousandths; 0 for a position without a cell.
    static int32_t OpRate(int32_t position);
    // startValue plus, per occupied (position, fighting capacity), capacity x share / 1000, each
    // term truncated toward zero.
    static int64_t TroopPower(int64_t startValue,
                              const std::vector<std::pair<int32_t, int64_t>>& occupied);
};

}  // namespace qx
