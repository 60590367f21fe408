/*
 * Turns preload-table rows into object pools as the game moves between phases. Init subscribes to
 * the phase holder, UpdateGameLifeCycle picks the rows whose number matches the phase, and each of
 * them goes through SettingsOf into PoolMgr. Nothing is remembered here between phases.
 */
#include "app/PoolLifeCycleCtrl.h"

#include <exception>

#include "app/AppSeams.h"
#include "framework/XLogger.h"

namespace qx {

void PoolLifeCycleCtrl::OnSingletonInit() {
    QXSingleton<PoolLifeCycleCtrl>::OnSingletonInit();
    QXGameLifeCycle::Instance().Regist(this, true);
}

void PoolLifeCycleCtrl::OnSingletonRelease() {
    QXSingleton<PoolLifeCycleCtrl>::OnSingletonRelease();
    // The phase holder may already be gone at release, so it is reached only while it exists.
    if (QXGameLifeCycle::HasInstance()) QXGameLifeCycle::Instance().UnRegist(this);
}

void PoolLifeCycleCtrl::UpdateGameLifeCycle(GameLifeCycle phase) {
    auto table = app::Seam<IPreloadPoolTable>("Making the phase's pools");
    if (!table) return;
    for (const auto& row : table->PreloadPoolRows()) {
        if (row.lifeCycle != static_cast<int16_t>(phase)) continue;
        // One broken row (a type outside the id range) leaves the phase's other pools alone.
        try {
            CreatePool(row);
        } catch (const std::exception& e) {
            XLogger::LogErrorFormat("PoolLifeCycleCtrl CreatePool Error [{0}:{1}]", row.Id,
                                    row.ResType);
            XLogger::LogException(e);
        }
    }
}

PreloadPoolSettings PoolLifeCycleCtrl::SettingsOf(const PreloadPoolRow& row) {
    PreloadPoolSettings s;
    s.capacity = row.capacity;
    s.maxCapacity = row.maxCapacity;
    // A count of zero or less turns preloading off.
    s.preload = row.preloadCount > 0;
    s.preloadCount = row.preloadCount;
    s.priority = row.priority;
    // The table counts milliseconds and the pool seconds, so 1500 becomes 1.5; a row without a
    // lifetime gives 0.
    s.lifeTime = row.lifeTime ? static_cast<float>(*row.lifeTime) / 1000.0f : 0.0f;
    return s;
}

std::shared_ptr<QXPool> PoolLifeCycleCtrl::CreatePool(const PreloadPoolRow& row) {
    const PreloadPoolSettings s = SettingsOf(row);
    return PoolMgr::CreatePool(row.Id, static_cast<QXLResType>(row.ResType), s.capacity,
                               s.maxCapacity, s.preload, s.preloadCount, s.priority, s.lifeTime);
}

}  // namespace qx
