#pragma once
// The platform SDK calls the game manager makes, in one place.
#include <cstdint>
#include <functional>
#include <string>

namespace qx::gamesdk {

// Starts the SDK; onInited gets its start-up answer on the main thread.
void Init(std::function<void(const std::string&)> onInited);
// Takes the SDK's start-up answer into the SDK information.
void TakeInitInfo(const std::string& info);
void SetLogUploadURL(const std::string& url);
void OnLoaded();
void PayQuery();
void ExitGame();
void ExitSdk();
void ShowToast(const std::string& text);
void InstallApp(const std::string& apkPath);
int32_t Publisher();
std::string OpenUserId();
// The SDK shows its own exit screen.
bool UseSdkExitUI();

}  // namespace qx::gamesdk
