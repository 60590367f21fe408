/*
 * Answers whether an id is a known player attribute and what it is called, both through one binary
 * search over a constant table. PlayerData::ConvertValue uses the first answer as a filter, so
 * adding or removing a row also changes which records reach its callbacks.
 */
#include "state/player/PlayerAttribute.h"

#include <algorithm>
#include <utility>

namespace qx {
namespace {

// The names view string literals, which live as long as the program, so a view handed to a caller
// never dangles.
struct Named {
    int32_t id;
    std::string_view name;
};

// Sorted by id for the binary search.
constexpr Named kNames[] = {
    {0, "unknow"},
    {1, "user_id"},
    {2, "user_long_id"},
    {3, "playerLevel"},
    {4, "exp"},
    {5, "upgrade_exp"},
    {6, "vipLvl"},
    {7, "pay_gold"},
    {8, "money"},
    {9, "gold"},
    {10, "food"},
    {11, "prestige"},
    {12, "token"},
    {13, "maxToken"},
    {14, "qiao_dao_num"},
    {18, "active_degree"},
    {21, "contribute"},
    {22, "build_clear_cd"},
    {23, "max_money"},
    {24, "max_food"},
    {25, "max_embattle_count"},
    {26, "forces"},
    {30, "fighting_capacity"},
    {31, "clan"},
    {32, "dungeon_id"},
    {33, "dungeon_map_id"},
    {34, "dungeon_general_id"},
    {35, "opration_id"},
    {36, "iron"},
    {37, "lead"},
    {38, "stone"},
    {39, "wood"},
    {40, "max_iron"},
    {41, "max_lead"},
    {42, "max_stone"},
    {43, "max_wood"},
    {44, "country_coin"},
    {45, "technical_integral"},
    {46, "ladder_score"},
    {55, "today_pay_money"},
    {100, "month_card"},
    {101, "lifetime_month_card"},
    {102, "buy_list"},
    {103, "month_card_date"},
    {104, "month_card_level"},
    {105, "total_fighting"},
    {106, "player_image"},
    {107, "player_mounts_image"},
    {108, "player_signals"},
    {109, "player_popularity"},
    {110, "player_equip"},
    {111, "player_gem"},
    {112, "player_plane_image"},
    {124, "equipBuffer"},
    {138, "legion_name"},
    {143, "roleCreateTime"},
    {144, "clan_ranking_id"},
    {145, "clan_contribute"},
    {146, "clan_ranking_name"},
    {147, "next_dungeon_id"},
    {149, "forever_month_card"},
    {150, "military"},
    {151, "maxMilitary"},
    {152, "max_fighting"},
    {153, "book"},
    {154, "icon"},
    {155, "sex"},
    {156, "userName"},
    {157, "nobility"},
    {158, "food_hour"},
    {159, "money_hour"},
    {160, "forces_hour"},
    {161, "expAdding"},
    {163, "worldDungeonState"},
    {164, "countyResourcesState"},
    {165, "payToken"},
    {166, "playerPrivilege"},
    {167, "cabinet"},
    {168, "clanFightMyPointId"},
    {169, "privilegeBuildNum"},
    {170, "redenvelopeNum"},
    {171, "clanFightAutoJoin"},
    {172, "clanFightStationedPointId"},
    {173, "clanFightStationNum"},
    {174, "clanFightStationMax"},
    {175, "belleFighting"},
    {176, "childrenFighting"},
    {177, "physicalStrength"},
    {178, "playerBuffText"},
    {179, "childCrossScore"},
    {180, "childCoin1"},
    {181, "childCoin2"},
    {182, "qihuIcon"},
    {183, "qqIcon"},
    {184, "qqTile"},
    {186, "month_card_date2"},
    {187, "month_card_level2"},
    {189, "month_card2"},
    {192, "titleMap"},
    {300, "kfzKingTip"},
    {501, "nameColor"},
    {503, "signal"},
    {504, "serverName"},
    {505, "serverId"},
    {506, "account_id"},
    {507, "clan_name"},
};

// Returns the row of the id or null. A row added out of order may never be found, with no error to
// show it. The ids have gaps, so lower_bound gives only a candidate: 15 lands on the row of 18 and
// fails the equality test, while 600 gives the end, which must be tested before the row is read.
const Named* Find(int32_t id) {
    auto it = std::lower_bound(std::begin(kNames), std::end(kNames), id,
                               [](const Named& n, int32_t v) { return n.id < v; });
    return it != std::end(kNames) && it->id == id ? &*it : nullptr;
}

}  // namespace

// Id 0 has a row and so counts as an attribute. Negative ids have none, which keeps negated 64-bit
// carriers out: -8 lands on the row of 0 and is refused.
bool IsPlayerAttribute(int32_t id) { return Find(id) != nullptr; }

// An unknown id gives an empty view; no row has an empty name, so emptiness alone tells the two
// cases apart.
std::string_view PlayerAttributeName(int32_t id) {
    const auto* n = Find(id);
    return n ? n->name : std::string_view();
}

}  // namespace qx
