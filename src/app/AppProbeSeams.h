#pragma once
// What the device probes and the social and quest mirrors ask of subsystems above them: the
// request builders, the tutorial's conditions and the new-item tags. Their owners register these
// services in QXServices; until then callers reach them through app::Seam, which logs once and
// lets the caller carry on.
#include <cstdint>
#include <memory>

#include "framework/QXServices.h"

namespace com::tolvo::messages {
class DataCollectionRequest;
}

namespace qx {

// The request builders these callers use.
class IProbeRequests : public IService {
  public:
    // The device report (request type 57), sent as filled.
    virtual void SendDataCollectionRequest(
        std::shared_ptr<com::tolvo::messages::DataCollectionRequest> request) = 0;
    // Social platforms: operation 0 asks for the list, 1 links `platformId`.
    virtual void SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) = 0;
    // The daily-activity degree.
    virtual void SendActiveDegreeRequest(int8_t reqType, int32_t questId) = 0;
};

// The tutorial's guide manager as the quest store tells it of quest states.
class IGuideConditions : public IService {
  public:
    virtual void UpdateGuideCondition(int32_t kind, int32_t id, int32_t value, int32_t value2,
                                      int32_t value3, bool flag1, bool flag2) = 0;
};

// The new-item tags of the main screen.
class INewTags : public IService {
  public:
    virtual void Update(int32_t tag, int32_t count, bool flag) = 0;
};

}  // namespace qx
