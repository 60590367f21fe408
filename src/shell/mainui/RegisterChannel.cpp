/*
 * Sets up the channel's screens by handing each group of component types to its own registration
 * function, skipping them all when the first name is already known.
 */
#include "engine/ComponentTypes.h"
#include "shell/ShellAreas.h"
#include "shell/mainui/ChannelAwards.h"
#include "shell/mainui/ExitGameTip.h"
#include "shell/mainui/ProbeRequests.h"
#include "shell/mainui/RealNameCheck.h"
#include "shell/mainui/ShareGeneral.h"
#include "shell/mainui/SystemSettings.h"

namespace qx::shell::channel {

void Register() {
    // Stands before the check, so a repeated call still reaches it.
    ProbeRequests::Install();
    // The names are registered together; one present means all are.
    if (engine::ComponentTypes::Contains("SytemSettingView")) return;
    // Registers the name tested above, which makes later calls return early.
    RegisterSettingScreens();
    RegisterRealNameScreens();
    RegisterChannelAwardScreens();
    RegisterExitTipScreen();
    RegisterShareScreen();
}

}  // namespace qx::shell::channel
