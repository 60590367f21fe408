#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "device/SdkPeer.h"

namespace device {

// What the Java side throws back through the bridge: a class that cannot be had, a method that
// does not exist with the arguments and result asked for.
class JavaException : public qx::Exception {
  public:
    using qx::Exception::Exception;
    const char* TypeName() const override { return "JavaException"; }
};

// The publisher SDK's static Java class as the client reaches it. Every operation takes the
// arguments the Java method takes (mostly one JSON text) and never blocks: answers come later as
// messages to the callback object (SdkPeer.h, JavaMessenger.h). Value reads answer at once.
// Every call is recorded (SdkPeer::Calls) and logged without its secrets. Main thread only.
class SdkRoot {
  public:
    static constexpr std::string_view kClassName = "vantrel.studio.game.sdk.SdkRoot";

    // Whether the class can be had; every call below throws JavaException when it cannot.
    static bool IsAvailable();

    // ---- by name, as the engine's Java bridge calls static methods. Throws JavaException for
    // a method that does not exist with these argument kinds and this result kind.
    static void CallStatic(std::string_view method, const std::vector<JavaArg>& args = {});
    static std::optional<std::string> CallStaticString(std::string_view method,
                                                       const std::vector<JavaArg>& args = {});
    static std::optional<std::vector<uint8_t>> CallStaticBytes(
        std::string_view method, const std::vector<JavaArg>& args = {});

    // ---- the same methods, typed
    static void init(const std::string& json);
    static void login(const std::string& json);
    static void logout();
    static void pay(const std::string& json);
    static void payQuery(const std::string& json);
    static void payOrder(const std::string& json);
    static void enterUI(const std::string& json);
    static void exitSdk();
    static void exitGame();
    static std::string getExtraValue(int32_t valueType);
    static void onLoaded();
    static void installApp(const std::string& apkPath);
    static void reloadGame();
    // A file inside the application package, by its path under the package folder (a leading
    // package folder path is accepted too); nullopt when it is not there.
    static std::optional<std::string> getAssetString(const std::string& path);
    static std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path);
    static std::optional<std::string> GetInstallPath();
    static std::string GetPlatformOsVersion();
    static void monitor(const std::string& json);
    static void SetJobConfig(const std::string& info);
    static void setLogLevel(const std::string& level);
    static void SetBugUserId(const std::string& userId);
    static void SendBugLog(const std::string& json);
    static void ShowToast(const std::string& message);
    // Permission names joined by "#".
    static void requestPermissions(const std::string& permissions);
    static void pushEnable(const std::string& json);
    static void SetLogUploadURL(const std::string& url);
};

}  // namespace device
