/*
 * Measures milliseconds between a Start and a Stop under the same id, or around one callback, and
 * logs them. Start times wait in a shared map; a static reset clears it and switches timing off
 * again. The steady clock keeps changes of the system time out of the results.
 */
#include "utility/QXStopWatcher.h"

#include <chrono>
#include <map>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "framework/XLogger.h"

namespace qx::utility {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    bool disable = true;
    std::map<std::string, Clock::time_point> stringCaches;
};

State& Shared() {
    static State s;
    static StaticResetRegistration reset([] { s = State(); });
    return s;
}

void LogElapsed(const std::string& msg, int64_t ms) {
    XLogger::Log(Format("StopWatch [{0}]->[{1}MS]", msg, ms));
}

}  // namespace

bool& StopWatcher::disable() { return Shared().disable; }

void StopWatcher::Start(const std::string& id) {
    if (Shared().disable) return;
    // Starting a running id again overwrites its start time.
    Shared().stringCaches[id] = Clock::now();
}

int64_t StopWatcher::Stop(const std::string& id, const std::string& msg) {
    auto& s = Shared();
    if (s.disable) return 0;
    const auto it = s.stringCaches.find(id);
    if (it == s.stringCaches.end()) return 0;
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second).count();
    // Each Start serves one Stop: a second Stop finds no entry and answers 0.
    s.stringCaches.erase(it);
    if (!msg.empty()) LogElapsed(msg, ms);
    return ms;
}

void StopWatcher::Watch(const std::function<void()>& action, const std::string& msg) {
    // While timing is off the action itself is not run either.
    if (!action || Shared().disable) return;
    const auto start = Clock::now();
    action();
    // The cast cuts fractions off: 1.9 ms counts as 1.
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    LogElapsed(msg.empty() ? "action" : msg, ms);
}

}  // namespace qx::utility
