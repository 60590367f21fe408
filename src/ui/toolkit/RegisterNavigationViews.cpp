#include "ui/toolkit/RegisterNavigationViews.h"

#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXCountdown.h"
#include "ui/toolkit/QXEmptyItem.h"

namespace qx {

void RegisterNavigationViewComponents() {
    RegisterEmptyItemComponents();
    RegisterCountdownComponents();
    RegisterFeedbackComponents();
}

}  // namespace qx
