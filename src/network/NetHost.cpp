/*
 * Holds the one registered host behind a mutex; Get hands out a shared copy, so a caller can
 * finish with a host that Set or the static reset has meanwhile replaced or dropped.
 */
#include "network/NetHost.h"

#include <mutex>

#include "base/StaticReset.h"

namespace qx {
namespace {
struct State {
    std::mutex mutex;
    std::shared_ptr<INetHost> host;
    State() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            host.reset();
        });
    }
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void NetHost::Set(std::shared_ptr<INetHost> host) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.host = std::move(host);
}

std::shared_ptr<INetHost> NetHost::Get() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.host;
}

}  // namespace qx
