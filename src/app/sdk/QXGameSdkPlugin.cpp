/*
 * Turns calls from the game into calls on the publisher SDK's static Java class. Outgoing calls
 * mostly build one JSON text from a shared argument map and pass through callAndroidPlugin, which
 * drops them when the class is not available and logs Java errors instead of passing them on.
 * Answers come back later through OnInited and quickLoginFailure, which run the callbacks stored
 * by Init and qucikLogin. Value reads take the same guarded way but return a default on failure.
 * Building the start-up argument can also install the process-wide handler for uncaught errors.
 */
#include "app/sdk/QXGameSdkPlugin.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AppPlayer.h"
#include "app/ClientLogHelper.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/sdk/SdkURLs.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "device/AndroidServices.h"
#include "device/SdkRoot.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "utility/QXDigests.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using Args = QXGameSdkPlugin::Args;

struct State {
    QXGameSdkPlugin::InitCallback onInit;
    std::function<void()> onQuickLoginFailure;
    // What the direct reads of package bytes looked up once: the class, then its method.
    bool intPtrCls = false;
    bool intPtrMethod = false;
    Args jsonMap;
    State() {
        // Capturing `this` is valid for the whole run because the one State is a static local of
        // state(). The hook is registered when state() is first called. A reset drops the stored
        // callbacks, so nothing they captured is called afterwards, and it makes getAssetBytes
        // check for the class again.
        RegisterStaticReset([this] {
            onInit = nullptr;
            onQuickLoginFailure = nullptr;
            intPtrCls = intPtrMethod = false;
            jsonMap.clear();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// The handler stays for the life of the process, like the runtime's own.
bool& handlerInstalled() {
    static bool installed = false;
    return installed;
}

// Holds the handler that was active before ours, so that OnUncaught can hand over to it after
// logging. It is null until InstallUncaughtHandler has run, and may stay null if there was no
// earlier handler.
std::terminate_handler& previousHandler() {
    static std::terminate_handler previous = nullptr;
    return previous;
}

// Runs as the terminate handler, so it must not return. The error in flight is rethrown only to
// find its type: a std::exception is logged with its details, anything else with a fixed text.
[[noreturn]] void OnUncaught() {
    if (auto error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        } catch (...) {
            XLogger::LogError("An error nothing caught: a thrown object that is no exception");
        }
    } else {
        // Terminate can also be called with no exception active, for instance when a std::thread
        // is destroyed while still joinable. current_exception() is null then, and rethrowing it
        // is not allowed.
        XLogger::LogError("The program ends without an error in flight");
    }
    // The earlier handler normally ends the process itself. The abort covers the cases where there
    // is none or where it returns.
    if (auto previous = previousHandler()) previous();
    std::abort();
}

void InstallUncaughtHandler() {
    // A second install would get OnUncaught back from set_terminate as the previous handler, and
    // OnUncaught would then call itself without end. The flag lives outside State, so a static
    // reset does not clear it and this check still holds afterwards.
    if (handlerInstalled()) return;
    handlerInstalled() = true;
    previousHandler() = std::set_terminate(&OnUncaught);
}

// bool.TryParse: "true" or "false" in any letter case, blanks around allowed.
std::optional<bool> ParseBool(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The search runs backwards, and base() turns the reverse iterator into the position just
    // after the last non-blank character. For a text of blanks the first erase has already emptied
    // it, and this one erases nothing. So " TRUE " becomes "true", while "1" and "" give no value.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// Builders share the one map: cleared before, written, cleared after.
template <class Fill>
std::string Build(Fill fill) {
    // Fills must not call another builder: the inner one would clear the entries the outer one has
    // already written, and the outer text would come out incomplete. If a fill throws, its entries
    // stay in the map until the clear at the start of the next build removes them.
    auto& map = state().jsonMap;
    map.clear();
    fill(map);
    std::string text = QXGameSdkPlugin::ToJson(map);
    map.clear();
    return text;
}

// Writes over keys that are already in the map, so the place of this call in a builder decides
// which value wins. No arguments at all is the same as an empty set.
void AddArgs(Args& map, const std::optional<Args>& args) {
    if (!args) return;
    for (const auto& [key, value] : *args) QXGameSdkPlugin::writeJson(map, key, value);
}

// The player's values the pay arguments carry, keyed as the order service names them.
void AddPlayerValues(Args& map, bool withAccountName) {
    using W = QXGameSdkPlugin;
    W::writeJson(map, SdkConstant::Tag_UserId, QXUserInfo::GameUserId());
    W::writeJson(map, SdkConstant::Tag_Account, QXUserInfo::AccountId());
    if (withAccountName) W::writeJson(map, SdkConstant::Tag_AccountName, QXUserInfo::UserName());
    W::writeJson(map, SdkConstant::Tag_RoleName, QXUserInfo::GameRoleName());
    W::writeJson(map, SdkConstant::Tag_PlayerLevel, app::player::I32(IAppPlayer::playerLevel));
    W::writeJson(map, SdkConstant::Tag_PayToken, app::player::Text(IAppPlayer::payToken));
    W::writeJson(map, SdkConstant::Tag_Publisher, SDKInfo::Instance().Publisher());
    W::writeJson(map, SdkConstant::Tag_ServerId, QXUserInfo::GameServerId());
    W::writeJson(map, SdkConstant::Tag_ServerName, QXUserInfo::GameServerName());
    W::writeJson(map, SdkConstant::Tag_VipLevel, app::player::I32(IAppPlayer::vipLvl));
    // Money is 64 bits wide and writeJson has no overload for that. Passing it directly would be
    // ambiguous between the int32_t, uint8_t and bool versions, so it is turned into text here.
    W::writeJson(map, SdkConstant::Tag_Money,
                 std::optional<std::string>(std::to_string(app::player::I64(IAppPlayer::money))));
    W::writeJson(map, SdkConstant::Tag_Gold, app::player::I32(IAppPlayer::gold));
    // A player without a party name sends "" here, whereas an absent pay token or role creation
    // time is sent as JSON null.
    W::writeJson(map, SdkConstant::Tag_PartyName,
                 app::player::Text(IAppPlayer::legion_name).value_or(std::string()));
    W::writeJson(map, SdkConstant::Tag_RoleCreateTime,
                 app::player::Text(IAppPlayer::roleCreateTime));
}

// Runs a call into Java and logs a JavaException under the name `what`. The caller then gets a
// default-constructed result: an empty optional for the reads, nothing for void calls. Other C++
// exceptions are not caught and travel on to the caller.
template <class F>
auto JavaCall(const char* what, F call) -> decltype(call()) {
    try {
        return call();
    } catch (const device::JavaException& e) {
        XLogger::LogException(e, what);
        return decltype(call())();
    }
}

// A path of the application package relative to its folder: an absolute path must lie in the
// package's streaming folder; none for a path that would leave the package.
std::optional<std::string> PackagePath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Normalising first resolves inner steps, so "a/../b.txt" becomes "b.txt" and "a/../../b.txt"
    // becomes "../b.txt", which the prefix test below refuses. Comparing the raw text would miss
    // the second one.
    fs::path p = fs::path(path).lexically_normal();
    if (p.is_absolute()) {
        const fs::path root = fs::path(QXLConst::StreamingAssetsPath()).lexically_normal();
        // With a streaming folder of /data/pkg, the path /data/pkg/cfg/a.txt becomes "cfg/a.txt".
        // The path /data/other/a.txt becomes "../other/a.txt" and is refused below, like a
        // relative path that climbs out.
        p = p.lexically_relative(root);
        if (p.empty()) return std::nullopt;
    }
    const std::string relative = p.generic_string();
    if (relative.empty() || relative == "." || relative == ".." || relative.rfind("../", 0) == 0)
        return std::nullopt;
    return relative;
}

}  // namespace

// ---- start-up

void QXGameSdkPlugin::Init(InitCallback onInited) {
    auto go = engine::GameObject::Create(CallbackObjectName);
    engine::DontDestroyOnLoad(go);
    if (engine::ComponentTypes::Contains(CallbackComponentName))
        go->AddComponent(CallbackComponentName);
    else
        XLogger::LogError(std::string("The SDK's messages have no receiver: ") +
                          CallbackComponentName + " is not known");
    // The callback is stored before the SDK is called, so an answer to init finds it. The argument
    // is built before callAndroidPlugin checks for the class, so the uncaught-error handler can be
    // installed even where the SDK is not available.
    state().onInit = std::move(onInited);
    callAndroidPlugin(SdkConstant::METHOD_Init, {getInitParam()});
}

void QXGameSdkPlugin::OnInited(const std::string& info) {
    // The callback is kept after the call, so a repeated init message runs it again. It goes away
    // when Init replaces it or a static reset clears it.
    if (auto& onInit = state().onInit) onInit(info);
}

void QXGameSdkPlugin::OnLoaded() { callAndroidPluginL(SdkConstant::METHOD_CallLoaded); }
void QXGameSdkPlugin::OnReloadGame() { callAndroidPluginL(SdkConstant::METHOD_ReloadGame); }

// ---- account

void QXGameSdkPlugin::login(int32_t loginType) {
    // The account log goes out before the SDK is asked, so it is sent even when the login call is
    // then dropped. qucikLogin sends no such log.
    ClientLogHelper::SendAccountLog(71);
    callAndroidPlugin(SdkConstant::METHOD_Login, {getLoginParam(loginType)});
}

void QXGameSdkPlugin::qucikLogin(std::function<void()> onFailure) {
    // Stored before the call so that a failure message finds the handler of this attempt. A later
    // quick login replaces it; a success does not clear it here.
    state().onQuickLoginFailure = std::move(onFailure);
    callAndroidPlugin(SdkConstant::METHOD_Login,
                      {getLoginParam(SdkConstant::LoginType_QuickTokenLogin)});
}

void QXGameSdkPlugin::quickLoginFailure() {
    if (auto& onFailure = state().onQuickLoginFailure) onFailure();
}

void QXGameSdkPlugin::logout() { callAndroidPluginL(SdkConstant::METHOD_Logout); }

// ---- payment

void QXGameSdkPlugin::payOrder(int32_t amount, int32_t goodsId, int32_t shopId,
                               const std::optional<Args>& args) {
    callAndroidPlugin(SdkConstant::METHOD_PayOrder,
                      {getPayOrderParam(amount, goodsId, shopId, args)});
}

void QXGameSdkPlugin::pay(const Args&) {}

void QXGameSdkPlugin::payQuery(const std::optional<Args>& args) {
    callAndroidPlugin(SdkConstant::METHOD_PayQuery, {getDictParam(args)});
}

// ---- reports and screens

void QXGameSdkPlugin::monitor(int32_t eventId, const std::optional<Args>& args) {
    callAndroidPlugin(SdkConstant::METHOD_Monitor, {getMonitorParam(eventId, args)});
}

void QXGameSdkPlugin::enterUI(
    int32_t uiType, const std::optional<std::vector<std::string>>& properties,
    const std::optional<std::vector<std::optional<std::string>>>& uiValues) {
    callAndroidPlugin(SdkConstant::METHOD_EnterUI, {getEnterUiParam(uiType, properties, uiValues)});
}

void QXGameSdkPlugin::enterUI(const std::string& info) {
    callAndroidPlugin(SdkConstant::METHOD_EnterUI, {info});
}

void QXGameSdkPlugin::setJobConfig(const std::string& info) {
    callAndroidPlugin(SdkConstant::METHOD_SetJobConfig, {info});
}

void QXGameSdkPlugin::exitSdk() { callAndroidPluginL(SdkConstant::METHOD_ExitSDK); }
void QXGameSdkPlugin::exitGame() { callAndroidPluginL(SdkConstant::METHOD_ExitGame); }

void QXGameSdkPlugin::OpenWeb(const std::string& url) {
    // Goes straight to the Android activity instead of the SDK's Java class, so it does not depend
    // on SdkRoot being available.
    device::Intent intent;
    intent.action = std::string(device::Intent::ACTION_VIEW);
    intent.data = sdk::EncodeURL(url);
    device::Activity::StartActivity(intent);
}

void QXGameSdkPlugin::SetLogUploadURL(const std::string& url) {
    callAndroidPlugin(SdkConstant::METHOD_SetLogUploadURL, {url});
}

void QXGameSdkPlugin::SetBugUserId(const std::string&) {}
void QXGameSdkPlugin::SendBugLog(int32_t, const std::string&, const std::string&) {}
void QXGameSdkPlugin::SetLogLevel(int32_t) {}

void QXGameSdkPlugin::SetPushEnable(bool enable) {
    // The values are texts, so the switch is spelled out as "True" or "False", the same form the
    // bool version of writeJson produces.
    enterUI(SdkConstant::EnterUIType_EnableFunc,
            std::vector<std::string>{SdkConstant::Tag_Func_Push},
            std::vector<std::optional<std::string>>{enable ? "True" : "False"});
}

void QXGameSdkPlugin::SetDisableChannelSDK(bool disabled) {
    enterUI(SdkConstant::EnterUIType_EnableFunc,
            std::vector<std::string>{SdkConstant::Tag_Func_DisableSDK},
            std::vector<std::optional<std::string>>{disabled ? "True" : "False"});
}

void QXGameSdkPlugin::GoPlayStoreReview() {
    enterUI(SdkConstant::EnterUIType_StoreReview, std::nullopt, std::nullopt);
}

void QXGameSdkPlugin::ShareSocialPlatform(const std::optional<std::string>& title,
                                          const std::optional<std::string>& text,
                                          const std::optional<std::string>& imagePath,
                                          const std::optional<std::string>& imageUrl,
                                          const std::optional<std::string>& url) {
    auto orEmpty = [](const std::optional<std::string>& v) {
        return std::optional<std::string>(v.value_or(std::string()));
    };
    // The two lists are matched by position and must stay equally long. If a tag is added without
    // its value, getEnterUiParam leaves out all the pairs and sends only the screen type.
    enterUI(
        SdkConstant::EnterUIType_ShareSocialPlatform,
        std::vector<std::string>{SdkConstant::Share_Title, SdkConstant::Share_Text,
                                 SdkConstant::Share_ImagePath, SdkConstant::Share_ImageUrl,
                                 SdkConstant::Share_Url},
        std::vector<std::optional<std::string>>{orEmpty(title), orEmpty(text), orEmpty(imagePath),
                                                orEmpty(imageUrl), orEmpty(url)});
}

void QXGameSdkPlugin::ShowToast(const std::string& msg) {
    callAndroidPlugin(SdkConstant::METHOD_ShowToast, {msg});
}

// ---- values

std::string QXGameSdkPlugin::getExtraValue(int32_t valueType) {
    auto& sdk = SDKInfo::Instance();
    // A publisher of 0 counts as unknown and is asked of the SDK instead; an empty client version
    // below is treated the same way. Values answered here need no Java class.
    if (valueType == SdkConstant::ExtraValueType_Publisher && sdk.Publisher() != 0)
        return std::to_string(sdk.Publisher());
    if (valueType == SdkConstant::ExtraValueType_ClientVersion) {
        if (auto version = sdk.ClientVersion(); !version.empty()) return version;
    }
    if (!device::SdkRoot::IsAvailable()) return "";
    return JavaCall(SdkConstant::METHOD_GetExtraValue,
                    [&] {
                        return device::SdkRoot::CallStaticString(SdkConstant::METHOD_GetExtraValue,
                                                                 {valueType});
                    })
        .value_or(std::string());
}

std::string QXGameSdkPlugin::getAssetString(const std::string& path) {
    // The path is checked before the class, so a path outside the package is logged even where the
    // SDK is not available. getAssetBytes checks in the opposite order and returns without a log
    // in that case.
    auto inside = PackagePath(path);
    if (!inside) {
        XLogger::LogError("A package file outside the package is refused: " + path);
        return "";
    }
    if (!device::SdkRoot::IsAvailable()) return "";
    return JavaCall(SdkConstant::METHOD_GetAssetString,
                    [&] {
                        return device::SdkRoot::CallStaticString(SdkConstant::METHOD_GetAssetString,
                                                                 {*inside});
                    })
        .value_or(std::string());
}

std::optional<std::vector<uint8_t>> QXGameSdkPlugin::getAssetBytes(const std::string& path) {
    auto& s = state();
    // Only a success is remembered. While the class is missing each read asks again; once it was
    // found, the reads skip the check until JNIDeleteLocalRef or a static reset clears the flag.
    if (!s.intPtrCls) s.intPtrCls = device::SdkRoot::IsAvailable();
    if (!s.intPtrCls) return std::nullopt;
    if (!s.intPtrMethod) s.intPtrMethod = true;
    auto inside = PackagePath(path);
    if (!inside) {
        XLogger::LogError("A package file outside the package is refused: " + path);
        return std::nullopt;
    }
    return JavaCall(SdkConstant::METHOD_GetAssetBytes, [&] {
        return device::SdkRoot::CallStaticBytes(SdkConstant::METHOD_GetAssetBytes, {*inside});
    });
}

void QXGameSdkPlugin::JNIDeleteLocalRef() {
    auto& s = state();
    s.intPtrCls = false;
    s.intPtrMethod = false;
}

int32_t QXGameSdkPlugin::GetPlatformOsVersion() {
    auto text = GetPluginValue(SdkConstant::METHOD_GetPlatformOsVersion);
    if (!text || text->empty()) return 0;
    try {
        size_t used = 0;
        const int value = std::stoi(*text, &used);
        // The whole text must be a number: "33" gives 33, but for "13.0" stoi stops after two of
        // four characters, so the error is logged and 0 returned. Text without leading digits or
        // too large for an int throws, and ends the same way.
        if (used == text->size()) return value;
    } catch (const std::exception&) {
    }
    XLogger::LogError("The platform's OS version is no number: " + *text);
    return 0;
}

std::optional<std::string> QXGameSdkPlugin::getInstallPath() {
    return GetPluginValue(SdkConstant::METHOD_GetInstallPath);
}

void QXGameSdkPlugin::CallInstallApp(const std::string& apkPath) {
    callAndroidPlugin(SdkConstant::METHOD_CallInstallApp, {apkPath});
}

void QXGameSdkPlugin::RequestPermission(const std::string& permissions) {
    callAndroidPlugin(SdkConstant::METHOD_RequestPermission, {permissions});
}

// ---- calls by name

void QXGameSdkPlugin::callAndroidPlugin(const std::string& function,
                                        const std::vector<device::JavaArg>& args) {
    // A missing class is not logged; the call simply has no effect. Callers get no sign of this,
    // nor of a Java error, which is logged in JavaCall.
    if (!device::SdkRoot::IsAvailable()) return;
    JavaCall(function.c_str(), [&] { device::SdkRoot::CallStatic(function, args); });
}

void QXGameSdkPlugin::callAndroidPluginL(const std::string& function) {
    callAndroidPlugin(function, {});
}

std::optional<std::string> QXGameSdkPlugin::GetPluginValue(const std::string& function) {
    // None can mean that the class is missing or that the Java call raised an error; the caller
    // cannot tell which from the result.
    if (!device::SdkRoot::IsAvailable()) return std::nullopt;
    return JavaCall(function.c_str(),
                    [&] { return device::SdkRoot::CallStaticString(function, {}); });
}

// ---- argument builders

std::string QXGameSdkPlugin::getInitParam() {
    return Build([](Args& map) {
        writeJson(map, SdkConstant::TAG_DeviceId, QXDeviceInfo::DeviceUniqueIdentifier64());
        auto dict = QXServices::Instance().GetService<IConstData>();
        auto table = dict ? dict->GetStringDict(310) : nullptr;
        // The device id is already in the map at this point, so without the dictionary the SDK
        // still gets a valid object holding just that.
        if (!table || table->empty()) return;
        auto entry = [&](int32_t key) -> const std::string* {
            auto at = table->find(key);
            return at == table->end() ? nullptr : &at->second;
        };
        if (auto v = entry(0)) writeJson(map, SdkConstant::Tag_QueryVerifiedInfo, *v);
        if (auto v = entry(1)) writeJson(map, SdkConstant::Tag_SendUserInfoUrl, *v);
        if (auto v = entry(2)) {
            // A value that cannot be parsed leaves the handler switched on. "0", for example, logs
            // a warning, installs the handler and sends "true"; "False" sends "false". Without
            // entry 2 nothing is installed and the key is left out. A later "false" does not
            // remove a handler that is already in place.
            bool enable = true;
            if (auto parsed = ParseBool(*v)) {
                enable = *parsed;
            } else {
                engine::Debug::LogWarning("The uncaught-error switch is no boolean: " + *v);
            }
            if (enable) InstallUncaughtHandler();
            writeJson(map, SdkConstant::Tag_EnableUncaughtException,
                      std::string(enable ? "true" : "false"));
        }
        if (auto v = entry(3)) writeJson(map, SdkConstant::Tag_EnableBugly, *v);
    });
}

std::string QXGameSdkPlugin::getLoginParam(int32_t loginType) {
    return Build([&](Args& map) { writeJson(map, SdkConstant::TAG_LoginType, loginType); });
}

std::string QXGameSdkPlugin::getPayOrderParam(int32_t amount, int32_t goodsId, int32_t shopId,
                                              const std::optional<Args>& args) {
    // Read before the shared map is taken: the order address may itself build nothing, but keep
    // the builders from nesting.
    const auto orderUrl = SDKInfo::GetPayOrderURL();
    return Build([&](Args& map) {
        // Later writes win. A key in `args` that equals one of the first four replaces its value,
        // and the player's values, written last, replace whatever `args` holds under their keys.
        writeJson(map, SdkConstant::TAG_Amount, amount);
        writeJson(map, SdkConstant::TAG_GoodsId, goodsId);
        writeJson(map, SdkConstant::TAG_ShopId, shopId);
        if (orderUrl && !orderUrl->empty()) writeJson(map, SdkConstant::Tag_PayOrderUrl, *orderUrl);
        AddArgs(map, args);
        AddPlayerValues(map, true);
    });
}

std::string QXGameSdkPlugin::getDictParam(const std::optional<Args>& args) {
    return Build([&](Args& map) {
        AddArgs(map, args);
        AddPlayerValues(map, false);
    });
}

std::string QXGameSdkPlugin::getMonitorParam(int32_t eventId, const std::optional<Args>& args) {
    return Build([&](Args& map) {
        // Written before the caller's arguments, so an argument with the same key would replace
        // the event id.
        writeJson(map, SdkConstant::MonitorEventId, eventId);
        AddArgs(map, args);
    });
}

std::string QXGameSdkPlugin::getEnterUiParam(
    int32_t uiType, const std::optional<std::vector<std::string>>& properties,
    const std::optional<std::vector<std::optional<std::string>>>& uiValues) {
    return Build([&](Args& map) {
        writeJson(map, SdkConstant::JSON_TAG_EnterUIType, uiType);
        // With missing or unequal lists the object still goes out, holding just the screen type.
        // This is how GoPlayStoreReview opens its screen.
        if (!properties || !uiValues || properties->size() != uiValues->size()) return;
        for (size_t i = 0; i < properties->size(); ++i)
            writeJson(map, (*properties)[i], (*uiValues)[i].value_or(std::string()));
    });
}

std::string QXGameSdkPlugin::getBugLogParam(int32_t logType, const std::string& tag,
                                            const std::string& msg) {
    // Uses its own map, so unlike the builders that go through Build it does not touch the shared
    // one.
    Args map;
    writeJson(map, SdkConstant::Tag_LogType, logType);
    writeJson(map, SdkConstant::Tag_Tag, tag);
    writeJson(map, SdkConstant::Tag_Msg, utility::Digests::Security::Hash::Get(msg));
    return ToJson(map);
}

void QXGameSdkPlugin::writeJson(Args& map, const std::string& key,
                                const std::optional<std::string>& value) {
    map.insert_or_assign(key, value);
}
// Without this overload a string literal would pick the bool version, because a pointer converts
// to bool by a built-in conversion while std::optional<std::string> needs a user-defined one. The
// text would then arrive as "True". A null pointer becomes JSON null.
void QXGameSdkPlugin::writeJson(Args& map, const std::string& key, const char* value) {
    writeJson(map, key, value ? std::optional<std::string>(value) : std::nullopt);
}
// Numbers are sent as texts: 5 becomes "5" in the JSON, in quotes.
void QXGameSdkPlugin::writeJson(Args& map, const std::string& key, int32_t value) {
    writeJson(map, key, std::optional<std::string>(std::to_string(value)));
}
void QXGameSdkPlugin::writeJson(Args& map, const std::string& key, uint8_t value) {
    writeJson(map, key, std::optional<std::string>(std::to_string(value)));
}
void QXGameSdkPlugin::writeJson(Args& map, const std::string& key, bool value) {
    writeJson(map, key, std::optional<std::string>(value ? "True" : "False"));
}

std::string QXGameSdkPlugin::ToJson(const Args& map) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : map) {
        if (value)
            j[key] = *value;
        else
            j[key] = nullptr;
    }
    // With the `replace` handler, bytes that are not valid UTF-8, in a player name for instance,
    // become the replacement character. The default handler would throw here and the call to the
    // SDK would be lost. An empty map gives "{}".
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool QXGameSdkPlugin::UncaughtHandlerInstalled() { return handlerInstalled(); }

}  // namespace qx
