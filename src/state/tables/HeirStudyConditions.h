#pragma once
// The conditions that bar generals from teaching an heir: the heir record's condition text (JSON,
// a ChildStudySkillConditionItemList) checked against a candidate general's record.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "protocol/QX8_GeneralResponse.h"
#include "staterecords/ChildStudySkillConditionItem.h"
#include "staterecords/ChildStudySkillConditionItemList.h"

namespace qx {

class HeirStudyConditions {
  public:
    // The general attributes a condition may name.
    static constexpr int32_t Potential = 7;
    static constexpr int32_t Level = 23;
    static constexpr int32_t SoldiersType = 504;
    static constexpr int32_t Sex = 520;
    static constexpr int32_t Clan = 521;
    static constexpr int32_t GeneralId = 522;

    // The condition list of the text, or null when it yields nothing (logged).
    static std::shared_ptr<com::tolvo::messages::ChildStudySkillConditionItemList> Parse(
        const std::string& text);
    // The general's value for a condition key; none for a key the check does not know.
    static std::optional<int32_t> ValueOf(const com::tolvo::messages::QX8_GeneralResponse& general,
                                          int32_t key);
    // Whether the general may teach: an empty or absent text, or one that yields nothing, passes
    // everyone; otherwise the conditions are visited in order and the first whose values hold the
    // general's value bars it. The values of every soldier-type condition visited on the way go
    // into barredSoldierTypes. The text is converted on every call.
    static bool CheckLimitJson(const std::optional<std::string>& text,
                               const com::tolvo::messages::QX8_GeneralResponse& general,
                               std::set<int32_t>& barredSoldierTypes);
};

}  // namespace qx
