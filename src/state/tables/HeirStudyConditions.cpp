/*
 * Decides whether a general may pass a JSON list of conditions, where each condition names an
 * attribute and the values that bar it. CheckLimitJson parses the text, reads the attribute
 * through ValueOf and stops at the first barred value.
 */
#include "state/tables/HeirStudyConditions.h"

#include <algorithm>

#include "state/tables/JsonRecord.h"

namespace qx {

namespace msg = com::tolvo::messages;

std::shared_ptr<msg::ChildStudySkillConditionItemList> HeirStudyConditions::Parse(
    const std::string& text) {
    return state::RecordFromJson<msg::ChildStudySkillConditionItemList>(text);
}

std::optional<int32_t> HeirStudyConditions::ValueOf(const msg::QX8_GeneralResponse& general,
                                                    int32_t key) {
    switch (key) {
        case Potential:
            return general.get_Potential();
        case Level:
            return general.get_Level();
        case SoldiersType:
            return general.get_Soldiers_type();
        case Sex:
            return general.get_Sex();
        case Clan:
            return general.get_Clan();
        case GeneralId:
            return general.get_General_id();
        default:
            return std::nullopt;
    }
}

bool HeirStudyConditions::CheckLimitJson(const std::optional<std::string>& text,
                                         const msg::QX8_GeneralResponse& general,
                                         std::set<int32_t>& barredSoldierTypes) {
    if (!text || text->empty()) return true;
    auto conditions = Parse(*text);
    // A text that gives no conditions sets no limit, like an empty one.
    if (!conditions || !conditions->get_Items()) return true;
    for (const auto& condition : *conditions->get_Items()) {
        if (!condition) continue;
        const auto& values = condition->get_Values();
        if (!values) continue;
        const auto value = ValueOf(general, condition->get_Key());
        // A key that ValueOf does not know is skipped and bars nobody.
        if (!value) continue;
        // Filled before the test so that the caller also gets the types on refusal. Values 2 and 3
        // are both added, then a general of type 3 is refused while type 1 goes on.
        if (condition->get_Key() == SoldiersType)
            barredSoldierTypes.insert(values->begin(), values->end());
        if (std::find(values->begin(), values->end(), *value) != values->end()) return false;
    }
    return true;
}

}  // namespace qx
