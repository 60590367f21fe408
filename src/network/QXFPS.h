#pragma once
// The frame rate the device really reaches, averaged over a minute of unscaled time, so that the
// battle code can thin out effects on slow devices.
#include <cstdint>

#include "framework/QXSingletonBehaviour.h"

namespace qx {

class QXFPS : public QXSingletonBehaviour<QXFPS> {
  public:
    static inline int32_t BaseFPS = 30;
    static constexpr int32_t maxTargetFrameRate = 240;
    static constexpr float avageFrameSampleRateMS = 60000.0f;

    // The last averaged rate, or 30 without a sampler.
    static float FPS();
    // Below BaseFPS (also during the first minute, while the rate is still -1); false without a
    // sampler.
    static bool IsLowFPS();

    // One frame of the given unscaled duration in milliseconds.
    void Sample(float frameMs);
    int32_t AverageRate() const { return avageCpuFrameRate; }

  protected:
    void LateUpdate() override;

  private:
    int32_t avageCpuFrameRate = -1;
    int32_t avageFrameCount = 0;
    float avageAccumulatedFrameTimeCPU = 0;
};

}  // namespace qx
