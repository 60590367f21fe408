#pragma once
// Turns the SDK's memory reports into memory-pressure levels: a signal for the screens that
// listen, and unloading of the bundles nothing holds any more.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/QXServices.h"
#include "framework/QXSingleton.h"
#include "network/ResponseParseHelper.h"

namespace qx {

enum class QXGCMemLevel : int32_t { GC_Low = 1, GC = 2, GC_Hight = 3 };

// One memory report of the SDK (JSON keys "max" and "used").
struct QXDeviceMonitorInfo {
    int64_t max = 0;
    int64_t used = 0;
    // The report read from its JSON text; none for a text that is not a JSON object. Missing or
    // non-numeric members read as 0.
    static std::optional<QXDeviceMonitorInfo> FromJson(const std::string& json);
};

// Where the device's memory figures come from; without a registered one they are read from
// /proc/meminfo.
class IDeviceMemory : public IService {
  public:
    // The device's memory in bytes, 0 when unknown.
    virtual int64_t AvailableMaxMemory() = 0;
};

// The device's total memory in bytes from a meminfo text ("MemTotal: N kB"), 0 without one.
int64_t ParseMemTotal(const std::string& meminfo);
// The device's memory in bytes: the registered IDeviceMemory, else /proc/meminfo.
int64_t DeviceAvailableMaxMemory();

class QXMemoryMonitor : public QXSingleton<QXMemoryMonitor>, public ISignalReciever {
  public:
    // Margins of dictionary 329 per level, the time between two level-1 reductions.
    static constexpr int32_t kMarginDict = 329;
    static constexpr float kLowLevelPause = 5.0f;

    // What a reduction unloads; by default the asset-bundle manager's unused bundles (forced at
    // levels 2 and 3), when a manager exists.
    static std::function<void(bool force)>& UnloadHook();

    void OnSingletonInit() override;
    void OnSingletonRelease() override;
    // Takes a QXDeviceMonitorInfo (or a pointer to one); other values are ignored.
    void OnHandleSignal(const std::any& arg) override;

    // Takes the device's memory; the argument only says that the report had a maximum.
    void MaxAvaiableMemory(int64_t value);
    void UsedMemory(int64_t value);

    int64_t maxMem() const { return maxMem_; }
    int64_t usedMem() const { return usedMem_; }
    float reduceTime() const { return reduceTime_; }

  private:
    void reduceMemory(QXGCMemLevel level);

    int64_t maxMem_ = 0;
    int64_t usedMem_ = 0;
    float reduceTime_ = 0.0f;
    bool subscribed_ = false;
};

}  // namespace qx
