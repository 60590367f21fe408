#pragma once
// Milestones of the player's way through the game, forwarded to the publisher SDK as monitor
// events, and the daily report of the game server in use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/sdk/QXGameSdkPlugin.h"

namespace qx {

class QXGameSdkMonitor {
  public:
    // The preference of the last server report's local time.
    static constexpr const char* TrackTimeKey = "track_time";
    // This publisher reports the server at every login answer.
    static constexpr int32_t EveryTimePublisher = 1;

    static QXGameSdkMonitor& Instance();

    void Init() {}
    void OpenApplication();
    void OnSetup();
    void OnUpdateAppInfo();
    void OnAccountRegist();
    void OnAccountLogin();
    void OnEnterGameServ();
    void SetGameServer(int32_t serverId);
    void SetLevel(int32_t level);
    void SetVipLevel(int32_t level);
    void OnChargeRequest(int32_t amount, const std::optional<std::string>& orderId,
                         const std::optional<std::string>& productName,
                         const std::optional<std::string>& currencyType,
                         const std::optional<std::string>& paymentType);
    void OnChargeResult(int32_t amount, int32_t goodsId, const std::optional<std::string>& orderId,
                        bool success, const std::optional<std::string>& reason,
                        const std::optional<std::string>& productId,
                        const std::optional<std::string>& productName);
    void OnChargeCancel(int32_t amount, int32_t goodsId, const std::optional<std::string>& orderId,
                        const std::optional<std::string>& reason);
    void OnReward(int32_t amount, const std::optional<std::string>& reason);
    void SetPlayerName(const std::string&) {}
    void OnPurchase(const std::string&, int32_t) {}
    void OnUse(const std::string&, int32_t) {}
    void OnLogMsg(const std::string&, const std::string&) {}
    void SendSdkMonitor(int32_t eventId, const std::optional<QXGameSdkPlugin::Args>& args);
    // The game server report, at most once a day (every time for the every-time publisher).
    void OnTrackServer();
};

}  // namespace qx
