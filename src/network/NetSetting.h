#pragma once
// The transport's tunables. Defaults are fixed here; the constant dictionary may override some at
// preload. Times are milliseconds. Tests scale them down.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/OrderedMap.h"

namespace qx {

struct NetSetting {
    static inline std::atomic<int32_t> retry_max_connect{4};
    static inline std::atomic<int32_t> retry_max_send{1};
    static inline std::atomic<int32_t> retry_max_receive{1};
    static inline std::atomic<int32_t> retry_max_error{3};
    static inline std::atomic<int32_t> timeout_send{5000};
    static inline std::atomic<int32_t> timeout_receive{5000};
    static inline std::atomic<int32_t> delay_reconnect_base{3000};
    static inline std::atomic<int32_t> delay_reconnect_addition{1000};
    // Connections lost one after another before the server answered anything wait before the next
    // attempt: delay_reconnect_base, doubled each time up to this.
    static inline std::atomic<int32_t> delay_reconnect_max{30000};
    static inline std::atomic<int32_t> duration_send{20};
    static inline std::atomic<int32_t> duration_receive{20};
    static inline std::atomic<int32_t> duration_heartbeat{10000};
    static inline std::atomic<int32_t> timeout_reset{120000};
    static inline std::atomic<int32_t> duration_sleep{10};
    // Bound of one response frame, and of the inflated messages of a compressed frame.
    static inline std::atomic<int32_t> maxPackageLength{33554432};
    static inline std::atomic<int32_t> maxNullPackageCount{5};

    // The salt of every request digest; must equal the server's. A setting, so that a deployment
    // can change it without a new build.
    static const std::string& EncodeKey();
    static void SetEncodeKey(std::string key);
    static constexpr const char* kDefaultEncodeKey = "Qx9Salt2026";

    // Overrides from the constant dictionary's integer map (keys 1..10); absent keys keep their
    // values.
    static void ApplyOverrides(const OrderedMap<int32_t, int32_t>& values);

    // Puts every tunable back to its default.
    static void Restore();
};

// Milliseconds of a monotonic clock; tests may put their own clock in.
struct NetClock {
    using Source = std::function<int64_t()>;
    static int64_t NowMs();
    // An empty source puts the steady clock back.
    static void Set(Source source);
};

}  // namespace qx
