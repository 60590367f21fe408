#pragma once
// One registration per area of the shell; RegisterShellServices calls them in this order. Each
// one registers what is not registered yet, so calling it again changes nothing.

namespace qx::shell {

namespace loading {
// The loading overlay and input locks, loading views, start-up notices, language, sound, help and
// the in-game web page.
void Register();
}  // namespace loading

namespace login {
// The login screen, its components, the server and role lists.
void Register();
}  // namespace login

namespace tutorial {
// The guide tables, the step engine, the function states and the new-item tags.
void Register();
}  // namespace tutorial

namespace guidescreens {
// The guide screens, the feature notices and the daily trace panel.
void Register();
}  // namespace guidescreens

namespace functions {
// The function table and manager and the main-city screen with its buttons.
void Register();
}  // namespace functions

namespace channel {
// Settings, identity checks, the cloud-game and micro-client awards, exit tips and card sharing.
void Register();
}  // namespace channel

namespace qq {
// Award cells and hover tips, the game-hall, privilege and super-VIP screens.
void Register();
}  // namespace qq

}  // namespace qx::shell
