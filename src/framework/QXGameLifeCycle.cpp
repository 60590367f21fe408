/*
 * Stores the current game phase and passes each change on in a fixed order: first to
 * GameLifeCycleMonitor, which logs it and gathers the hook objects, then to the registered
 * listeners. The listener list belongs to the QXGameLifeCycle instance, whereas the hooks sit in a
 * static list that a registered reset empties.
 */
#include "framework/QXGameLifeCycle.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "framework/EngineConsole.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

struct MonitorState {
    std::vector<std::pair<std::shared_ptr<void>, std::string>> dict;
    MonitorState() {
        RegisterStaticReset([this] { dict.clear(); });
    }
};

MonitorState& monitor() {
    static MonitorState s;
    return s;
}

}  // namespace

std::string GameLifeCycleName(GameLifeCycle value) {
    switch (value) {
        case GameLifeCycle::None:
            return "None";
        case GameLifeCycle::Ready:
            return "Ready";
        case GameLifeCycle::Splash:
            return "Splash";
        case GameLifeCycle::Sync:
            return "Sync";
        case GameLifeCycle::SyncLoad:
            return "SyncLoad";
        case GameLifeCycle::Preload:
            return "Preload";
        case GameLifeCycle::Login:
            return "Login";
        case GameLifeCycle::ForceLoad:
            return "ForceLoad";
        case GameLifeCycle::FirstFight:
            return "FirstFight";
        case GameLifeCycle::FirstClanFigh:
            return "FirstClanFigh";
        case GameLifeCycle::Game:
            return "Game";
        case GameLifeCycle::Exit:
            return "Exit";
        case GameLifeCycle::LazyLoad:
            return "LazyLoad";
    }
    return std::to_string(static_cast<int>(value));
}

void QXGameLifeCycle::SetLifeCycle(GameLifeCycle value) {
    // Setting the current phase again is silent: no log line and no listener call.
    if (value == mLifeCycle) return;
    // Stored before anyone is told, so a listener that reads LifeCycle() already sees the new
    // phase.
    mLifeCycle = value;
    GameLifeCycleMonitor::UpdateLifecycle(value);
    // By index, read again at each step: a listener may unregister itself, and a nested change
    // runs completely before the remaining listeners hear the newer phase.
    for (auto i = static_cast<std::ptrdiff_t>(lifeCycleListeners.size()) - 1; i >= 0; --i) {
        // Listeners can remove others too. With four registered, if the one at index 3 removes
        // itself and two more, the size drops to 1, indexes 2 and 1 are skipped, and index 0 is
        // still called.
        if (i >= static_cast<std::ptrdiff_t>(lifeCycleListeners.size())) continue;
        lifeCycleListeners[static_cast<std::size_t>(i)]->UpdateGameLifeCycle(mLifeCycle);
    }
}

void QXGameLifeCycle::Regist(IGameLifeCycle* listener, bool getValueNow) {
    if (!listener) return;
    // A listener already in the list is left alone and gets no immediate call, even with
    // getValueNow set.
    if (std::find(lifeCycleListeners.begin(), lifeCycleListeners.end(), listener) !=
        lifeCycleListeners.end()) {
        return;
    }
    lifeCycleListeners.push_back(listener);
    if (getValueNow) listener->UpdateGameLifeCycle(mLifeCycle);
}

void QXGameLifeCycle::UnRegist(IGameLifeCycle* listener) {
    auto it = std::find(lifeCycleListeners.begin(), lifeCycleListeners.end(), listener);
    if (it != lifeCycleListeners.end()) lifeCycleListeners.erase(it);
}

void GameLifeCycleMonitor::UpdateLifecycle(GameLifeCycle state) {
    console::Write(LogLevel::Log, "UpdateLifecycle [" + GameLifeCycleName(state) + "]");
    auto& dict = monitor().dict;
    // Once hooks have been collected, later changes only write the log line. Reset empties the
    // list, so the next change collects again; the same happens after a search that found nothing.
    if (!dict.empty()) return;
    for (const auto* type : QXUtility::GetInterfaceTypes(kAutoInterface)) {
        if (!type->GetInstance) continue;
        // The operation name is stored beside the instance; the hook is not called here.
        dict.emplace_back(type->GetInstance(), "OnXAuto");
    }
}

void GameLifeCycleMonitor::Reset() { monitor().dict.clear(); }

const std::vector<std::pair<std::shared_ptr<void>, std::string>>& GameLifeCycleMonitor::Hooks() {
    return monitor().dict;
}

}  // namespace qx
