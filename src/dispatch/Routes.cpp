/*
 * Merges the rows of the three adders into one table on first use, and raises game events that
 * carry no input.
 */
#include "dispatch/Routes.h"

namespace qx::dispatch {

const RouteMap& AllRoutes() {
    static const RouteMap routes = [] {
        RouteMap all;
        for (auto add : {AddTableRoutes, AddSessionRoutes, AddStepRoutes}) {
            // Each adder fills a fresh map, so a type claimed by two adders fails at emplace
            // instead of one row silently replacing the other.
            RouteMap part;
            add(part);
            for (const auto& [type, route] : part)
                if (!all.emplace(type, route).second)
                    throw InvalidOperationException("response type " + std::to_string(type) +
                                                    " is routed twice");
        }
        return all;
    }();
    return routes;
}

void RaiseEventNoInput(int32_t id) {
    GameEventManager::Instance().Dispatch(id, nullptr, nullptr, false);
}

}  // namespace qx::dispatch
