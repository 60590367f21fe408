#include "shell/RegisterShell.h"

#include "shell/ShellAreas.h"

namespace qx::shell {

void RegisterShellServices() {
    loading::Register();
    login::Register();
    tutorial::Register();
    guidescreens::Register();
    functions::Register();
    channel::Register();
    qq::Register();
}

}  // namespace qx::shell
