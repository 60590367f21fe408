#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The one random source of the client. Tests inject a source (or a seed) so runs repeat; after
// a statics reset the generator restarts from seed 0.
class Random {
  public:
    // Uniform in [min, max) for integers (min when max <= min).
    static int Range(int min, int maxExclusive);
    // Uniform in [min, max] for floats.
    static float Range(float min, float maxInclusive);
    static float value();  // [0, 1]
    static uint32_t NextUInt();
    static void InitState(uint32_t seed);
    // Replaces the generator: every draw takes 32 bits from `source`. Null restores the default.
    static void SetSource(std::function<uint32_t()> source);
};

}  // namespace engine
