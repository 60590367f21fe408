#include "engine/ComponentTypes.h"
#include "shell/ShellAreas.h"
#include "shell/login/LanguagePanel.h"
#include "shell/login/LoginComponents.h"
#include "shell/login/LoginHelper.h"
#include "shell/login/LoginScreen.h"
#include "shell/login/ServerLists.h"

namespace qx::shell::login {

void Register() {
    // The screens and components are looked up by name; registering a name again replaces it
    // with the same type, so a second call changes nothing.
    RegisterLoginScreen();
    RegisterLoginComponents();
    RegisterServerLists();
    RegisterLoginHelper();
    RegisterLanguagePanel();
}

}  // namespace qx::shell::login
