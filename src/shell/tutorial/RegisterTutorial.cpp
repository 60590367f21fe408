#include "shell/ShellAreas.h"

namespace qx::shell::tutorial {

void Register() {}

}  // namespace qx::shell::tutorial
