#pragma once
// Skill descriptions for the general skill widgets: per skill a format text filled with the
// values of a star level and skill level, fixed numbers in ten-thousandths or formulas in the
// skill level, and the upgrade cost of that level.
// SkillDescManager2 reads "SkillDescItemList2"; SkillDescManager reads the older
// "SkillDescItemList" with exact look-ups and formulas left as they are written.
#include <cstdint>
#include <optional>
#include <string>

#include "data/ThriftDataManager.h"
#include "staterecords/SkillDescItem.h"
#include "staterecords/SkillDescItemList.h"
#include "staterecords/SkillDescItemList2.h"

namespace qx {

class SkillDescManager2
    : public DefaultThriftDictDataManager<com::tolvo::messages::SkillDescItemList2,
                                          com::tolvo::messages::SkillDescItem, int32_t,
                                          SkillDescManager2> {
  public:
    // Star levels above this read the entry of this one.
    static constexpr int32_t MaxStarLevel = 5;
    // The constant int map: skill level -> upgrade cost.
    static constexpr int32_t CostDictId = 100201;

    // The description of the nearest level entry at or below `level` (star entry 1 when the
    // star level has none); none when a step is missing or the entry's values do not fill the
    // text (logged).
    std::optional<std::string> GetDesc(int32_t skillId, int32_t level, int32_t starLevel);
    // The cost of raising a skill to `level`, whatever the skill; 0 when not configured.
    int32_t GetCost(int32_t skillId, int32_t level, int32_t starLevel);
    // How many values the exact level entry gives; 0 when a step is missing.
    int32_t GetParamCount(int32_t skillId, int32_t level, int32_t starLevel);
};

class SkillDescManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::SkillDescItemList,
                                          com::tolvo::messages::SkillDescItem, int32_t,
                                          SkillDescManager> {
  public:
    static constexpr int32_t MaxStarLevel = 5;

    std::optional<std::string> GetDesc(int32_t skillId, int32_t level, int32_t starLevel);
    // The exact level entry's own cost; 0 when a step is missing.
    int32_t GetCost(int32_t skillId, int32_t level, int32_t starLevel);
    int32_t GetParamCount(int32_t skillId, int32_t level, int32_t starLevel);
};

namespace skilldesc {
// A value as the descriptions show it: two decimals, trailing zeros and a bare point dropped
// (1.50 -> "1.5", 2.00 -> "2", 0.05 -> "0.05").
std::string ShortDecimal(float value);
// The format text with every placeholder that names no format of its own given the general
// form of at most seven significant digits ("{0}" -> "{0:G7}", "{1,4}" -> "{1,4:G7}").
std::string WithDefaultFloatFormat(const std::string& format);
}  // namespace skilldesc

}  // namespace qx
