#pragma once
// What the SDK answers and the synchronisation screen lead to in the game manager and the SDK
// monitor. The real objects serve unless a service is registered in QXServices (tests record
// there), so the callers stay apart from how those objects start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/QXServices.h"

namespace qx {

// The game manager's relogin, exit, back key, package install, revert and preload.
class IGameControl : public IService {
  public:
    virtual void Relogin(bool isLogined) = 0;
    virtual void ExitGame() = 0;
    virtual void LoadExitView() = 0;
    virtual void ProcessBackKey() = 0;
    virtual void InstallNewVerApp(const std::string& apkPath) = 0;
    virtual void RevertGame() = 0;
    virtual void OnPreload(std::function<void()> onFinish) = 0;
};

// The SDK monitor's reports of what the SDK answered about payments and logs.
class ISdkReports : public IService {
  public:
    using Text = std::optional<std::string>;
    virtual void OnChargeRequest(int32_t amount, const Text& orderId, const Text& productName,
                                 const Text& currencyType, const Text& paymentType) = 0;
    virtual void OnChargeResult(int32_t amount, int32_t goodsId, const Text& orderId, bool success,
                                const Text& reason, const Text& productId,
                                const Text& productName) = 0;
    virtual void OnChargeCancel(int32_t amount, int32_t goodsId, const Text& orderId,
                                const Text& reason) = 0;
    virtual void OnLogMsg(const std::string& eventName, const std::string& message) = 0;
};

namespace app {
// The registered service, else the game manager or the SDK monitor itself.
IGameControl& GameControl();
ISdkReports& SdkReports();
}  // namespace app

}  // namespace qx
