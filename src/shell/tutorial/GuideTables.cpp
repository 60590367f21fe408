/*
 * Answers lookups in two tutorial tables by walking their rows in table order. The correction
 * lookup tests a row against the player's level, dungeon progress and latest guide id, and the
 * first row that passes wins. The evaluation lookups lead from a number to its group and from a
 * group to its rows. A table that is not there gives the same answer as a table without a match.
 */
#include "shell/tutorial/GuideTables.h"

#include "app/AppPlayer.h"
#include "app/sdk/SDKInfo.h"
#include "shell/tutorial/GuideManager.h"

namespace qx::shell::tutorial {

namespace {

constexpr int32_t PlayerLevelAttribute = 3;
constexpr int32_t DungeonGeneralIdAttribute = 34;

// A range is tested only when both bounds are given; bounds are inclusive.
bool Outside(bool hasMin, int32_t min, bool hasMax, int32_t max, int32_t value) {
    // With bounds 5 and 10, the values 5 and 10 are inside and 11 is outside. With only one bound
    // set, no value is outside.
    return hasMin && hasMax && (value < min || value > max);
}

}  // namespace

std::string GuideIdRectifyManager::_VersionName() {
    std::string name = data::SimpleTypeName<msg::GuideIdRectifyItemList>();
    // The suffix gives the verifying state a table name of its own.
    if (SDKInfo::IsVerifingSoftware()) name += "_Verifing";
    return name;
}

GuideIdRectifyManager::Row GuideIdRectifyManager::Find() {
    return Find(app::player::I32(PlayerLevelAttribute), app::player::I32(DungeonGeneralIdAttribute),
                GuideManager::Instance().LastestGuidId());
}

GuideIdRectifyManager::Row GuideIdRectifyManager::Find(int32_t playerLevel,
                                                       int32_t dungeonGeneralId,
                                                       int32_t latestGuideId) {
    auto rows = _List();
    if (!rows) return nullptr;
    for (const auto& row : *rows) {
        if (!row) continue;
        const auto& set = row->__isset;
        // A row has to pass all three tests. One without any complete range fits every player and
        // hides the rows after it, so the order of the table matters.
        if (Outside(set.MinGuideId, row->get_MinGuideId(), set.MaxGuideId, row->get_MaxGuideId(),
                    latestGuideId) ||
            Outside(set.MinPlayerLevel, row->get_MinPlayerLevel(), set.MaxPlayerLevel,
                    row->get_MaxPlayerLevel(), playerLevel) ||
            Outside(set.MinDungeonGeneralId, row->get_MinDungeonGeneralId(),
                    set.MaxDungeonGeneralId, row->get_MaxDungeonGeneralId(), dungeonGeneralId))
            continue;
        return row;
    }
    return nullptr;
}

std::vector<EvaluateDataManager::Row> EvaluateDataManager::GetItemsByGroupId(int8_t groupId) {
    std::vector<Row> rows;
    if (auto list = _List())
        for (const auto& row : *list)
            if (row && row->get_GroupId() == groupId) rows.push_back(row);
    return rows;
}

int8_t EvaluateDataManager::GetGroupId(int16_t containId) {
    // Both ends count, and the first row wins: with ranges 1 to 10 and 10 to 20 in that order, 10
    // belongs to the first.
    if (auto list = _List())
        for (const auto& row : *list)
            if (row && row->get_RangeMin() <= containId && containId <= row->get_RangeMax())
                return row->get_GroupId();
    return -1;
}

}  // namespace qx::shell::tutorial
