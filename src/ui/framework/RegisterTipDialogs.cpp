/*
 * Runs the component registration of eight tip and notice features from a single entry point.
 */
#include "ui/framework/RegisterTipDialogs.h"

#include "ui/framework/AcquisitionTip.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/FeatureNotice.h"
#include "ui/framework/GeneralStarTips.h"
#include "ui/framework/GeneralTip.h"
#include "ui/framework/GetNewChild.h"
#include "ui/framework/NewFunctionTip.h"
#include "ui/framework/PlayerTip.h"

namespace qx {

// Each call covers one feature's components, so a tip that joins this group needs both its include
// above and a call here.
void RegisterTipDialogComponents() {
    RegisterBubbleNoticeComponents();
    RegisterNewFunctionTipComponents();
    RegisterPlayerTipComponents();
    RegisterAcquisitionTipComponents();
    RegisterGeneralTipComponents();
    RegisterGeneralStarTipComponents();
    RegisterGetNewChildComponents();
    RegisterFeatureNoticeComponents();
}

}  // namespace qx
