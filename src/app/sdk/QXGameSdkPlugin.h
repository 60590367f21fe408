#pragma once
// The bridge to the publisher SDK's static Java class. Nearly every call carries one flat JSON
// object of texts; the SDK answers later with messages to the scene object "SDKCallback". When
// the class cannot be had, calls without result do nothing and value reads give their defaults.
// Main thread only: the one argument map is shared by every builder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "device/SdkPeer.h"

namespace qx {

class QXGameSdkPlugin {
  public:
    // Key to text, in insertion order; a null value is written as JSON null.
    using Args = OrderedMap<std::string, std::optional<std::string>>;
    using InitCallback = std::function<void(const std::string&)>;

    static constexpr const char* CallbackObjectName = "SDKCallback";
    // The receiver of the SDK's messages, added to the callback object by its registered name.
    static constexpr const char* CallbackComponentName = "QXGameSdkCallback";

    // ---- start-up
    // Creates "SDKCallback" (kept across scene loads) with its receiver, keeps `onInited`, then
    // calls init with the start-up argument.
    static void Init(InitCallback onInited);
    static void OnInited(const std::string& info);
    static void OnLoaded();
    static void OnReloadGame();

    // ---- account
    static void login(int32_t loginType);
    static void qucikLogin(std::function<void()> onFailure);
    static void quickLoginFailure();
    static void logout();

    // ---- payment
    static void payOrder(int32_t amount, int32_t goodsId, int32_t shopId,
                         const std::optional<Args>& args);
    // The order service's answer; the SDK takes no action on it.
    static void pay(const Args& args);
    static void payQuery(const std::optional<Args>& args);

    // ---- reports and screens
    static void monitor(int32_t eventId, const std::optional<Args>& args);
    // Pairs are sent only when both lists are given with the same, non-zero length.
    static void enterUI(int32_t uiType, const std::optional<std::vector<std::string>>& properties,
                        const std::optional<std::vector<std::optional<std::string>>>& uiValues);
    static void enterUI(const std::string& info);
    static void setJobConfig(const std::string& info);
    static void exitSdk();
    static void exitGame();
    static void OpenWeb(const std::string& url);
    static void SetLogUploadURL(const std::string& url);
    static void SetBugUserId(const std::string& userId);
    static void SendBugLog(int32_t logType, const std::string& tag, const std::string& msg);
    static void SetLogLevel(int32_t logLevel);
    static void SetPushEnable(bool enable);
    static void SetDisableChannelSDK(bool disabled);
    static void GoPlayStoreReview();
    static void ShareSocialPlatform(const std::optional<std::string>& title,
                                    const std::optional<std::string>& text,
                                    const std::optional<std::string>& imagePath,
                                    const std::optional<std::string>& imageUrl,
                                    const std::optional<std::string>& url);
    static void ShowToast(const std::string& msg);

    // ---- values
    // 1002 and 1001 are answered here when known; "" when the class cannot be had.
    static std::string getExtraValue(int32_t valueType);
    // Files of the application package; "" / none when absent or the class cannot be had.
    static std::string getAssetString(const std::string& path);
    static std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path);
    // Drops the cached class and method of getAssetBytes; the next read looks them up again.
    static void JNIDeleteLocalRef();
    static int32_t GetPlatformOsVersion();
    static std::optional<std::string> getInstallPath();
    static void CallInstallApp(const std::string& apkPath);
    // Permission names joined by "#".
    static void RequestPermission(const std::string& permissions);

    // ---- calls by name
    static void callAndroidPlugin(const std::string& function,
                                  const std::vector<device::JavaArg>& args);
    static void callAndroidPluginL(const std::string& function);
    static std::optional<std::string> GetPluginValue(const std::string& function);

    // ---- argument builders (the JSON texts the calls above send)
    static std::string getInitParam();
    static std::string getLoginParam(int32_t loginType);
    static std::string getPayOrderParam(int32_t amount, int32_t goodsId, int32_t shopId,
                                        const std::optional<Args>& args);
    static std::string getDictParam(const std::optional<Args>& args);
    static std::string getMonitorParam(int32_t eventId, const std::optional<Args>& args);
    static std::string getEnterUiParam(
        int32_t uiType, const std::optional<std::vector<std::string>>& properties,
        const std::optional<std::vector<std::optional<std::string>>>& uiValues);
    static std::string getBugLogParam(int32_t logType, const std::string& tag,
                                      const std::string& msg);

    static void writeJson(Args& map, const std::string& key,
                          const std::optional<std::string>& value);
    static void writeJson(Args& map, const std::string& key, const char* value);
    static void writeJson(Args& map, const std::string& key, int32_t value);
    static void writeJson(Args& map, const std::string& key, uint8_t value);
    static void writeJson(Args& map, const std::string& key, bool value);
    // Compact JSON of the map in its order.
    static std::string ToJson(const Args& map);

    // Whether the process-wide handler of errors nothing caught is in place.
    static bool UncaughtHandlerInstalled();
};

}  // namespace qx
