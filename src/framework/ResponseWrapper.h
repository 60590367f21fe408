#pragma once

#include <cstdint>
#include <memory>

#include "framework/QXServices.h"
#include "thrift/Record.h"

namespace qx {

// The envelope of one incoming message: its 16-bit type (1 is the heartbeat answer), the decoded
// record (or none) and the network layer's cache. The network layer pools these with
// core::ObjectPool<ResponseWrapper>.
struct ResponseWrapper {
    int16_t responseType = 0;
    std::shared_ptr<thrift::Record> response;
    std::shared_ptr<void> cache;
};

class IResponseParser {
  public:
    virtual ~IResponseParser() = default;
    virtual void OnParseResponse(const ResponseWrapper& resp) = 0;
};

// What the framework uses of the network layer's response handler table; that layer registers
// its table with QXServices under this interface.
class IResponseParseHelper : public IService {
  public:
    // Appends the handler to the list of that type unless it is listed already.
    virtual void Regist(int16_t respType, IResponseParser* handler) = 0;
    // Removes it when both exist.
    virtual void Unregist(int16_t respType, IResponseParser* handler) = 0;
};

}  // namespace qx
