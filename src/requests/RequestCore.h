#pragma once
// The one path every builder ends in: a pooled wrapper of the request type and its record, handed
// to the network manager's queue. Prepared wrappers (a JSON request turned into a record) enter
// through SendRequest.
#include <cstdint>
#include <memory>

#include "network/Wrappers.h"

namespace com::tolvo::messages {
class DataCollectionRequest;
}

namespace qx::RequestFactory {

void _sendRequest(int16_t requestType, TBasePtr data);
void SendRequest(const RequestWrapperPtr& rw);
// The device report, sent as the caller filled it.
void SendDataCollectionRequest(std::shared_ptr<com::tolvo::messages::DataCollectionRequest> req);

}  // namespace qx::RequestFactory
