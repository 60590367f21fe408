#pragma once
// The transport's host in the game: the account state's login flags, the loading overlay's relogin
// prompt, the game manager's reload after corrupt data and the translation of marked texts.
#include "network/NetHost.h"

namespace qx {

class AppNetHost : public INetHost {
  public:
    bool IsLogined() const override;
    bool IsConnectedToGameServer() const override;
    bool IsEnteringGameServer() const override;
    // Posted to the main thread, where the overlay shows the prompt.
    void Relogin() override;
    void ResendLoginRequest() override;
    void Translate(ResponseWrapper& rw) override;

    // Makes one the transport's host.
    static void Install();
};

}  // namespace qx
