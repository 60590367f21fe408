#include "shell/ShellAreas.h"

namespace qx::shell::loading {

void Register() {}

}  // namespace qx::shell::loading
