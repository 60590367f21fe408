/*
 * Picks the loading table row for a loading screen. Get reads the player's guide, dungeon and
 * level progress, keeps the rows that pass both IsValid checks, and draws among them by lot with
 * priority as the weight.
 */
#include "ui/framework/QXLoadingData.h"

#include <vector>

#include "app/AppGuide.h"
#include "app/AppPlayer.h"
#include "app/AppSeams.h"
#include "utility/QXUtility.h"

namespace qx {

bool LoadingDataManager::IsValid(const Item& item, int8_t type) {
    return type == 0 || item.get_Type() == type;
}

bool LoadingDataManager::IsValid(const Item& item, int32_t guidId, int32_t dungeonGeneralId,
                                 int32_t playerLevel) {
    const auto& set = item.__isset;
    if (set.minGuidId && guidId < item.get_MinGuidId()) return false;
    if (set.maxGuideId && guidId > item.get_MaxGuideId()) return false;
    if (set.minDungeonId && dungeonGeneralId < item.get_MinDungeonId()) return false;
    if (set.maxDungeonId && dungeonGeneralId > item.get_MaxDungeonId()) return false;
    if (set.minPlayerLevel && playerLevel < item.get_MinPlayerLevel()) return false;
    if (set.maxPlayerLevel && playerLevel > item.get_MaxPlayerLevel()) return false;
    return true;
}

std::shared_ptr<LoadingDataManager::Item> LoadingDataManager::Get(int8_t type) {
    auto rows = _Dict();
    if (!rows) return nullptr;
    auto guide = QXServices::Instance().GetService<IAppGuide>();
    // Without a guide service the progress counts as 0, so a row that sets a minimum guide id
    // above 0 drops out.
    const int32_t guidId = guide ? guide->LatestGuideId() : 0;
    const int32_t dungeon = app::player::I32(DungeonGeneralIdAttribute);
    const int32_t level = app::player::I32(PlayerLevelAttribute);
    std::vector<std::shared_ptr<Item>> candidates;
    for (const auto& [id, row] : *rows)
        if (row && IsValid(*row, type) && IsValid(*row, guidId, dungeon, level))
            candidates.push_back(row);
    // A lone candidate is returned before the draw, so it needs no priority to be shown.
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty()) return GetItem(FallbackRow);
    std::vector<int32_t> ids;
    // Each row enters its id as many times as its priority: priorities 3 and 1 fill four slots,
    // three of them for the first row. Among several candidates, a row with no positive priority
    // gets no slot.
    for (const auto& row : candidates)
        if (row->__isset.priority)
            for (int32_t i = 0; i < row->get_Priority(); ++i) ids.push_back(row->get_Id());
    QXUtility::Shuffle(ids);
    return GetItem(QXUtility::GetRand(ids));
}

}  // namespace qx
