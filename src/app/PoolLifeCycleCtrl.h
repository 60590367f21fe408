#pragma once
// Makes the object pools that the preload-pool table assigns to a life-cycle phase when that
// phase begins.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/PoolMgr.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"

namespace qx {

// One row of the preload-pool table, with the optional fields the table may leave out.
struct PreloadPoolRow {
    int32_t Id = 0;
    int32_t ResType = 0;  // a QXLResType
    int32_t capacity = 0;
    int32_t maxCapacity = 0;
    int32_t preloadCount = 0;
    int32_t priority = 0;
    std::optional<int32_t> lifeTime;  // milliseconds
    int16_t lifeCycle = 0;            // a GameLifeCycle phase; 0 when the row names none
};

// The table's rows, as the table manager holds them.
class IPreloadPoolTable : public IService {
  public:
    virtual std::vector<PreloadPoolRow> PreloadPoolRows() = 0;
};

// What a row asks of the pool manager.
struct PreloadPoolSettings {
    int32_t capacity = 0;
    int32_t maxCapacity = 0;
    bool preload = false;
    int32_t preloadCount = 0;
    int32_t priority = 0;
    float lifeTime = 0;  // seconds
};

class PoolLifeCycleCtrl : public QXSingleton<PoolLifeCycleCtrl>, public IGameLifeCycle {
  public:
    // Registers with the phase holder and is told the current phase at once.
    void OnSingletonInit() override;
    void OnSingletonRelease() override;
    void UpdateGameLifeCycle(GameLifeCycle phase) override;

    static PreloadPoolSettings SettingsOf(const PreloadPoolRow& row);
    // An existing pool of the row's resource is answered unchanged.
    static std::shared_ptr<QXPool> CreatePool(const PreloadPoolRow& row);
};

}  // namespace qx
