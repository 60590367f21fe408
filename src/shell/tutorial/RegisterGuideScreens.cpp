#include "shell/ShellAreas.h"
#include "shell/functions/DailyTrace.h"
#include "shell/functions/FeatureNoticeMgr.h"

namespace qx::shell::guidescreens {

void Register() {
    RegisterFeatureNoticeService();
    RegisterDailyTraceComponents();
}

}  // namespace qx::shell::guidescreens
