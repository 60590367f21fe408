/*
 * Forwards the game manager's platform calls to two places: actions such as payment queries,
 * toasts and exits go to QXGameSdkPlugin, while questions about the publisher, user and exit
 * screen go to SDKInfo. The start-up answer delivered by Init reaches SDKInfo only when passed to
 * TakeInitInfo.
 */
#include "app/game/GameSdk.h"

#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"

namespace qx::gamesdk {

void Init(std::function<void(const std::string&)> onInited) {
    QXGameSdkPlugin::Init(std::move(onInited));
}
void TakeInitInfo(const std::string& info) { SDKInfo::Instance().Init(info); }
void SetLogUploadURL(const std::string& url) { QXGameSdkPlugin::SetLogUploadURL(url); }
void OnLoaded() { QXGameSdkPlugin::OnLoaded(); }
void PayQuery() { QXGameSdkPlugin::payQuery(std::nullopt); }
void ExitGame() { QXGameSdkPlugin::exitGame(); }
void ExitSdk() { QXGameSdkPlugin::exitSdk(); }
void ShowToast(const std::string& text) { QXGameSdkPlugin::ShowToast(text); }
void InstallApp(const std::string& apkPath) { QXGameSdkPlugin::CallInstallApp(apkPath); }
int32_t Publisher() { return SDKInfo::Instance().Publisher(); }
std::string OpenUserId() { return SDKInfo::Instance().OpenUserId(); }
bool UseSdkExitUI() { return SDKInfo::Instance().UseSdkExitUI(); }

}  // namespace qx::gamesdk
