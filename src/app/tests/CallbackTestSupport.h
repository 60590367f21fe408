#pragma once
// Recording stand-ins for what the SDK callbacks and the synchronisation screen reach: the
// screens, dialogs and loading overlay, the request builders, the game manager and the SDK
// monitor's reports, and the audio service; the publisher information the callbacks read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/AppRequests.h"
#include "app/AppScreens.h"
#include "app/ClientLogHelper.h"
#include "app/IAudioCtrl.h"
#include "app/QXGameInfo.h"
#include "app/callbacks/CallbackSeams.h"
#include "app/tests/ScreenFakes.h"
#include "app/tests/SilentAudio.h"
#include "framework/QXServices.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/HttpClient.h"
#include "utility/QXCiphers.h"

namespace qx::callbacktest {

using apptest::RecordingDialogs;
using apptest::RecordingOverlay;
using apptest::RecordingScreens;

struct LoginCall {
    int8_t kind = -1;
    std::string userName, password, newPassword;
    bool operator==(const LoginCall&) const = default;
};

class RecordingRequests final : public IAppRequests {
  public:
    std::vector<LoginCall> logins;
    void GetLoginRequest(int8_t requestType, const std::string& userName,
                         const std::string& password, const std::string& newPassword) override {
        logins.push_back({requestType, userName, password, newPassword});
    }
    void SendOprationRequest(int8_t, int32_t, int32_t, int32_t, bool) override {}
    void sendExitGameRequest(std::shared_ptr<std::vector<int32_t>>) override {}
};

// The game manager's calls as texts ("Relogin true", "ExitGame", ...).
class RecordingGame final : public IGameControl {
  public:
    std::vector<std::string> calls;
    std::function<void()> preloadFinish;
    void Relogin(bool isLogined) override {
        calls.push_back(std::string("Relogin ") + (isLogined ? "true" : "false"));
    }
    void ExitGame() override { calls.push_back("ExitGame"); }
    void LoadExitView() override { calls.push_back("LoadExitView"); }
    void ProcessBackKey() override { calls.push_back("ProcessBackKey"); }
    void InstallNewVerApp(const std::string& apkPath) override {
        calls.push_back("InstallNewVerApp " + apkPath);
    }
    void RevertGame() override { calls.push_back("RevertGame"); }
    void OnPreload(std::function<void()> onFinish) override {
        calls.push_back("OnPreload");
        preloadFinish = std::move(onFinish);
    }
};

struct ChargeCall {
    std::string kind;  // "request", "result", "cancel"
    int32_t amount = 0;
    int32_t goodsId = 0;
    std::optional<std::string> orderId;
    bool success = false;
    std::optional<std::string> reason, productId, productName, currencyType, paymentType;
};

class RecordingReports final : public ISdkReports {
  public:
    std::vector<ChargeCall> charges;
    std::vector<std::pair<std::string, std::string>> logs;
    void OnChargeRequest(int32_t amount, const Text& orderId, const Text& productName,
                         const Text& currencyType, const Text& paymentType) override {
        ChargeCall c;
        c.kind = "request";
        c.amount = amount;
        c.orderId = orderId;
        c.productName = productName;
        c.currencyType = currencyType;
        c.paymentType = paymentType;
        charges.push_back(c);
    }
    void OnChargeResult(int32_t amount, int32_t goodsId, const Text& orderId, bool success,
                        const Text& reason, const Text& productId,
                        const Text& productName) override {
        ChargeCall c;
        c.kind = "result";
        c.amount = amount;
        c.goodsId = goodsId;
        c.orderId = orderId;
        c.success = success;
        c.reason = reason;
        c.productId = productId;
        c.productName = productName;
        charges.push_back(c);
    }
    void OnChargeCancel(int32_t amount, int32_t goodsId, const Text& orderId,
                        const Text& reason) override {
        ChargeCall c;
        c.kind = "cancel";
        c.amount = amount;
        c.goodsId = goodsId;
        c.orderId = orderId;
        c.reason = reason;
        charges.push_back(c);
    }
    void OnLogMsg(const std::string& eventName, const std::string& message) override {
        logs.emplace_back(eventName, message);
    }
};

// Only what the screens play is recorded.
class RecordingAudio final : public apptest::SilentAudio {
  public:
    struct PlayCall {
        int32_t audioId;
        QXAudioType type;
        bool loop, smooth;
    };
    std::vector<PlayCall> plays;
    using SilentAudio::Play;
    void Play(int32_t audioId, QXAudioType type, bool loop, bool smooth) override {
        plays.push_back({audioId, type, loop, smooth});
    }
};

// The log service on loopback: the client's reports go there while it lives.
class ReportCatcher {
  public:
    ReportCatcher() : content_("qx-report-content"), server_({content_.path()}) {
        server_.Start();
        ClientLogHelper::Settings().serverUrl = server_.BaseUrl() + ClientLogHelper::ReportPath;
    }
    ~ReportCatcher() {
        utility::HttpClient::Instance().OnSingletonDispose();
        server_.Stop();
    }
    // Runs frames, as the client does, until `n` reports arrived; answers them.
    std::vector<updateserver::ClientLogReport> Wait(size_t n) {
        qx::testing::FramesUntil([&] { return server_.Reports().size() >= n; });
        return server_.Reports();
    }
    // The same, as their operation codes in arrival order ("?" for a report without one).
    std::vector<std::string> Ops(size_t n) {
        std::vector<std::string> ops;
        for (const auto& report : Wait(n)) {
            auto at = report.fields.find("optype");
            ops.push_back(at == report.fields.end() ? "?" : at->second.value_or("null"));
        }
        return ops;
    }

  private:
    qx::testing::TempDir content_;
    updateserver::UpdateServer server_;
};

// Publisher information as the update service enciphers it into the application information.
inline void SetPublisherInfo(const nlohmann::json& publisher) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.0.1");
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    ASSERT_TRUE(QXGameInfo::PublisherExtraInfo());
}

// Every stand-in above, registered.
struct Seams {
    std::shared_ptr<RecordingDialogs> dialogs = Make<IAppDialogs, RecordingDialogs>();
    std::shared_ptr<RecordingScreens> screens = Make<IAppScreens, RecordingScreens>();
    std::shared_ptr<RecordingOverlay> overlay = Make<IAppLoadingOverlay, RecordingOverlay>();
    std::shared_ptr<RecordingRequests> requests = Make<IAppRequests, RecordingRequests>();
    std::shared_ptr<RecordingGame> game = Make<IGameControl, RecordingGame>();
    std::shared_ptr<RecordingReports> reports = Make<ISdkReports, RecordingReports>();
    std::shared_ptr<RecordingAudio> audio = Make<IAudioCtrl, RecordingAudio>();

    template <class I, class T>
    static std::shared_ptr<T> Make() {
        auto service = std::make_shared<T>();
        QXServices::Instance().Regist<I>(service);
        return service;
    }
};

}  // namespace qx::callbacktest
