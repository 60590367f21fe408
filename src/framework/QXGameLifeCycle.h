#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXSingleton.h"

namespace qx {

enum class GameLifeCycle : int16_t {
    None = 0,
    Ready = 1,
    Splash = 2,
    Sync = 5,
    SyncLoad = 6,
    Preload = 9,
    Login = 10,
    ForceLoad = 11,
    FirstFight = 12,
    FirstClanFigh = 13,
    Game = 20,
    Exit = 30,
    LazyLoad = 100,
};
// The phase's name ("Sync"), or its number for a value that names no phase.
std::string GameLifeCycleName(GameLifeCycle value);

class IGameLifeCycle {
  public:
    virtual ~IGameLifeCycle() = default;
    virtual void UpdateGameLifeCycle(GameLifeCycle value) = 0;
};

// The automatic hooks collected at phase changes; nothing in this system implements them.
class IAuto {
  public:
    virtual ~IAuto() = default;
    virtual int32_t OnXAuto(int state) = 0;
};

// Holds the current phase and tells the listeners of every change, last registered first.
// Listeners are held by identity and unregister themselves before they go. Main thread only.
class QXGameLifeCycle : public QXSingleton<QXGameLifeCycle> {
  public:
    GameLifeCycle LifeCycle() const { return mLifeCycle; }
    void SetLifeCycle(GameLifeCycle value);

    void Regist(IGameLifeCycle* listener, bool getValueNow);
    void UnRegist(IGameLifeCycle* listener);

  private:
    std::vector<IGameLifeCycle*> lifeCycleListeners;
    GameLifeCycle mLifeCycle = GameLifeCycle::None;
};

// Writes each phase change to the console and collects the automatic hook objects registered
// in the type registry under the interface "XAuto.IAuto".
class GameLifeCycleMonitor {
  public:
    static constexpr const char* kAutoInterface = "XAuto.IAuto";

    static void UpdateLifecycle(GameLifeCycle state);
    static void Reset();
    // The collected hook objects with the name of their hook operation.
    static const std::vector<std::pair<std::shared_ptr<void>, std::string>>& Hooks();
};

}  // namespace qx
