/*
 * Evaluates conditions, prices, times and texts from home-city records, with no state kept between
 * calls and no function relying on another. They only read their arguments, except MergeEscort,
 * which writes into the record it is given as the known one. Where a presence flag guards a
 * reference, the pointer is tested as well, because the flag alone does not prove that an object
 * is there.
 */
#include "protocol/city/CityRules.h"

#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_PlayerEscortTroops.h"

namespace qx::city {

// Building 20035 and building 35 both reduce to 35, so in the city with index 3 either one gets
// place 30035.
int32_t BuildPosId(int32_t buildId, int32_t cityIndex) {
    const int32_t number = buildId >= 10000 ? buildId % 10000 : buildId;
    return number + cityIndex * 10000;
}

bool IsOwnBuilding(const msg::QX8_DungeonBuildResponse& build, int32_t gameUserId) {
    return build.get_Id() == gameUserId;
}

bool IsOwnMainHall(const msg::QX8_DungeonBuildResponse& build, int32_t gameUserId) {
    return build.get_Build_type() == 0 && build.get_User_id() == gameUserId;
}

bool IsCollectable(const msg::QX8_DungeonBuildResponse& build) {
    // The test for a positive period comes first because a building without output, period 0 and
    // gathered time 0, would otherwise pass 0 >= 0.
    return build.get_Output_period() > 0 && build.get_Output_cd_time() >= build.get_Output_period();
}

bool HasDisaster(const msg::QX8_DungeonBuildResponse& build) {
    const auto& buffs = build.get_BuffList();
    return build.__isset.buffList && buffs && !buffs->empty();
}

bool AtUpgradeLimit(const msg::QX8_DungeonBuildResponse& build, int32_t mainHallLevel) {
    // Type 0 is the main hall, which its own level cannot limit. Under a hall of level 10, a
    // building of level 10 is at the limit and one of level 9 is not.
    return build.get_Build_type() != 0 && build.get_Level() >= mainHallLevel;
}

bool HasAwardBox(const msg::QX8_DungeonMapResponse& map) {
    return map.get_AwardTemplateId() != 0 && map.__isset.award && map.get_Award() != nullptr;
}

bool CanPaySweeps(const msg::QX8_DungeonGeneralClearResponse& offer, int32_t count, int32_t food) {
    // In 64 bits: a large count times the cost must not wrap into an affordable price.
    return int64_t{count} * offer.get_Food() <= food;
}

std::string AllyLogText(const std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>>& log) {
    std::string text;
    // Runs backwards, so the last entry of the list comes out first. An absent time or message
    // becomes empty text, which keeps the colour tag and its closing "[-]" paired.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        text += "[DFBBB1FF]";
        text += (*it)->get_Time().value_or("");
        text += "\n";
        text += (*it)->get_Msg().value_or("");
        text += "[-]\n";
    }
    return text;
}

bool ShowsBarbarianBar(const msg::QX8_ClanFightBarbariansInfo& side) {
    if (side.get_State() == 2) return true;
    return side.get_State() == 1 && side.get_Npc_num() != side.get_Npc_max_num();
}

void MergeEscort(msg::QX8_PlayerEscortTroops& known, const msg::QX8_PlayerEscortTroops& update) {
    // The flags decide, so a value that arrived as 0 replaces the known one, while an absent field
    // leaves it alone.
    if (update.__isset.surplusTime) known.set_SurplusTime(update.get_SurplusTime());
    if (update.__isset.allSurplusTime) known.set_AllSurplusTime(update.get_AllSurplusTime());
    if (update.__isset.protectCDTime) known.set_ProtectCDTime(update.get_ProtectCDTime());
    if (update.__isset.icon) known.set_Icon(update.get_Icon());
    if (update.__isset.cost) known.set_Cost(update.get_Cost());
    if (update.__isset.troopsNum) known.set_TroopsNum(update.get_TroopsNum());
    // A flagged but null reference was never on the wire; it must not wipe what is known.
    if (update.__isset.escortTroops && update.get_EscortTroops())
        known.set_EscortTroops(update.get_EscortTroops());
    if (update.__isset.goods && update.get_Goods()) known.set_Goods(update.get_Goods());
}

int32_t EscortTimeLeft(const msg::QX8_PlayerEscortTroops& escort) {
    // The subtraction is done in 64 bits so it cannot overflow. A total of 600 with 250 gone
    // leaves 350; the result is not held at 0, so a larger second value gives a negative time.
    return static_cast<int32_t>(int64_t{escort.get_AllSurplusTime()} - escort.get_SurplusTime());
}

}  // namespace qx::city
