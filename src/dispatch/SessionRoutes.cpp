#include "dispatch/Routes.h"

namespace qx::dispatch {

void AddSessionRoutes(RouteMap&) {}

}  // namespace qx::dispatch
