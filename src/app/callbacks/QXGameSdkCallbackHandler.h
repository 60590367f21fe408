#pragma once
// Reads the SDK's callback messages ({"callbackType","code","data"}) and acts on each type and
// code: start-up, login and the login request, logout and relogin, payment results, exit, back
// key, goto commands, SDK log messages, memory reports, the advertising id and dialogs. No log
// line or report here carries the login token, a password or the login's extra data.
#include <cstdint>
#include <optional>
#include <string>

#include "app/callbacks/ISDKCallback.h"
#include "framework/QXSingleton.h"

namespace qx {

class QXGameSdkCallbackHandler : public QXSingleton<QXGameSdkCallbackHandler>, public ISDKCallback {
  public:
    static constexpr int32_t DialogComponent = 50002001;
    static constexpr int32_t DialogPriority = 60;
    static constexpr const char* LogPrefix = "QXGameSdkCallbackHandler::::OnGameSdkCallback:::";

    // Makes the receiver's type known: the bridge adds it to the callback object by name.
    QXGameSdkCallbackHandler();

    // Parses, logs (login data and secret values masked) and dispatches one message. A message
    // that is not an object, lacks "callbackType" or "code", or has a code that is not a 32-bit
    // integer is logged and dropped.
    void OnGameSdkCallback(const std::string& message) override;

    void onInitSdk(int32_t code, const std::string& data);
    void onLogin(int32_t code, const std::string& data);
    void onLogout(int32_t code, const std::string& data);
    void onPay(int32_t code, const std::string& data);
    void onPayOrder(int32_t code, const std::string& data);
    void onExitSdk(int32_t code, const std::string& data);
    void onCallExit(int32_t code, const std::string& data);
    void onCallGoto(int32_t code, const std::string& data);
    void onLogMessage(int32_t code, const std::string& data);
    void onDeviceMonitor(int32_t code, const std::string& data);
    void onGetOAID(int32_t code, const std::string& data);
    void onDialog(int32_t code, const std::string& data);
    void onEnterUi(int32_t code, const std::string& data);
    void onGetValue(int32_t code, const std::string& data);

    // Reports the login (client log 75, extra data masked), keeps the SDK's values for a YSDK
    // publisher and sends the SDK login request. All three empty: asks the SDK for them first.
    void sendLoginRequest(std::optional<std::string> uid, std::optional<std::string> sessionId,
                          std::optional<std::string> gameId);

    // The current local time in the general date and time form ("MM/dd/yyyy HH:mm:ss").
    static std::string LocalTimeText();
    // The message as it may be logged: a "Login" without its data, elsewhere the values of keys
    // that name a token, password, sign, secret or session replaced by "***".
    static std::string LoggableMessage(const std::string& type, int32_t code,
                                       const std::string& data);
};

}  // namespace qx
