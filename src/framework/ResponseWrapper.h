#pragma once
// The envelope of one incoming message and the handler interfaces that receive it. The network
// layer fills and pools the envelopes; views and helpers of every layer read them.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/QXServices.h"
#include "thrift/Record.h"

namespace qx {

using TBase = thrift::Record;
using TBasePtr = std::shared_ptr<thrift::Record>;

// One incoming message: its 16-bit type (1 is the heartbeat answer) and the decoded record (or
// none). The network layer pools these (NetPoolHelper).
class ResponseWrapper {
  public:
    int16_t responseType = 0;
    TBasePtr response;
    std::string ToString() const;
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(response);
    }
};

using ResponseWrapperPtr = std::shared_ptr<ResponseWrapper>;

class IResponseParser {
  public:
    virtual ~IResponseParser() = default;
    // rw goes back to its pool afterwards; the handler may keep rw.response only.
    virtual void OnParseResponse(const ResponseWrapper& rw) = 0;
};

// The response handler table as the layers below the network see it; the network layer's table
// registers itself with QXServices under this interface.
class IResponseParseHelper : public IService {
  public:
    // Appends the handler to the list of that type unless it is listed already.
    virtual void Regist(int16_t respType, IResponseParser* handler) = 0;
    // Removes it when both exist.
    virtual void Unregist(int16_t respType, IResponseParser* handler) = 0;
};

}  // namespace qx
