/*
 * Keeps the transport's changeable settings and its clock. The integer tunables are separate
 * atomics written one by one, so another thread may see a mix of old and new values while
 * ApplyOverrides or Restore runs. The encode key and the clock source share one State and its
 * mutex; each is replaced whole behind a shared pointer, so a reader keeps the object it took.
 */
#include "network/NetSetting.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "base/StaticReset.h"

namespace qx {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<const std::string> key =
        std::make_shared<std::string>(NetSetting::kDefaultEncodeKey);
    std::shared_ptr<const NetClock::Source> clock;
    State() {
        RegisterStaticReset([this] {
            // Runs before the lock is taken, because Restore ends in SetEncodeKey, which locks
            // this same non-recursive mutex.
            NetSetting::Restore();
            std::lock_guard lock(mutex);
            clock.reset();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// Keeps the key alive for callers holding the reference while another thread replaces it.
thread_local std::shared_ptr<const std::string> tlsKey;

}  // namespace

// The reference holds until the same thread calls EncodeKey again; a key set meanwhile shows only
// from that next call.
const std::string& NetSetting::EncodeKey() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    tlsKey = s.key;
    return *tlsKey;
}

void NetSetting::SetEncodeKey(std::string key) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.key = std::make_shared<std::string>(std::move(key));
}

void NetSetting::ApplyOverrides(const OrderedMap<int32_t, int32_t>& values) {
    auto apply = [&](int32_t key, std::atomic<int32_t>& field) {
        auto it = values.find(key);
        if (it != values.end()) field = it->second;
    };
    apply(1, duration_send);
    apply(2, duration_receive);
    apply(3, timeout_send);
    apply(4, duration_heartbeat);
    apply(5, timeout_reset);
    apply(6, duration_sleep);
    apply(7, retry_max_error);
    apply(8, timeout_receive);
    apply(9, retry_max_send);
    apply(10, retry_max_receive);
}

// The numbers repeat the initialisers in the header, so a new default has to be changed in both
// places.
void NetSetting::Restore() {
    retry_max_connect = 4;
    retry_max_send = 1;
    retry_max_receive = 1;
    retry_max_error = 3;
    timeout_send = 5000;
    timeout_receive = 5000;
    delay_reconnect_base = 3000;
    delay_reconnect_addition = 1000;
    delay_reconnect_max = 30000;
    duration_send = 20;
    duration_receive = 20;
    duration_heartbeat = 10000;
    timeout_reset = 120000;
    duration_sleep = 10;
    maxPackageLength = 33554432;
    maxNullPackageCount = 5;
    SetEncodeKey(kDefaultEncodeKey);
}

int64_t NetClock::NowMs() {
    std::shared_ptr<const Source> source;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        source = s.clock;
    }
    // Called with the mutex released, so a source may itself call Set or EncodeKey without a
    // deadlock.
    if (source && *source) return (*source)();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NetClock::Set(Source source) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (source)
        s.clock = std::make_shared<const Source>(std::move(source));
    else
        s.clock.reset();
}

}  // namespace qx
