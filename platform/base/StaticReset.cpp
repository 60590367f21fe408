#include "base/StaticReset.h"

#include <mutex>
#include <vector>

namespace qx {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterStaticReset(std::function<void()> reset) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.resets.push_back(std::move(reset));
}

void ResetAllStatics() {
    auto& r = registry();
    std::vector<std::function<void()>> snapshot;
    {
        std::lock_guard lock(r.mutex);
        snapshot = r.resets;
    }
    // A reset may itself register (a singleton re-created while resetting another): the snapshot
    // keeps the walk well defined.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) (*it)();
}

}  // namespace qx
