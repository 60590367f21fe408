/*
 * Sums frame times and counts frames until a minute has been gathered, then turns them into one
 * whole rate, which FPS and IsLowFPS read until the next minute ends.
 */
#include "network/QXFPS.h"

#include <cfenv>
#include <cmath>

#include "engine/Time.h"

namespace qx {

// With a sampler, gives -1 until the first minute has been averaged.
float QXFPS::FPS() {
    if (!IsValid()) return 30.0f;
    return static_cast<float>(Instance()->avageCpuFrameRate);
}

bool QXFPS::IsLowFPS() {
    if (!IsValid()) return false;
    return Instance()->avageCpuFrameRate < BaseFPS;
}

void QXFPS::LateUpdate() { Sample(engine::Time::unscaledDeltaTime() * 1000.0f); }

void QXFPS::Sample(float frameMs) {
    avageAccumulatedFrameTimeCPU += frameMs;
    ++avageFrameCount;
    if (!(avageAccumulatedFrameTimeCPU >= avageFrameSampleRateMS)) return;
    // The sum goes from milliseconds to seconds first: 3600 frames in 60000 ms give 1 / (60 /
    // 3600) = 60.
    double rate = 1.0 / (avageAccumulatedFrameTimeCPU * 0.001 / avageFrameCount);
    if (!(rate > 0)) rate = 0;  // negative or not a number
    // Ties go to the even neighbour.
    const double rounded = std::nearbyint(std::min(rate, static_cast<double>(maxTargetFrameRate)));
    const auto value = static_cast<int32_t>(rounded);
    if (value != avageCpuFrameRate) avageCpuFrameRate = value;
    avageFrameCount = 0;
    avageAccumulatedFrameTimeCPU = 0;
}

}  // namespace qx
