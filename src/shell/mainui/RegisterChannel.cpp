#include "shell/ShellAreas.h"

namespace qx::shell::channel {

void Register() {}

}  // namespace qx::shell::channel
