#include "dispatch/Routes.h"

#include "app/ClientLogHelper.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"

namespace qx::dispatch {

const RouteMap& AllRoutes() {
    static const RouteMap routes = [] {
        RouteMap all;
        AddTableRoutes(all);
        AddStepRoutes(all);
        return all;
    }();
    return routes;
}

void ClientLog(int32_t opType) {
    auto& sdk = SDKInfo::Instance();
    ClientLogHelper::SendLog(opType, sdk.Publisher(), QXUserInfo::GameServerId(), sdk.OpenUserId(),
                             std::nullopt);
}

}  // namespace qx::dispatch
