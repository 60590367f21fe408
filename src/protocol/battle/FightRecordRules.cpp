/*
 * Reads decoded battle and campaign records and derives from them hit points, floating-text kinds,
 * text lines, star counts, sorted pages and yes-or-no answers. The functions take what they need
 * as arguments and keep nothing between calls, so they can run in any order; the completion test
 * of a famous general builds on the star sum. None of them changes its input. Shared pointers
 * handed back, such as the advised general or the points of a page, still refer to the record's
 * own objects, so a caller that edits those edits the record.
 */
#include "protocol/battle/FightRecordRules.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/JsonInteger.h"
#include "protocol/ChildFamousGeneral.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "protocol/QX8_AwardBoxRensponse.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"

namespace qx::protocol {

// The presence flag decides, not the value: a 64-bit field that arrived as 0 yields 0 even when
// the 32-bit one holds something else.
int64_t UnitHp(const msg::FightFriendDataResponse& unit) {
    return unit.__isset.hp_long ? unit.get_Hp_long() : int64_t{unit.get_Hp()};
}

int64_t UnitMaxHp(const msg::FightFriendDataResponse& unit) {
    return unit.__isset.maxHp_long ? unit.get_MaxHp_long() : int64_t{unit.get_MaxHp()};
}

bool HarmChangesHp(const msg::HarmTargetResponse& harm) {
    return harm.get_DamageHp() != 0 || harm.get_DamageHp_long() != 0;
}

std::optional<int32_t> HpChangeFloatKind(int8_t damageType) {
    // The two special types must be tested before the general sum. Type 11 would otherwise give
    // 111, the kind that DanderChangeFloatKind uses for a loss, and type 18 would give 118; an
    // ordinary type 3 gives 103.
    if (damageType == 11) return std::nullopt;
    if (damageType == 18) return 705;
    return 100 + damageType;
}

int32_t DefenseFloatKind(int8_t defenseType) { return 200 + defenseType; }

std::optional<int32_t> DanderChangeFloatKind(int16_t changeDander) {
    if (changeDander == 0) return std::nullopt;
    return changeDander < 0 ? 111 : 113;
}

std::shared_ptr<std::vector<std::string>> ActionLogLines(const msg::FightActionResponse& action,
                                                         const std::string& language) {
    if (action.__isset.fight_log_map && action.get_Fight_log_map()) {
        const auto& byLanguage = *action.get_Fight_log_map();
        auto it = byLanguage.find(language);
        // A found entry ends the search even when its pointer is null; the plain list serves only
        // when the map is absent or lacks the language.
        if (it != byLanguage.end()) return it->second;
    }
    if (action.__isset.fight_log_list) return action.get_Fight_log_list();
    return nullptr;
}

std::vector<std::string> FormationBonusLines(const msg::QX8_FormationAllResponse& response) {
    std::vector<std::string> lines;
    const auto& text = response.get_AttributesStr();
    if (!text) return lines;
    std::size_t start = 0;
    // For "a\n\nb" the start moves 0, 2, 3, 5: "a" is kept, the empty piece at 2 is dropped, "b"
    // runs to the end of the text, and 5 exceeds the size of 4, which ends the loop.
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) lines.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int64_t FamousGeneralStars(const msg::FamousGeneral& general) {
    int64_t stars = 0;
    if (const auto& stages = general.get_ChildFamousGeneralList()) {
        for (const auto& stage : *stages) stars += stage->get_Star_nun();
    }
    return stars;
}

bool IsFamousGeneralCompleted(const msg::FamousGeneral& general) {
    // Without a box list the stars alone decide; with one, a single box below state 2 is enough to
    // say no.
    if (FamousGeneralStars(general) <= 14) return false;
    if (const auto& boxes = general.get_AwardBoxList()) {
        for (const auto& box : *boxes) {
            if (box->get_State() < 2) return false;
        }
    }
    return true;
}

std::shared_ptr<msg::QX8_GeneralResponse> AdvisedGeneral(const GeneralList& generals) {
    std::shared_ptr<msg::QX8_GeneralResponse> advised;
    for (const auto& general : generals) {
        // A list from the server may hold empty entries: they are nobody to advise.
        if (!general) continue;
        // The comparison is <= so that a later equal entry replaces the earlier one: capacities
        // 50, 30, 30 select the third.
        if (!advised || general->get_General_fighting_capacity_long() <=
                            advised->get_General_fighting_capacity_long()) {
            advised = general;
        }
    }
    return advised;
}

std::string AdviceGotoCommand(const std::string& gotoCmd, int32_t generalId) {
    static const std::string placeholder = "{0}";
    const std::string id = std::to_string(generalId);
    std::string out;
    std::size_t start = 0;
    // The search resumes behind each placeholder of the source text, so inserted digits are never
    // scanned again. "a{0}b{0}" with id 7 becomes "a7b7".
    for (std::size_t at; (at = gotoCmd.find(placeholder, start)) != std::string::npos;) {
        out.append(gotoCmd, start, at - start).append(id);
        start = at + placeholder.size();
    }
    // Adds the rest after the last placeholder; with no placeholder at all this is the whole
    // command.
    return out.append(gotoCmd, start);
}

std::vector<MapLevelPage> MapLevelPages(const msg::QX9_MapLevelNode& node) {
    std::vector<MapLevelPage> pages;
    if (const auto& levels = node.get_Levels()) {
        for (const auto& [background, points] : *levels) {
            // Entries without a background are dropped because the sort below reads the page index
            // from it. Null points are let through, so a reader of the pages has to check them.
            if (background) pages.push_back({background, points});
        }
    }
    std::stable_sort(pages.begin(), pages.end(), [](const MapLevelPage& a, const MapLevelPage& b) {
        return a.background->get_BgIndex() < b.background->get_BgIndex();
    });
    return pages;
}

bool IsSweepMap(const msg::QX9_MapLevelNode& node) {
    const auto& levels = node.get_Levels();
    if (!levels) return false;
    for (const auto& page : *levels) {
        if (!page.second) continue;
        for (const auto& point : *page.second) {
            const auto& cmd = point->get_GotoCmd();
            if (cmd && cmd->find("68013") != std::string::npos) return true;
        }
    }
    return false;
}

std::optional<MapLevelBossTalk> ParseMapLevelBossTalk(const std::string& jsonData) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next test refuses it too.
    const auto json = nlohmann::json::parse(jsonData, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    MapLevelBossTalk talk;
    // A number that is no integer of the field's width is bad input: the talk is refused.
    try {
        talk.bossGeneralIcon = JsonIntegerMember<int32_t>(json, "bossGeneralIcon").value_or(0);
        talk.addVisitNum = JsonIntegerMember<int8_t>(json, "addVisitNum").value_or(0);
    } catch (const FormatException&) {
        return std::nullopt;
    }
    // A missing or non-string talk only leaves the text empty; the rest is still returned, whereas
    // a bad number refuses the whole talk.
    if (auto it = json.find("bossGeneralTalk"); it != json.end() && it->is_string()) {
        talk.bossGeneralTalk = it->get<std::string>();
    }
    return talk;
}

}  // namespace qx::protocol
