#include "dispatch/Routes.h"

namespace qx::dispatch {

void AddStepRoutes(RouteMap&) {}

}  // namespace qx::dispatch
