#pragma once
// The player's cooldowns as a keyed client store, counted down once a second. Server cooldowns
// come from the response parser; local timers that the client starts itself live beside them
// under keys with bit 31 inverted (session::ClientCooldownId) and state
// session::kClientCooldownState.
#include <cstdint>
#include <memory>

#include "data/BaseUpdateManger.h"
#include "framework/QXServices.h"
#include "protocol/CDTimeResponse.h"

namespace qx {

using CDTimeResponsePtr = std::shared_ptr<com::tolvo::messages::CDTimeResponse>;

// Where the cooldown request to the server goes (the request factory's SendCDTimeRequest).
class ICDTimeRequestSender : public IService {
  public:
    virtual void SendCDTimeRequest(int8_t requestType, int32_t id) = 0;
};

class CDTimeManager : public BaseUpdateManger<CDTimeResponsePtr, int32_t, CDTimeManager> {
  public:
    // The operation that asks the server about a cooldown again.
    static constexpr int8_t ReqType_Refresh = 2;

    // Adds a local timer; an existing one under that key is left as it was.
    void AddCDTime(int32_t id, int32_t cdTime, bool callback);
    void RemoveCDTime(int32_t id);
    // The remaining seconds of local timer `id`, 0 when there is none.
    int32_t GetCDTime(int32_t id);
    // The once-a-second countdown of every timer, server and local.
    void OnUpdate();

    void OnSingletonInit() override;
    void OnSingletonRelease() override;

  private:
    static void SendRefresh(int32_t id);
};

}  // namespace qx
