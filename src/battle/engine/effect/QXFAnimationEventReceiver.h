#pragma once
// The behaviour through which a role's animation clips report their end: the engine's animation
// events named "OnAnimatorEventEnd" call its handler with the event's integer.
#include <cstdint>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle {

class QXFAnimationEventReceiver : public QXBehaviour {
  public:
    Callback<void(int32_t)> onEvent;
    // Calls onEvent(p) when one is set (and its owner lives).
    void OnAnimatorEventEnd(int p);
};

}  // namespace qx::battle
