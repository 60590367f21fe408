#pragma once
// What the transport asks of the layers above it: the login flags, the relogin prompt, the login
// resend after corrupt data, and the translation of marked texts. The game layers register one
// host; without one the flags read false and the requests do nothing.
#include <memory>

#include "network/Wrappers.h"

namespace qx {

class INetHost {
  public:
    virtual ~INetHost() = default;
    // Called from the socket worker and the receive thread: answers must be whole-value reads.
    virtual bool IsLogined() const = 0;
    virtual bool IsConnectedToGameServer() const = 0;
    virtual bool IsEnteringGameServer() const = 0;
    // The relogin prompt; called from the socket worker, so it only schedules the prompt.
    virtual void Relogin() = 0;
    // Runs on the main thread (the transport posts it there).
    virtual void ResendLoginRequest() = 0;
    // Replaces marked texts of the record; on the receive thread, before the response is queued.
    virtual void Translate(ResponseWrapper& rw) = 0;
};

struct NetHost {
    static void Set(std::shared_ptr<INetHost> host);
    // Null when none is registered.
    static std::shared_ptr<INetHost> Get();
};

}  // namespace qx
