#pragma once
// What the tip stack asks of the player's generals and the general-icon loader: whether an id is
// a general the player owns, and that general's icon on a sprite. Their owners register it in
// QXServices; while it is missing, every icon shows as a sprite of the tip's atlas.
#include <cstdint>

#include "framework/QXServices.h"

namespace widgets {
class Sprite;
}

namespace qx {

class ITipPortraits : public IService {
  public:
    virtual bool IsGeneral(int32_t id) = 0;
    // The general's icon of type 0, not grey.
    virtual void LoadGeneralIcon(widgets::Sprite& sprite, int32_t generalId) = 0;
};

}  // namespace qx
