/*
 * Turns one SDK message into game actions in two steps: OnGameSdkCallback parses the envelope,
 * logs a masked copy and picks a method by callback type, and that method then decides by code.
 * The data travels as plain text and is parsed by the method that needs it, so a malformed payload
 * stays a matter of its own type. The class keeps no state between messages; login values go to
 * SDKInfo and QXUserInfo. Two flows span several methods: onLogin feeds sendLoginRequest, and a
 * successful onPayOrder leaves the purchase lock for the later onPay to release.
 */
#include "app/callbacks/QXGameSdkCallbackHandler.h"

#include <any>
#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/AppRequests.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/ClientLogHelper.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/CallbackSeams.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/callbacks/QXGameSdkCallback.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/ResponseParseHelper.h"

namespace qx {

namespace {

using json = nlohmann::json;
using Text = std::optional<std::string>;

// A JSON value read as a text: strings as they are, other values as their JSON text, null as
// none.
Text AsText(const json& value) {
    if (value.is_null()) return std::nullopt;
    // Taken without quotes, which dump() would add. A code sent as 5 or as "5" therefore gives the
    // same text.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// The whole text must be a decimal 32-bit integer: "1.0", "1e3", "" and "2147483648" all fail. A
// partly numeric text such as "12x" fails too but leaves 12 in out.
bool ParseI32(const std::string& text, int32_t& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

// The data's JSON object, or none. The parser's own message quotes the input, so a failure
// becomes a message of ours that does not.
std::optional<json> ParseObject(const std::string& text) {
    // With false as the third argument, nlohmann reports bad input as a discarded value instead of
    // throwing.
    json parsed = json::parse(text, nullptr, false);
    // Arrays and bare values are refused as well, so callers can use find() by key on the result.
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// What the failure log lines say about data that could not be read, without its content.
std::runtime_error DataError(const std::string& what, const std::string& type) {
    // Built to be handed to LogException, not thrown; the callers put key names in it, never
    // values.
    return std::runtime_error("QXGameSdkCallbackHandler: " + type + " data " + what);
}

// Matches parts of a key, ignoring case: "accessToken" is secret through "token", and so is
// "design" through "sign". The key is taken by value because it is lowered in place.
bool IsSecretKey(std::string key) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values, which bytes of non-ASCII keys can be.
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // New entries must be lower case, since they are compared with the lowered key.
    for (const char* part : {"token", "password", "passwd", "pwd", "sign", "secret", "session"})
        if (key.find(part) != std::string::npos) return true;
    return false;
}

// Masks in place and at any depth. A secret key loses its whole value, even an object or array;
// other values are searched further.
void MaskSecrets(json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (IsSecretKey(it.key()))
                it.value() = "***";
            else
                MaskSecrets(it.value());
        }
    } else if (value.is_array()) {
        for (auto& item : value) MaskSecrets(item);
    } else if (value.is_string()) {
        // Data texts are often JSON themselves.
        auto inner = json::parse(value.get<std::string>(), nullptr, false);
        // A text such as "12" also parses as JSON but has no keys to mask, so it stays untouched.
        // A text holding an object or array is masked and written back as text, possibly with its
        // keys in another order.
        if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) {
            MaskSecrets(inner);
            value = inner.dump();
        }
    }
}

bool IsYsdk() { return SDKInfo::IsYSDKPublisher(); }
bool UseSdkLogin() { return SDKInfo::Instance().UseSdkLogin(); }
int32_t Publisher() { return SDKInfo::Instance().Publisher(); }

// Login errors pass isNoCancel as true; failed pay orders and Dialog answers pass false.
void OpenDialog(const std::string& text, bool isNoCancel) {
    if (auto dialogs = app::Seam<IAppDialogs>("SDK answer dialog"))
        dialogs->OpenDialog(text, nullptr, isNoCancel, QXGameSdkCallbackHandler::DialogComponent,
                            QXGameSdkCallbackHandler::DialogPriority);
}

// Does nothing while locking during purchases is switched off. onPay calls this for every code,
// onPayOrder only for a failed order.
void UnlockPurchase() {
    if (!QXGameInfo::EnableLockInPurchasing()) return;
    if (auto overlay = app::Seam<IAppLoadingOverlay>("purchase unlock"))
        overlay->UnLockByPurchase();
}

}  // namespace

QXGameSdkCallbackHandler::QXGameSdkCallbackHandler() { QXGameSdkCallback::Register(); }

std::string QXGameSdkCallbackHandler::LocalTimeText() {
    std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, so no buffer is shared with other callers of the time
    // functions.
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

std::string QXGameSdkCallbackHandler::LoggableMessage(const std::string& type, int32_t code,
                                                      const std::string& data) {
    json shown = json::object();
    shown[SdkConstant::JSON_TAG_CallbackType] = type;
    shown[SdkConstant::JSON_TAG_Code] = code;
    if (type != SdkConstant::CALLBACK_TYPE_Login) {
        // Wrapped as a JSON string, the data enters the string branch of MaskSecrets, which parses
        // and masks it. It stays a string, so JSON data appears escaped in the log line.
        json value = data;
        MaskSecrets(value);
        shown[SdkConstant::JSON_TAG_Data] = value;
    }
    // dump() throws on text that is not valid UTF-8. Texts from OnGameSdkCallback have passed the
    // parser, which refuses such input.
    return shown.dump();
}

void QXGameSdkCallbackHandler::OnGameSdkCallback(const std::string& message) {
    auto parsed = ParseObject(message);
    if (!parsed) {
        // Never the text itself: it may be a login answer.
        XLogger::LogError("QXGameSdkCallbackHandler: not a callback message (" +
                          std::to_string(message.size()) + " characters)");
        return;
    }
    const json& object = *parsed;
    auto typeIt = object.find(SdkConstant::JSON_TAG_CallbackType);
    auto codeIt = object.find(SdkConstant::JSON_TAG_Code);
    // A missing key and a JSON null both become none here, so both get the message dropped below.
    Text type = typeIt == object.end() ? std::nullopt : AsText(*typeIt);
    Text codeText = codeIt == object.end() ? std::nullopt : AsText(*codeIt);
    int32_t code = 0;
    // The order of the tests matters: codeText may be dereferenced only after it is known to hold
    // a value.
    if (!type || !codeText || !ParseI32(*codeText, code)) {
        XLogger::LogError(
            "QXGameSdkCallbackHandler: a callback message without a callback type or an integer "
            "code");
        return;
    }
    // Missing or null data reaches the handlers as an empty text. Data sent as the object
    // {"amount":6} or as a string with that content arrives as the same text, so the handlers need
    // not tell the two forms apart.
    std::string data;
    if (auto dataIt = object.find(SdkConstant::JSON_TAG_Data); dataIt != object.end())
        data = AsText(*dataIt).value_or("");

    // Written before the dispatch, so the message comes ahead of anything its handler logs.
    XLogger::Log(std::string(LogPrefix) + LoggableMessage(*type, code, data));

    // A type that matches none of these has no effect beyond the log line above.
    const std::string& t = *type;
    if (t == SdkConstant::CALLBACK_TYPE_InitSDK)
        onInitSdk(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_Login)
        onLogin(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_Logout)
        onLogout(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_Pay)
        onPay(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_PayOrder)
        onPayOrder(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_ExitSdk)
        onExitSdk(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_CallExit)
        onCallExit(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_CallGoto)
        onCallGoto(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_LogMessage)
        onLogMessage(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_DeviceMonitor)
        onDeviceMonitor(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_GetOAID)
        onGetOAID(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_Dialog)
        onDialog(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_EnterUI)
        onEnterUi(code, data);
    else if (t == SdkConstant::CALLBACK_TYPE_GetValue)
        onGetValue(code, data);
}

void QXGameSdkCallbackHandler::onInitSdk(int32_t code, const std::string& data) {
    // Only this code hands the start-up data on; with any other the message ends here.
    if (code == SdkConstant::CODE_SuccessExtraData) QXGameSdkPlugin::OnInited(data);
}

void QXGameSdkCallbackHandler::onLogin(int32_t code, const std::string& data) {
    if (code == SdkConstant::CODE_Success) {
        if (QXFirebaseSupport::IsEnableFirebaseLogin())
            QXFirebaseSupport::SetMethod(QXFirebaseSupport::ELoginMethod::Firebase);
        // A plain success brings no credentials along. Three empty values make sendLoginRequest
        // fetch them from the SDK.
        if (UseSdkLogin()) sendLoginRequest(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    // For a YSDK publisher every code but success ends here, so the cases below serve the other
    // publishers.
    if (IsYsdk()) return;
    switch (code) {
        case SdkConstant::CODE_Cancel:
            ClientLogHelper::SendExceptionLog(Publisher(), SDKInfo::Instance().OpenUserId(),
                                              "Login cancel");
            break;
        case SdkConstant::CODE_Error:
        case SdkConstant::CODE_Unknow:
            OpenDialog(data, true);
            break;
        case SdkConstant::CODE_ReLogin:
            if (UseSdkLogin()) app::GameControl().Relogin(true);
            break;
        case SdkConstant::CODE_QuickLoginFail:
            QXGameSdkPlugin::quickLoginFailure();
            break;
        case SdkConstant::CODE_SuccessExtraData: {
            if (!UseSdkLogin()) break;
            auto object = ParseObject(data);
            if (!object) {
                XLogger::LogException(DataError("is not a JSON object", "Login"));
                break;
            }
            Text fields[3];
            const char* keys[3] = {SdkConstant::Tag_UserName, SdkConstant::Tag_Password,
                                   SdkConstant::Tag_ExtraData};
            // All three keys must be present before anything is stored or sent. A null value
            // counts as present and leaves its field as none.
            bool complete = true;
            for (int i = 0; i < 3; ++i) {
                auto it = object->find(keys[i]);
                if (it == object->end()) {
                    XLogger::LogException(
                        DataError(std::string("lacks \"") + keys[i] + "\"", "Login"));
                    complete = false;
                    break;
                }
                fields[i] = AsText(*it);
            }
            // Leaving here keeps SdkExtraDict as it was, since it is filled only after this check.
            if (!complete) break;
            // Remaining keys are merged in, not swapped for the old content: a key from an earlier
            // login stays until a later answer brings the same key. Null is stored as an empty
            // text.
            auto& extra = SDKInfo::Instance().SdkExtraDict;
            for (auto it = object->begin(); it != object->end(); ++it) {
                const std::string& key = it.key();
                if (key == keys[0] || key == keys[1] || key == keys[2]) continue;
                extra[key] = AsText(it.value()).value_or("");
            }
            // If all three fields turn out empty, sendLoginRequest falls back to asking the SDK,
            // as after a plain success.
            sendLoginRequest(fields[0], fields[1], fields[2]);
            break;
        }
        default:
            break;
    }
}

void QXGameSdkCallbackHandler::sendLoginRequest(Text uid, Text sessionId, Text gameId) {
    auto empty = [](const Text& t) { return !t || t->empty(); };
    // The SDK is asked only if all three are empty. With a uid but no sessionId, the given uid is
    // kept and the session goes out as an empty text, so values from two sources are never mixed.
    if (empty(uid) && empty(sessionId) && empty(gameId)) {
        uid = QXGameSdkPlugin::getExtraValue(SdkConstant::ExtraValueType_UserName);
        sessionId = QXGameSdkPlugin::getExtraValue(SdkConstant::ExtraValueType_Password);
        gameId = QXGameSdkPlugin::getExtraValue(SdkConstant::ExtraValueType_LoginExtraData);
    }
    // From here on none and empty are the same. The sessionId goes on as the token and the gameId
    // as the extra data.
    const std::string user = uid.value_or("");
    const std::string token = sessionId.value_or("");
    const std::string extra = gameId.value_or("");
    // The extra data may carry the SDK's credentials: the report says only whether there was any.
    ClientLogHelper::SendLog(75, Publisher(), QXUserInfo::GameServerId(),
                             SDKInfo::Instance().OpenUserId(),
                             ClientLogHelper::LoginDataText(user, extra));
    if (IsYsdk()) {
        // Stored before the request goes out, with the time at which this token was received.
        QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_OpenId, user);
        QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_Token, token);
        QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_TokenTime, LocalTimeText());
    }
    // Without this seam no request is sent, though the report and the stored YSDK values above
    // have already been made.
    if (auto requests = app::Seam<IAppRequests>("SDK login request"))
        requests->GetLoginRequest(IAppRequests::LoginKind_Sdk, user, token, extra);
}

void QXGameSdkCallbackHandler::onLogout(int32_t code, const std::string&) {
    if (code == SdkConstant::CODE_ReLogin) {
        if (!UseSdkLogin()) return;
        if (IsYsdk()) {
            // Both values are emptied before Relogin, so it starts without the old login. The
            // stored token time is left alone.
            QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_OpenId, "");
            QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_Token, "");
            app::GameControl().Relogin(false);
        } else {
            app::GameControl().Relogin(true);
        }
    } else if (code == SdkConstant::CODE_Success) {
        // Exactly one of the two runs: with Firebase login enabled, its logout callback takes the
        // place of the direct relogin. Unlike the ReLogin branch, this one does not ask
        // UseSdkLogin.
        if (QXFirebaseSupport::IsEnableFirebaseLogin())
            QXFirebaseSupport::OnLogoutCallback();
        else
            app::GameControl().Relogin(false);
    }
}

void QXGameSdkCallbackHandler::onPay(int32_t code, const std::string& data) {
    // Comes first, so neither unreadable data nor a code without a case can keep the purchase
    // locked.
    UnlockPurchase();
    Text orderId, productId, productName, extraData;
    // A reported 0 can mean that the value was never reached, while -1 means that it was there but
    // not a 32-bit integer.
    int32_t amount = 0, goodsId = 0;
    auto integer = [](const json& value) {
        int32_t n = -1;
        Text text = AsText(value);
        // Returns a literal -1 rather than n, because a failed parse of "12x" has already put 12
        // into n.
        if (!text || !ParseI32(*text, n)) return -1;
        return n;
    };
    // An absent key gives an empty text, a null value gives none; the reports receive that
    // difference.
    auto optionalText = [](const json& object, const char* key) -> Text {
        auto it = object.find(key);
        return it == object.end() ? Text("") : AsText(*it);
    };
    // Read in order; a failure keeps what was read before it.
    if (auto object = ParseObject(data)) {
        // Holds the first required key that is absent; reading stops there. With trade number
        // "A1", amount "x" and no goods id, orderId is "A1", amount -1, goodsId 0 and the three
        // optional texts stay none.
        const char* missing = nullptr;
        auto trade = object->find(SdkConstant::Tag_TradeNo);
        if (trade == object->end()) {
            missing = SdkConstant::Tag_TradeNo;
        } else {
            orderId = AsText(*trade);
            auto am = object->find(SdkConstant::TAG_Amount);
            if (am == object->end()) {
                missing = SdkConstant::TAG_Amount;
            } else {
                amount = integer(*am);
                auto goods = object->find(SdkConstant::TAG_GoodsId);
                if (goods == object->end()) {
                    missing = SdkConstant::TAG_GoodsId;
                } else {
                    goodsId = integer(*goods);
                    productId = optionalText(*object, SdkConstant::Tag_ProductId);
                    productName = optionalText(*object, SdkConstant::Tag_ProductName);
                    extraData = optionalText(*object, SdkConstant::Tag_ExtraData);
                }
            }
        }
        if (missing)
            XLogger::LogException(DataError(std::string("lacks \"") + missing + "\"", "Pay"));
    } else {
        XLogger::LogException(DataError("is not a JSON object", "Pay"));
    }
    // Reached even after a read failure: the outcome is reported with whatever values were read.
    switch (code) {
        case SdkConstant::CODE_Success:
            app::SdkReports().OnChargeResult(amount, goodsId, orderId, true, std::nullopt,
                                             productId, productName);
            break;
        case SdkConstant::CODE_Cancel:
            app::SdkReports().OnChargeCancel(amount, goodsId, orderId, extraData);
            break;
        case SdkConstant::CODE_Error:
        case SdkConstant::CODE_Unknow:
            // The extra data takes the fifth argument, which the success report leaves as none;
            // the product fields are dropped here.
            app::SdkReports().OnChargeResult(amount, goodsId, orderId, false, extraData,
                                             std::nullopt, std::nullopt);
            break;
        default:
            break;
    }
}

void QXGameSdkCallbackHandler::onPayOrder(int32_t code, const std::string& data) {
    if (code != SdkConstant::CODE_Success) {
        // A failed order releases the lock itself. The dialog opens for CODE_Error alone, so a
        // cancel passes without one.
        UnlockPurchase();
        if (code == SdkConstant::CODE_Error) OpenDialog(data, false);
        return;
    }
    // The Pay answer that follows releases the purchase lock.
    auto object = ParseObject(data);
    int32_t amount = 0;
    Text amountText;
    if (object) {
        if (auto it = object->find(SdkConstant::TAG_Amount); it != object->end())
            amountText = AsText(*it);
    }
    // The amount is the one value without a fallback; if it is missing or not an integer, no
    // charge request is reported.
    if (!object || !amountText || !ParseI32(*amountText, amount)) {
        XLogger::LogException(
            DataError(object ? "has no integer \"amount\"" : "is not a JSON object", "PayOrder"));
        return;
    }
    // The fallback applies to an absent key only. Without a currency key the report says "CNY",
    // but a null currency is passed on as none.
    auto textOr = [&](const char* key, std::string fallback) -> Text {
        auto it = object->find(key);
        if (it == object->end()) return fallback;
        return AsText(*it);
    };
    app::SdkReports().OnChargeRequest(amount, textOr(SdkConstant::Tag_TradeNo, LocalTimeText()),
                                      textOr(SdkConstant::Tag_ProductName, "R"),
                                      textOr(SdkConstant::Tag_CurrencyTyp, "CNY"),
                                      textOr(SdkConstant::Tag_PaymentType, "SDK"));
}

void QXGameSdkCallbackHandler::onExitSdk(int32_t code, const std::string&) {
    // CODE_Exit opens the game's own exit view. Success quits at once, and only where the SDK's
    // exit UI is in use.
    if (code == SdkConstant::CODE_Exit)
        app::GameControl().LoadExitView();
    else if (code == SdkConstant::CODE_Success && SDKInfo::Instance().UseSdkExitUI())
        app::GameControl().ExitGame();
}

void QXGameSdkCallbackHandler::onCallExit(int32_t code, const std::string&) {
    // Treated like a press of the back key, so ProcessBackKey decides what happens, not this
    // method.
    if (code == SdkConstant::CODE_Success) app::GameControl().ProcessBackKey();
}

void QXGameSdkCallbackHandler::onCallGoto(int32_t code, const std::string& data) {
    if (code != SdkConstant::CODE_Success) return;
    // The data is the goto command itself, passed on unparsed.
    if (auto screens = app::Seam<IAppScreens>("SDK goto command")) screens->Goto(data, nullptr);
}

void QXGameSdkCallbackHandler::onLogMessage(int32_t code, const std::string& data) {
    if (code != SdkConstant::CODE_Success) return;
    auto object = ParseObject(data);
    // Unreadable data or an absent key drops the event without a further log line; null values are
    // reported as empty texts.
    if (!object) return;
    auto name = object->find(SdkConstant::Tag_LogEventName);
    auto text = object->find(SdkConstant::Tag_LogMessage);
    if (name == object->end() || text == object->end()) return;
    app::SdkReports().OnLogMsg(AsText(*name).value_or(""), AsText(*text).value_or(""));
}

void QXGameSdkCallbackHandler::onDeviceMonitor(int32_t code, const std::string& data) {
    if (code != SdkConstant::CODE_Success) return;
    auto info = QXDeviceMonitorInfo::FromJson(data);
    if (!info) {
        XLogger::LogWarning("QXGameSdkCallbackHandler: DeviceMonitor data is not a record [" +
                            data + "]");
        // An empty std::any tells listeners that a report came but could not be read, so they must
        // check for a value before casting. OnDevMemMonitor, in contrast, sends nothing for a bad
        // report.
        QXSimpleEvent::Instance().Send(QXSimpleEvent::DeviceMemoryReport, std::any());
        return;
    }
    QXSimpleEvent::Instance().Send(QXSimpleEvent::DeviceMemoryReport, std::any(*info));
}

void QXGameSdkCallbackHandler::onGetOAID(int32_t code, const std::string& data) {
    // An empty answer does not overwrite an id that is already stored.
    if (code == SdkConstant::CODE_Success && !data.empty()) SDKInfo::Instance().SetOAID(data);
}

void QXGameSdkCallbackHandler::onDialog(int32_t code, const std::string& data) {
    if (code != SdkConstant::CODE_Error) return;
    // The data is captured by copy because the action may run after this call, when the reference
    // is no longer valid.
    QXTickHelper::Shot(QXTickHelper::Action([data] { OpenDialog(data, false); }));
}

void QXGameSdkCallbackHandler::onEnterUi(int32_t, const std::string&) {}

void QXGameSdkCallbackHandler::onGetValue(int32_t, const std::string&) {}

}  // namespace qx
