#pragma once

namespace qx {

// Makes every component of the widgets, the UI framework and the toolkit known to templates by
// name, and the delegates and messages they bind. The client and the content builder call it
// once before they read templates; calling it again changes nothing.
void RegisterUIComponents();

// The services the UI serves to the rest of the client (the widget looks).
void RegisterUIServices();

}  // namespace qx
