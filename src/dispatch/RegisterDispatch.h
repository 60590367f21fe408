#pragma once

namespace qx::dispatch {

// The services the dispatch layer serves to the layers below it: the response parser that the
// game manager starts when the game starts. Calling it again changes nothing.
void RegisterDispatchServices();

}  // namespace qx::dispatch
