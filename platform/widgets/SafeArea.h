#pragma once
// Where the widget root lays out: the screen rectangle a query names (pixels from the bottom
// left). Unbound, the root covers the whole screen; the client binds it to the screen's safe area
// at start-up. Sides anchored to a root panel (a panel that does not clip) follow it.
#include <functional>

#include "engine/ScreenSafeArea.h"

namespace widgets {

class SafeArea {
  public:
    using Query = std::function<engine::ScreenRect()>;
    static void Bind(Query query);
    static bool Bound();
    static engine::ScreenRect Current();
};

}  // namespace widgets
