/*
 * Remembers which service interfaces were found missing, so that each is warned about once, and
 * hands out that set on request. One mutex guards the names, and a static reset empties them,
 * after which warnings appear again.
 */
#include "app/AppSeams.h"

#include <mutex>
#include <set>
#include <string>

#include "app/MissingSeams.h"
#include "base/StaticReset.h"
#include "framework/XLogger.h"

namespace qx::app {
namespace {

struct Logged {
    std::mutex lock;
    std::set<std::string> names;
    Logged() {
        RegisterStaticReset([this] {
            std::lock_guard guard(lock);
            names.clear();
        });
    }
};

Logged& logged() {
    static Logged s;
    return s;
}

}  // namespace

void LogMissingSeam(std::string_view interfaceName, std::string_view what) {
    auto& s = logged();
    {
        std::lock_guard guard(s.lock);
        // A failed insert means the name was already reported; the lock is released before the
        // logger is called.
        if (!s.names.emplace(interfaceName).second) return;
    }
    XLogger::LogWarning(std::string(what) + " skipped: no " + std::string(interfaceName) +
                        " is registered");
}

std::set<std::string> MissingSeams() {
    auto& s = logged();
    std::lock_guard guard(s.lock);
    return s.names;
}

}  // namespace qx::app
