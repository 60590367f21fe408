#include "shell/ShellAreas.h"

namespace qx::shell::guidescreens {

void Register() {}

}  // namespace qx::shell::guidescreens
