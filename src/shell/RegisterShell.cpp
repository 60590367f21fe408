#include "shell/RegisterShell.h"

#include "shell/ShellAreas.h"
#include "shell/mainui/ShellSeams.h"

namespace qx::shell {

void RegisterShellServices() {
    loading::Register();
    login::Register();
    tutorial::Register();
    guidescreens::Register();
    functions::Register();
    channel::Register();
    qq::Register();
    // What the UI's dialogs, tips and counters ask of the layers above them.
    mainui::RegisterShellSeams();
}

}  // namespace qx::shell
