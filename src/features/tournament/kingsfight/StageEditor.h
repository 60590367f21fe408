#pragma once
// The formation editor as the kings' fight and the contest finals drive it: one team per stage,
// labelled with the stage's name; the teams of stages begun are marked, and locked with a hint
// when chosen; the chosen team's count and power; the save hands the edited map over. The
// contest's preliminaries drive their own editor screen: numbered teams, a clear-all and a
// one-key fill. The editor edits the very cell maps it is given.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "ui/framework/FormationSeams.h"

namespace qx::features::tournament::stageeditor {

inline constexpr int32_t kScreen = 68052, kLockedHint = 6138, kCaption = 6139, kCountText = 7055;
inline constexpr int32_t kMaxGenerals = 5;
inline constexpr int32_t kPreliminariesScreen = 68099, kTeamLabel = 7068;

struct StageLabel {
    int32_t stage;
    std::string name;
};
using OnSave = std::function<void(const OrderedMap<int32_t, TeamCells>&)>;

// Sites placed and the power of the generals the player holds among them.
std::pair<int32_t, int64_t> CountAndPower(const OrderedMap<int32_t, int32_t>& sites);
// Opens the editor (once a warning when there is none); onReady sets it up.
void Open(std::function<void(IMultiEmbattleEditor&)> onReady, int32_t screen = kScreen);
// The callbacks, the caption, then the editor's teams from `formations` with `selected` chosen.
// `owner` guards the callbacks: once it is gone they do nothing.
void SetUp(IMultiEmbattleEditor& editor, const engine::Ref<engine::Object>& owner,
           const std::vector<StageLabel>& labels, int32_t reached,
           const OrderedMap<int32_t, TeamCells>& formations, int32_t selected, OnSave onSave);

// Empties every cell of every team.
void ClearTeams(const OrderedMap<int32_t, TeamCells>& teams);
// Clears the teams, then cell k of each team, team after team, takes the strongest general of
// soldier type k + 1 still free; then each team's places left (up to five generals) take the
// strongest generals still free, team after team, cell by cell.
void OneKeyFill(const OrderedMap<int32_t, TeamCells>& teams,
                const OrderedMap<int32_t, GeneralRecord>& generals);
// The preliminaries' editor: teams numbered from 1, the chosen team remembered, the clear-all
// and the one-key fill re-initing the editor with the same maps.
void SetUpPreliminaries(IMultiEmbattleEditor& editor, const engine::Ref<engine::Object>& owner,
                        const OrderedMap<int32_t, TeamCells>& formations, int32_t selected,
                        OnSave onSave);

}  // namespace qx::features::tournament::stageeditor
