#pragma once
// The one-second tick that features with timers hang their refresh on, and the named second
// countdowns they share.
#include <string>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"

namespace qx {

// Ticked every frame by the singleton helper; runs its actions once a second or a little more
// (the rest of a second is dropped), the last registered first. Main thread only.
class SecondUpdater : public QXSingletonUpdate<SecondUpdater> {
  public:
    using Action = Callback<void()>;
    static constexpr const char* S_Error = "SecondUpdate Error [{0}]";

    // Adds the action once. An action is found again by its identity (owner and key), so one
    // without either is refused: it could never be unregistered. Nothing happens while the
    // application quits.
    static void Regist(Action action);
    static void Unregist(const Action& action);

    // Sets the named countdown, adding it when absent.
    void AddGlobalTick(const std::string& key, int seconds);
    void RemoveGlobalTick(const std::string& key);
    // The remaining seconds, 0 when absent.
    int GetGlobalTick(const std::string& key) const;

    void OnSingletonUpdate(float deltaTime) override;

  private:
    static bool Available();
    void RunActions();
    void CountDown();

    std::vector<Action> actions;
    float tick = 0;
    OrderedMap<std::string, int> sundryDict;
    std::vector<std::string> deleteKeys;
};

}  // namespace qx
