#include "shell/ShellAreas.h"

namespace qx::shell::functions {

void Register() {}

}  // namespace qx::shell::functions
