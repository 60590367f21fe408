/*
 * Passes three kinds of request from the IProbeRequests service on to RequestFactory with their
 * arguments unchanged, so callers can send them knowing just the service.
 */
#include "shell/mainui/ProbeRequests.h"

#include "framework/QXServices.h"
#include "requests/ActivityRequests.h"
#include "requests/RequestCore.h"
#include "requests/SessionRequests.h"

namespace qx::shell {

void ProbeRequests::SendDataCollectionRequest(
    std::shared_ptr<com::tolvo::messages::DataCollectionRequest> request) {
    RequestFactory::SendDataCollectionRequest(std::move(request));
}

void ProbeRequests::SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) {
    RequestFactory::SendQX8_OpenPlatformRequest(reqType, platformId);
}

void ProbeRequests::SendActiveDegreeRequest(int8_t reqType, int32_t questId) {
    RequestFactory::SendActiveDegreeRequest(reqType, questId);
}

void ProbeRequests::Install() {
    auto& services = QXServices::Instance();
    // A service that is already registered stays, so a second Install keeps the first instance.
    if (!services.GetService<IProbeRequests>())
        services.Regist<IProbeRequests>(std::make_shared<ProbeRequests>());
}

}  // namespace qx::shell
