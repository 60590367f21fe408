/*
 * Converts the preload-pool records into plain rows and offers them through the table service.
 * PreloadPoolRows fetches the list, passes each non-null item to RowOf and keeps the list's order.
 */
#include "update/PreloadPoolManager.h"

#include <exception>
#include <memory>

#include "framework/QXServices.h"
#include "framework/XLogger.h"

namespace qx {

PreloadPoolRow PreloadPoolTable::RowOf(const com::tolvo::messages::PreloadPoolItem& item) {
    PreloadPoolRow row;
    row.Id = item.get_Id();
    row.ResType = item.get_ResType();
    const auto& set = item.__isset;
    // The __isset flag decides, not the getter's value, so an absent field never brings in the
    // record's own default. Id and ResType are copied without that test.
    row.capacity = set.capacity ? item.get_Capacity() : 0;
    row.maxCapacity = set.maxCapacity ? item.get_MaxCapacity() : 0;
    row.preloadCount = set.preloadCount ? item.get_PreloadCount() : 0;
    row.priority = set.priority ? item.get_Priority() : 0;
    if (set.lifeTime) row.lifeTime = item.get_LifeTime();
    row.lifeCycle = set.lifeCycle ? item.get_LifeCycle() : 0;
    return row;
}

std::vector<PreloadPoolRow> PreloadPoolTable::PreloadPoolRows() {
    std::vector<PreloadPoolRow> rows;
    std::shared_ptr<PreloadPoolManager::List> list;
    // A table that cannot be read makes no pools; the phase goes on.
    try {
        list = PreloadPoolManager::Instance()._List();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // After a failed read the list is still null, and the answer is an empty vector.
    if (!list) return rows;
    for (const auto& item : *list)
        if (item) rows.push_back(RowOf(*item));
    return rows;
}

void PreloadPoolTable::Install() {
    QXServices::Instance().Regist<IPreloadPoolTable>(std::make_shared<PreloadPoolTable>());
}

}  // namespace qx
