#include "shell/ShellAreas.h"
#include "shell/functions/DailyTrace.h"
#include "shell/functions/FeatureNoticeMgr.h"
#include "shell/tutorial/GuideScenes.h"

namespace qx::shell::guidescreens {

void Register() {
    RegisterFeatureNoticeService();
    RegisterDailyTraceComponents();
    RegisterGuideSceneComponents();
}

}  // namespace qx::shell::guidescreens
