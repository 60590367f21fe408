#pragma once
// What the player mirror tells the tutorial and the feature notices when attributes change. The
// UI side registers these services in QXServices; while one is missing the mirror logs once and
// carries on without it.
#include <cstdint>

#include "framework/QXServices.h"

namespace qx {

// The tutorial's condition events.
class IPlayerGuideConditions : public IService {
  public:
    // Condition 1: the player level, 2: the VIP level, 7: the highest dungeon map.
    virtual void UpdateGuideCondition(int32_t conditionType, int32_t value) = 0;
};

// The upcoming-feature notices.
class IPlayerFeatureNotices : public IService {
  public:
    // Picks the notice the player has reached and announces it.
    virtual void UpdateData() = 0;
};

}  // namespace qx
