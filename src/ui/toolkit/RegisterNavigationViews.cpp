#include "ui/toolkit/RegisterNavigationViews.h"

#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXCountdown.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/QXItemDesc.h"

namespace qx {

void RegisterNavigationViewComponents() {
    RegisterEmptyItemComponents();
    RegisterCountdownComponents();
    RegisterFeedbackComponents();
    RegisterItemDescriptionComponents();
}

}  // namespace qx
