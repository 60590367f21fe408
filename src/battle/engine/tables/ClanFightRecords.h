#pragma once
// The clan war's battle at a map point, replayed troop action by troop action: the battle state
// of one troop and one action waiting to be played. Plain in-memory records, built from the
// troop records and troop actions of the clan-war map response.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/TroopsAction.h"

namespace qx::battle {

enum class ClanFightActionType : int32_t {
    None = -1,
    Add = -2,
    Move = 0,
    Fight = 1,
    Dispear = 2,
    Callback = 3,  // played as Dispear, before every other action
    Dead = 10,
};

// The name of a type, or its number when it has none.
std::string ClanFightActionTypeName(ClanFightActionType type);

class ClanFightBattleRole {
  public:
    // How long a role may stay busy before CheckTime frees it, in seconds.
    static constexpr double kBusyLimitSeconds = 10.0;

    // The copies of a troop record; null for none.
    static std::shared_ptr<ClanFightBattleRole> FromTroops(
        const std::shared_ptr<com::tolvo::messages::ClanFightTroopsResponse>& troops);

    int32_t instanceId = 0;
    std::shared_ptr<com::tolvo::messages::ClanFightTroopsResponse> data;
    bool isAttacker = false;
    uint8_t lineId = 0;  // 0: not in a fight line
    int32_t index = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    // When the role last became busy, on the unscaled clock since start (seconds): the busy
    // limit holds whatever the game speed and however the wall clock is set.
    double busyTime = 0;
    bool mBusy = false;

    bool isBusy() const { return mBusy; }
    // Becoming busy stamps the time; becoming free keeps the old stamp.
    void set_isBusy(bool busy);
    // Frees a role busy for the limit or longer.
    void CheckTime();
};

class ClanFightAction {
  public:
    // The copies of a troop action, with the acting troop's role when known (null otherwise).
    static std::shared_ptr<ClanFightAction> FromAction(
        const std::shared_ptr<com::tolvo::messages::TroopsAction>& source,
        std::shared_ptr<ClanFightBattleRole> role);
    // The playing order: Callback actions first, otherwise by ascending action id.
    static bool PlaysBefore(const ClanFightAction& a, const ClanFightAction& b);
    // Sorts the pending actions into playing order; equal ones keep their order.
    static void SortPending(std::vector<std::shared_ptr<ClanFightAction>>& pending);

    int32_t actionId = 0;
    int32_t instanceId = 0;
    ClanFightActionType type = ClanFightActionType::Move;
    std::shared_ptr<ClanFightBattleRole> role;
    std::shared_ptr<com::tolvo::messages::TroopsAction> source;
    uint8_t updateLineId = 0;
    int32_t updateIndex = 0;
    int32_t updateHp = 0;
    int32_t updateContribute = 0;
    int32_t updateKillNum = 0;

    // A diagnostic text of the action; the role's parts are empty while it is not found.
    std::string ToString() const;
};

}  // namespace qx::battle
