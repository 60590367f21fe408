#pragma once
// The request builders behind the device probes' and the social platforms' requests (the device
// report, the platform link, the daily-activity degree), for the application layer below them.
#include "app/AppProbeSeams.h"

namespace qx::shell {

class ProbeRequests final : public IProbeRequests {
  public:
    void SendDataCollectionRequest(
        std::shared_ptr<com::tolvo::messages::DataCollectionRequest> request) override;
    void SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) override;
    void SendActiveDegreeRequest(int8_t reqType, int32_t questId) override;

    // Registers the service unless one is there.
    static void Install();
};

}  // namespace qx::shell
