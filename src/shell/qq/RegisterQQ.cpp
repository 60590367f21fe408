#include "shell/ShellAreas.h"

namespace qx::shell::qq {

void Register() {}

}  // namespace qx::shell::qq
