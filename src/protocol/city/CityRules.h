#pragma once

// Rules the city screens apply to the home-city records: building places and states, map award
// boxes, the sweep food check, the alliance log text, the barbarian bar and escort updates.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class QX8_DungeonBuildResponse;
class QX8_DungeonMapResponse;
class QX8_DungeonGeneralClearResponse;
class QX8_DungeonAllyLogResponse;
class QX8_ClanFightBarbariansInfo;
class QX8_PlayerEscortTroops;
}  // namespace com::tolvo::messages

namespace qx::city {

namespace msg = com::tolvo::messages;

// A building's place on a shared region's map: its number (taken modulo 10000 from 10000 on)
// plus 10000 times the index of its city.
int32_t BuildPosId(int32_t buildId, int32_t cityIndex);

// A building belongs to the player when its city's owner is the player.
bool IsOwnBuilding(const msg::QX8_DungeonBuildResponse& build, int32_t gameUserId);

// The player's own main hall, the camera's home.
bool IsOwnMainHall(const msg::QX8_DungeonBuildResponse& build, int32_t gameUserId);

// The output can be collected once the gathered seconds reach a positive period.
bool IsCollectable(const msg::QX8_DungeonBuildResponse& build);

// A set, non-empty disaster list means the building has a disaster.
bool HasDisaster(const msg::QX8_DungeonBuildResponse& build);

// A building other than the main hall cannot be upgraded beyond the main hall's level.
bool AtUpgradeLimit(const msg::QX8_DungeonBuildResponse& build, int32_t mainHallLevel);

// A map places its award box only with a template id and an award.
bool HasAwardBox(const msg::QX8_DungeonMapResponse& map);

// Whether `count` sweeps (or fights) of the offer are paid by `food`.
bool CanPaySweeps(const msg::QX8_DungeonGeneralClearResponse& offer, int32_t count, int32_t food);

// The alliance log as the message board shows it: newest entry first, each as
// "[DFBBB1FF]" time, a line break, the text and "[-]", then a line break.
std::string AllyLogText(const std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>>& log);

// A side's troop bar shows while it is fought, and while it waits once troops have been lost.
bool ShowsBarbarianBar(const msg::QX8_ClanFightBarbariansInfo& side);

// An escort that arrives again replaces the journey fields (4 to 11) it carries and keeps the
// others; owner, name and route stay.
void MergeEscort(msg::QX8_PlayerEscortTroops& known, const msg::QX8_PlayerEscortTroops& update);

// Seconds of the journey still ahead.
int32_t EscortTimeLeft(const msg::QX8_PlayerEscortTroops& escort);

}  // namespace qx::city
