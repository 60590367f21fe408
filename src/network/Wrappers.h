#pragma once
// The envelopes that requests and responses travel in, their pools, and the traffic observer.
// The response envelope itself is the framework's, which every layer shares.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ResponseWrapper.h"
#include "thrift/Record.h"

namespace qx {

class RequestWrapper {
  public:
    int16_t requestType = 0;
    TBasePtr request;
    // Belongs to its maker and never goes back to the pool (the heartbeat's).
    bool cache = false;
    std::string ToString() const;
};

using RequestWrapperPtr = std::shared_ptr<RequestWrapper>;

// Sees every request before it is queued and every response before it is queued; results are
// ignored. Requests come on the main thread, responses on the receive thread.
class IMonitor {
  public:
    virtual ~IMonitor() = default;
    virtual bool OnMonitorRequest(const RequestWrapper& rw) = 0;
    virtual bool OnMonitorResponse(const ResponseWrapper& rw) = 0;
};

struct NetPoolHelper {
    static RequestWrapperPtr CreateRequest(int16_t requestType, TBasePtr request);
    static void ReleaseRequest(const RequestWrapperPtr& rw);
    static ResponseWrapperPtr CreateResponse(int16_t responseType, TBasePtr response);
    static void ReleaseResponse(const ResponseWrapperPtr& rw);
    // Wrappers waiting in each pool (for tests and diagnostics).
    static size_t PooledRequests();
    static size_t PooledResponses();
};

}  // namespace qx
