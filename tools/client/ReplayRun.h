#pragma once
// --replay: a recorded fight played headless at full speed over the built-in content, its trace
// printed line by line; no server is started or reached.
#include "tools/client/ClientOptions.h"

namespace qx::client {

// The exit status: 0 when the fight reached its result, 1 when a watchdog ended it, 2 for bad
// input (the reason on standard error).
int RunReplay(const Options& options);

}  // namespace qx::client
