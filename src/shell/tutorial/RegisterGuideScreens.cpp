/*
 * Registers the feature notice service, the daily trace components and both groups of guide
 * screens, each through its own registration function.
 */
#include "shell/ShellAreas.h"
#include "shell/functions/DailyTrace.h"
#include "shell/functions/FeatureNoticeMgr.h"
#include "shell/tutorial/GuideScenes.h"
#include "shell/tutorial/GuideViews.h"

namespace qx::shell::guidescreens {

void Register() {
    RegisterFeatureNoticeService();
    RegisterDailyTraceComponents();
    RegisterGuideSceneComponents();
    RegisterGuideViewComponents();
}

}  // namespace qx::shell::guidescreens
