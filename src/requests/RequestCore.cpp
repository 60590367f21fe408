/*
 * Packs a type and its record through NetPoolHelper and passes the wrapper to the NetMgr
 * singleton; the device report travels as type 57.
 */
#include "requests/RequestCore.h"

#include <utility>

#include "network/NetMgr.h"
#include "protocol/DataCollectionRequest.h"

namespace qx::RequestFactory {

void _sendRequest(int16_t requestType, TBasePtr data) {
    SendRequest(NetPoolHelper::CreateRequest(requestType, std::move(data)));
}

void SendRequest(const RequestWrapperPtr& rw) { NetMgr::Instance().SendRequest(rw); }

void SendDataCollectionRequest(std::shared_ptr<com::tolvo::messages::DataCollectionRequest> req) {
    _sendRequest(57, std::move(req));
}

}  // namespace qx::RequestFactory
