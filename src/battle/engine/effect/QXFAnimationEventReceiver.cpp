/*
 * Passes the clip event's integer on to the onEvent handler.
 */
#include "battle/engine/effect/QXFAnimationEventReceiver.h"

namespace qx::battle {

void QXFAnimationEventReceiver::OnAnimatorEventEnd(int p) { InvokeGuarded(onEvent, p); }

}  // namespace qx::battle
