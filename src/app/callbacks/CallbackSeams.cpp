#include "app/callbacks/CallbackSeams.h"

#include "app/GameMgr.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "framework/XLogger.h"

namespace qx::app {

namespace {

// The game manager itself; it is a scene-object singleton, so each call finds or makes it.
class GameMgrControl final : public IGameControl {
  public:
    void Relogin(bool isLogined) override {
        if (auto game = Game("Relogin")) game->Relogin(isLogined);
    }
    void ExitGame() override {
        if (auto game = Game("ExitGame")) game->ExitGame();
    }
    void LoadExitView() override {
        if (auto game = Game("LoadExitView")) game->LoadExitView();
    }
    void ProcessBackKey() override {
        if (auto game = Game("ProcessBackKey")) game->ProcessBackKey();
    }
    void InstallNewVerApp(const std::string& apkPath) override {
        if (auto game = Game("InstallNewVerApp")) game->InstallNewVerApp(apkPath);
    }
    void RevertGame() override {
        if (auto game = Game("RevertGame")) game->RevertGame();
    }
    void OnPreload(std::function<void()> onFinish) override {
        if (auto game = Game("OnPreload")) game->OnPreload(std::move(onFinish));
    }

  private:
    // None while the application quits.
    static engine::Ref<GameMgr> Game(const char* what) {
        auto game = GameMgr::Instance();
        if (!game) XLogger::LogWarning(std::string("GameMgr is gone: ") + what + " skipped");
        return game;
    }
};

class MonitorReports final : public ISdkReports {
  public:
    void OnChargeRequest(int32_t amount, const Text& orderId, const Text& productName,
                         const Text& currencyType, const Text& paymentType) override {
        QXGameSdkMonitor::Instance().OnChargeRequest(amount, orderId, productName, currencyType,
                                                     paymentType);
    }
    void OnChargeResult(int32_t amount, int32_t goodsId, const Text& orderId, bool success,
                        const Text& reason, const Text& productId,
                        const Text& productName) override {
        QXGameSdkMonitor::Instance().OnChargeResult(amount, goodsId, orderId, success, reason,
                                                    productId, productName);
    }
    void OnChargeCancel(int32_t amount, int32_t goodsId, const Text& orderId,
                        const Text& reason) override {
        QXGameSdkMonitor::Instance().OnChargeCancel(amount, goodsId, orderId, reason);
    }
    void OnLogMsg(const std::string& eventName, const std::string& message) override {
        QXGameSdkMonitor::Instance().OnLogMsg(eventName, message);
    }
};

}  // namespace

IGameControl& GameControl() {
    static GameMgrControl real;
    auto registered = QXServices::Instance().GetService<IGameControl>();
    return registered ? *registered : real;
}

ISdkReports& SdkReports() {
    static MonitorReports real;
    auto registered = QXServices::Instance().GetService<ISdkReports>();
    return registered ? *registered : real;
}

}  // namespace qx::app
