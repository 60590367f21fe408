#include "dispatch/Routes.h"

namespace qx::dispatch {

void AddTableRoutes(RouteMap&) {}

}  // namespace qx::dispatch
