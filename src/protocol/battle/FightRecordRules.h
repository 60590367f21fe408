#pragma once
// Rules that the battle and campaign screens apply to the records as they arrive; kept beside
// the records so that every reader applies them alike.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class FamousGeneral;
class FightActionResponse;
class FightFriendDataResponse;
class HarmTargetResponse;
class QX8_FormationAllResponse;
class QX8_GeneralResponse;
class QX9_MapLevelBackground;
class QX9_MapLevelItem;
class QX9_MapLevelNode;
}  // namespace com::tolvo::messages

namespace qx::protocol {

namespace msg = ::com::tolvo::messages;

// Hit points of a unit: the 64-bit twin whenever it arrived, else the 32-bit field widened.
int64_t UnitHp(const msg::FightFriendDataResponse& unit);
int64_t UnitMaxHp(const msg::FightFriendDataResponse& unit);

// A hit changes hit points when either damage field is non-zero (the 32-bit one included).
bool HarmChangesHp(const msg::HarmTargetResponse& harm);
// Floating-text kinds of a harm (the HUD's template is 501061000 + kind): the HP change floats
// as 100 + damage type, type 18 as 705 and type 11 not at all; a defence as 200 + its type; a
// dander change as 111 when negative and 113 when positive, nothing at 0.
std::optional<int32_t> HpChangeFloatKind(int8_t damageType);
int32_t DefenseFloatKind(int8_t defenseType);
std::optional<int32_t> DanderChangeFloatKind(int16_t changeDander);
// Each text of a harm's attribute list floats with this kind.
inline constexpr int32_t kAttributeTextFloatKind = 700;

// The battle-log lines of an action: the per-language map's entry for `language` when it has
// one, else the plain list when it arrived; null when neither applies.
std::shared_ptr<std::vector<std::string>> ActionLogLines(const msg::FightActionResponse& action,
                                                         const std::string& language);

// The bonus lines of a formation answer: its text split at line feeds, empty lines dropped.
std::vector<std::string> FormationBonusLines(const msg::QX8_FormationAllResponse& response);

// Stars won over all stages of a famous general.
int64_t FamousGeneralStars(const msg::FamousGeneral& general);
// All 15 stars are won and no box of the famous general is left unclaimed (state below 2).
bool IsFamousGeneralCompleted(const msg::FamousGeneral& general);

using GeneralList = std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>;
// The general that the defeat advice points at: the lowest 64-bit fighting capacity, the last
// one among equals; empty entries are skipped; null when no entry is left.
std::shared_ptr<msg::QX8_GeneralResponse> AdvisedGeneral(const GeneralList& generals);
// The advice's goto command with every "{0}" replaced by the general id in decimal.
std::string AdviceGotoCommand(const std::string& gotoCmd, int32_t generalId);

// One page of a main-level map with the level points on it.
struct MapLevelPage {
    std::shared_ptr<msg::QX9_MapLevelBackground> background;
    std::shared_ptr<std::vector<std::shared_ptr<msg::QX9_MapLevelItem>>> points;
};
// The pages of a whole map in display order: ascending page index, pages of equal index in
// arrival order. Empty when the node is an update (no pages).
std::vector<MapLevelPage> MapLevelPages(const msg::QX9_MapLevelNode& node);
// A map is swept rather than fought when any point's goto command names the sweep screen.
bool IsSweepMap(const msg::QX9_MapLevelNode& node);

// What the boss says after a conquest (attach data of type 2).
struct MapLevelBossTalk {
    int32_t bossGeneralIcon = 0;
    std::string bossGeneralTalk;
    // The game event carries the visit count as a signed byte, so it wraps (300 becomes 44).
    int8_t addVisitNum = 0;
};
// Null when the text is not a JSON object, or a number in it is no integer of its field's width
// (32 bits for the icon, 8 for the visits).
std::optional<MapLevelBossTalk> ParseMapLevelBossTalk(const std::string& jsonData);

}  // namespace qx::protocol
