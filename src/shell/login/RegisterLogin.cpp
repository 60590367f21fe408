#include "shell/ShellAreas.h"

namespace qx::shell::login {

void Register() {}

}  // namespace qx::shell::login
