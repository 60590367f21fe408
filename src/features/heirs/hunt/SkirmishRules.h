#pragma once
// The rules of the skirmish that plays behind the hunt screen, apart from the engine: reading the
// formation settings, choosing the children's and the bandits' settings, a role's target search
// and its state table. The skirmish decides nothing on the server's side; these rules only
// decide who walks where and whom it strikes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace qx::features::heirs {

struct SimulateFormationSetting {
    enum RoleType : int32_t { Child = 0, Enemy = 1 };
    int32_t roleType = Child;
    int32_t formationType = 0;
    int32_t gridDistance = 0;  // thousandths of a world unit
    int32_t secondParameter = 0;
    int32_t count = 0;
    int32_t modelId = 0;
    int32_t skillId = 0;
    bool operator==(const SimulateFormationSetting&) const = default;
};

// A JSON array of settings (members by these names); none when the text does not read as one
// (logged). An empty text is an empty list.
std::optional<std::vector<SimulateFormationSetting>> ParseFormationSettings(
    const std::string& text);

// The children's setting for n children: the first Child setting of exactly n; else the Child
// count nearest to n (the earlier setting on a tie); else the first setting; none for no settings.
std::optional<SimulateFormationSetting> ChildFormationSetting(
    const std::vector<SimulateFormationSetting>& settings, int32_t n);

// The bandit settings a wave may be drawn from: Enemy settings whose count is within maxD of the
// children's number, else every Enemy setting (possibly none).
std::vector<SimulateFormationSetting> EnemyFormationCandidates(
    const std::vector<SimulateFormationSetting>& settings, int32_t children, int32_t maxD);

enum class SkirmishState : int32_t { Idle = 0, Move = 1, Fight = 2, Dead = 3, Revert = 4 };

// What the target search sees of a role.
struct SkirmishRoleView {
    int32_t team = 1;  // 1 children, 2 bandits
    SkirmishState state = SkirmishState::Idle;
    engine::Vector3 position;
    bool claimed = false;  // another role has it as its target
};

// The index of the searcher's target in `roles`, none for no target. Unclaimed live roles of the
// other team first (all live ones when none is unclaimed; a bandit always looks at all live
// ones); the nearest wins, the later one on an equal distance. A child takes only a target
// nearer than fov; a bandit any.
std::optional<size_t> FindSkirmishTarget(const std::vector<SkirmishRoleView>& roles,
                                         size_t searcher, float fov);

// One tick of a role's state table.
struct SkirmishTick {
    SkirmishState state;
    bool busy;
    float homeDistance;    // from its birth point
    bool targetLive;       // its current target exists and is not dead
    float targetDistance;  // to the current target, when live
    bool searchFinds;      // what a search would find (asked only where the table searches)
};
enum class SkirmishAction : int32_t {
    None,
    ClearBusy,
    Search,
    PlayIdle,
    Attack,
    ChaseTarget,
    Wait,
    WalkHome,
    KeepWalking
};
struct SkirmishStep {
    SkirmishAction action;
    SkirmishState next;
    bool searched = false;  // the step ran a search
};
SkirmishStep StepSkirmishRole(const SkirmishTick& t, float stopDistance, float revertDistance);

}  // namespace qx::features::heirs
