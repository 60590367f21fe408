#include "app/game/GameSdk.h"

#include "device/SdkRoot.h"

namespace qx::gamesdk {

void Init(std::function<void(const std::string&)>) { device::SdkRoot::init("{}"); }
void TakeInitInfo(const std::string&) {}
void SetLogUploadURL(const std::string& url) { device::SdkRoot::SetLogUploadURL(url); }
void OnLoaded() { device::SdkRoot::onLoaded(); }
void PayQuery() { device::SdkRoot::payQuery("{}"); }
void ExitGame() { device::SdkRoot::exitGame(); }
void ExitSdk() { device::SdkRoot::exitSdk(); }
void ShowToast(const std::string& text) { device::SdkRoot::ShowToast(text); }
void InstallApp(const std::string& apkPath) { device::SdkRoot::installApp(apkPath); }
int32_t Publisher() { return 0; }
std::string OpenUserId() { return {}; }
bool UseSdkExitUI() { return false; }

}  // namespace qx::gamesdk
