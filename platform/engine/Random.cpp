/*
 * Feeds integer and float draws from one shared state, through NextUInt, so a source or seed set
 * there governs them all.
 */
#include "engine/Random.h"

#include <random>

#include "base/StaticReset.h"

namespace engine {
namespace {
struct RandomState {
    std::mt19937 engine{0};
    std::function<uint32_t()> source;
};
RandomState& R() {
    static RandomState r{std::mt19937(std::random_device{}()), {}};
    return r;
}
// The reset drops an injected source too.
qx::StaticResetRegistration resetRandom([] { R() = RandomState{}; });
}  // namespace

uint32_t Random::NextUInt() {
    auto& r = R();
    return r.source ? r.source() : static_cast<uint32_t>(r.engine());
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the full int range spans 4294967295, more than an int holds.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float min, float maxInclusive) { return min + (maxInclusive - min) * value(); }

// Has no visible effect while a source is set, since draws then bypass the engine.
void Random::InitState(uint32_t seed) { R().engine.seed(seed); }
void Random::SetSource(std::function<uint32_t()> source) { R().source = std::move(source); }

}  // namespace engine
