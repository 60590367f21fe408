#include "dispatch/Routes.h"

#include "app/ClientLogHelper.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"

namespace qx::dispatch {

const RouteMap& AllRoutes() {
    static const RouteMap routes = [] {
        RouteMap all;
        for (auto add : {AddTableRoutes, AddSessionRoutes, AddStepRoutes}) {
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

void ClientLog(int32_t opType) {
    auto& sdk = SDKInfo::Instance();
    ClientLogHelper::SendLog(opType, sdk.Publisher(), QXUserInfo::GameServerId(), sdk.OpenUserId(),
                             std::nullopt);
}

}  // namespace qx::dispatch
