#pragma once
// The escort troops lined up in the shared multi-team formation editor (cell mode, screen
// 68118): the own escort troops as teams of six cells, their names from their strongest
// general, the one-key rule, and the save as the escort request.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "ui/framework/FormationSeams.h"

namespace qx::features::activity {

using EscortFormation = OrderedMap<int32_t, TeamCells>;

struct LineupGeneral {
    int32_t id = 0;
    int32_t soldierType = 0;
    int64_t power = 0;
};

// One-key: each troop's cell k takes the strongest remaining general of soldier type k + 1,
// then every troop in turn is topped up to five generals from the strongest left of any type.
void OneKeyLineup(EscortFormation& formation, std::vector<LineupGeneral> generals);

class EscortLineup {
  public:
    static constexpr int32_t ScreenId = 68118, kSlots = 6, kShownMax = 5;
    static constexpr int32_t kEmptyName = 26003, kCountFormat = 7055, kMaxTroopSum = 26019;
    static constexpr int32_t kCountLabel = 4, kTotalLabel = 5, kGeneralGrid = 2, kTeamName = 1,
                             kTeamMark = 5;

    // The own escort troops (or three empty ones) as the editor's teams, with their names.
    static std::shared_ptr<EscortLineup> FromOwnTroops();
    // Opens the editor and drives it; nothing without the formation feature's opener.
    static void Open();

    EscortFormation formation;
    std::map<int32_t, std::string> names;

    MultiEmbattleCallbacks Callbacks(IMultiEmbattleEditor& editor);
    // The troops that hold at least one general, as the escort request sends them.
    EscortFormation Saved(const OrderedMap<int32_t, TeamCells>& troops) const;
    // Count, total fighting power and the strongest general's name of a team's cells.
    struct Figures {
        int32_t count = 0;
        int64_t total = 0;
        std::string strongest;
    };
    static Figures FiguresOf(const OrderedMap<int32_t, int32_t>& cells);
};

}  // namespace qx::features::activity
