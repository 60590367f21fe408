#pragma once
// Named stopwatches that log elapsed times; off unless a build or a debugging aid turns them on.
#include <cstdint>
#include <functional>
#include <string>

namespace qx::utility {

class StopWatcher {
  public:
    static bool& disable();  // true from the start
    static void Start(const std::string& id);
    // Elapsed milliseconds of the stopwatch under id (0 when off or unknown), logged with msg.
    static int64_t Stop(const std::string& id, const std::string& msg);
    // Times the action; logs with msg, or with "action" when msg is empty.
    static void Watch(const std::function<void()>& action, const std::string& msg);
};

}  // namespace qx::utility
