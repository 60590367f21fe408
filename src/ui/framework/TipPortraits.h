#pragma once
// What the tip stack asks of the player's generals: whether an id is a general the player owns
// (such a hint shows the general's portrait). The general manager registers it in QXServices;
// while it is missing, every icon shows as a sprite of the tip's atlas.
#include <cstdint>

#include "framework/QXServices.h"

namespace qx {

class ITipGenerals : public IService {
  public:
    virtual bool IsGeneral(int32_t id) = 0;
};

}  // namespace qx
