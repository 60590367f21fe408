#pragma once

namespace qx {

// Names the cooldown line, delayed renderers, size followers, texture loaders, timed effect
// objects, the new-tag badge, the flip book and the emoji picker for templates.
void RegisterWidgetExtras();

}  // namespace qx
