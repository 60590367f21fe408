/*
 * Converts the position texts into cells once, on the first lookup, and computes troop power from
 * their shares. OpRate and TroopPower both go through Dict, which rebuilds the cells after a
 * static reset has dropped them.
 */
#include "state/tables/ClanFightEmbattleCells.h"

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "state/tables/JsonRecord.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

struct Built {
    std::shared_ptr<ClanFightEmbattleCells::Cells> cells;
    Built() {
        // The callback keeps this address, so the object has to stay in place; the static in State
        // ensures that.
        RegisterStaticReset([this] { cells.reset(); });
    }
};

Built& State() {
    static Built built;
    return built;
}

}  // namespace

const ClanFightEmbattleCells::Cells& ClanFightEmbattleCells::Dict() {
    auto& state = State();
    if (!state.cells) {
        auto cells = std::make_shared<Cells>();
        if (auto texts = ConstDict::Instance().GetStringDict(CellTextsId)) {
            for (const auto& [position, text] : *texts)
                if (auto cell = state::RecordFromJson<msg::ClanFightEmbattleCell>(text))
                    cells->insert_or_assign(position, cell);
        }
        state.cells = cells;
    }
    return *state.cells;
}

int32_t ClanFightEmbattleCells::OpRate(int32_t position) {
    const auto& cells = Dict();
    auto at = cells.find(position);
    return at == cells.end() || !at->second ? 0 : at->second->get_OpRate();
}

int64_t ClanFightEmbattleCells::TroopPower(
    int64_t startValue, const std::vector<std::pair<int32_t, int64_t>>& occupied) {
    int64_t power = startValue;
    for (const auto& [position, capacity] : occupied) {
        // The product is taken wide, so a large capacity does not wrap before the division.
        const __int128 product = static_cast<__int128>(capacity) * OpRate(position);
        power += static_cast<int64_t>(product / 1000);
    }
    return power;
}

}  // namespace qx
