#pragma once

namespace qx::shell {

// Registers the screens' components and the services of the road into the game and the main-city
// screen: the loading overlay, the login screens, the tutorial, the function states, the new-item
// tags and the channel screens. Calling it again changes nothing.
void RegisterShellServices();

}  // namespace qx::shell
