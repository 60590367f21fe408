/*
 * Registers the component types of four tips by calling each tip's own registration function; it
 * holds no state itself.
 */
#include "ui/framework/RegisterTips.h"

#include "ui/framework/AcquisitionTip.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/NewFunctionTip.h"
#include "ui/framework/PlayerTip.h"

namespace qx {

void RegisterTipComponents() {
    RegisterBubbleNoticeComponents();
    RegisterNewFunctionTipComponents();
    RegisterPlayerTipComponents();
    RegisterAcquisitionTipComponents();
}

}  // namespace qx
