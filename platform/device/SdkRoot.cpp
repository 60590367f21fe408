#include "device/SdkRoot.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>
#include <variant>

#include "base/FileRead.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "device/AndroidServices.h"
#include "device/JavaMessenger.h"
#include "device/Permissions.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Time.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

enum class Result { Void, String, Bytes };
enum class Kind { Text, Int };

struct Script {
    std::deque<SdkReply> queued;
    std::optional<SdkReply> set;
    std::optional<std::string> refused;
    int delay = 0;
};

struct State {
    SdkDefaults defaults;
    bool available = true;
    std::map<std::string, Script, std::less<>> scripts;
    std::map<int32_t, std::string> extraValues;
    std::vector<SdkCall> calls;
    std::vector<std::string> toasts;
    bool exitRequested = false;
    bool initialised = false;
    // The SDK's own account state.
    bool signedIn = false;
    bool remembers = true;  // quick login finds an account from an earlier run
    std::string openId, token, extraData;
    // Payment.
    int orderCount = 0;
    int payResult = 10;
    std::string payReason;
    std::vector<Json> unfinished;             // Pay data of payments left open
    std::vector<PaidOrder> unfinishedOrders;  // the same orders as the server is told of them
    std::function<void(const PaidOrder&)> paidListener;

    State() {
        qx::RegisterStaticReset([this] { *this = State(true); });
    }
    explicit State(bool) {}
};

State& state() {
    static State s;
    return s;
}

// ---- JSON helpers

// Most texts that come here are no JSON (every argument is tried for the console line), so a
// failure is an answer, not an exception.
std::optional<Json> parseObject(std::string_view text) {
    auto j = Json::parse(text, nullptr, false);
    if (j.is_object()) return j;
    return std::nullopt;
}

// A member read as text, as the client writes every value.
std::optional<std::string> textOf(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::optional<int32_t> intOf(const Json& object, std::string_view key) {
    auto text = textOf(object, key);
    if (!text || text->empty()) return std::nullopt;
    try {
        size_t used = 0;
        long long v = std::stoll(*text, &used, 10);
        if (used != text->size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSecretKey(std::string_view key) {
    const std::string k = lower(key);
    for (const char* word : {"token", "password", "sign", "secret", "session"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

// The argument as it may appear in the console: secret values masked, anything else as is.
std::string redacted(const std::string& text) {
    auto object = parseObject(text);
    if (!object) return text;
    for (auto& [key, value] : object->items())
        if (isSecretKey(key)) value = "***";
    return object->dump();
}

std::string describe(const JavaArg& a) {
    if (const auto* s = std::get_if<std::string>(&a)) return redacted(*s);
    return std::to_string(std::get<int32_t>(a));
}

std::string newToken() {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 32; ++i) t += digits[rd() % 16];
    return t;
}

// ---- answers

int delayFor(std::string_view method) {
    auto& s = state();
    int d = std::max(1, s.defaults.answerDelayFrames);
    if (auto it = s.scripts.find(method); it != s.scripts.end()) d += std::max(0, it->second.delay);
    return d;
}

void post(std::string_view method, const SdkMessage& m) {
    auto& s = state();
    // The type and code only: answer data can carry the login token.
    std::string what = m.method;
    if (auto j = parseObject(m.text)) {
        what = textOf(*j, "callbackType").value_or("?") + " " + textOf(*j, "code").value_or("?");
    }
    engine::Debug::Log("[SdkRoot] answer " + what);
    JavaMessenger::Send(s.defaults.callbackObject, m.method, m.text,
                        delayFor(method) + std::max(0, m.extraFrames));
}

void postAll(std::string_view method, const SdkReply& reply) {
    for (const auto& m : reply) post(method, m);
}

// The scripted reply for this call, when there is one; consumes a queued reply.
std::optional<SdkReply> scripted(std::string_view method) {
    auto& s = state();
    auto it = s.scripts.find(method);
    if (it == s.scripts.end()) return std::nullopt;
    auto& script = it->second;
    if (!script.queued.empty()) {
        SdkReply r = std::move(script.queued.front());
        script.queued.pop_front();
        return r;
    }
    if (script.set) return script.set;
    return std::nullopt;
}

std::optional<std::string> refusal(std::string_view method) {
    auto& s = state();
    auto it = s.scripts.find(method);
    if (it == s.scripts.end()) return std::nullopt;
    return it->second.refused;
}

// Answers with the scripted reply, or the refusal of `type`; false when neither applies and the
// default answer is up to the caller.
bool answeredByScript(std::string_view method, std::string_view type) {
    if (auto reply = scripted(method)) {
        postAll(method, *reply);
        return true;
    }
    if (auto reason = refusal(method)) {
        post(method, SdkMessage::Callback(type, 12, *reason));
        return true;
    }
    return false;
}

std::string clientVersion() {
    auto& d = state().defaults;
    return d.clientVersion.empty() ? engine::Application::version() : d.clientVersion;
}

std::string startupData() {
    const auto& d = state().defaults;
    Json j;
    j["ClientType"] = d.clientType;
    j["Publisher"] = d.publisher;
    j["LoginType"] = d.loginType;
    j["PayType"] = d.payType;
    j["UseSdkLogin"] = d.useSdkLogin;
    j["UseSdkExitUI"] = d.useSdkExitUI;
    j["ClientVersion"] = clientVersion();
    j["ExtraData"] = d.extraData;
    j["LoginReqType"] = d.loginReqType;
    j["Oaid"] = d.oaid;
    j["packageName"] = d.packageName;
    j["UseSdkMonitor"] = d.useSdkMonitor;
    j["EnableLogout"] = d.enableLogout;
    j["DisableChannelSDK"] = d.disableChannelSDK;
    return j.dump();
}

std::string loginData() {
    auto& s = state();
    Json j;
    j["userName"] = s.openId;
    j["password"] = s.token;
    j["extraData"] = s.extraData;
    for (const auto& [k, v] : s.defaults.loginExtraKeys) j[k] = v;
    return j.dump();
}

void signIn(bool freshToken) {
    auto& s = state();
    s.openId = s.defaults.openId;
    if (freshToken || s.token.empty())
        s.token = s.defaults.token.empty() ? newToken() : s.defaults.token;
    s.extraData = s.defaults.loginExtraData;
    s.signedIn = true;
    s.remembers = true;
}

void signOut() {
    auto& s = state();
    s.signedIn = false;
    s.openId.clear();
    s.token.clear();
    s.extraData.clear();
}

// ---- the operations

void doInit(const std::string& json) {
    auto& s = state();
    if (auto reply = scripted("init")) {
        s.initialised = true;
        postAll("init", *reply);
        return;
    }
    if (auto reason = refusal("init")) {
        post("init", SdkMessage::Callback("InitSDK", 12, *reason));
        return;
    }
    if (!parseObject(json)) {
        post("init", SdkMessage::Callback("InitSDK", 12, "the start-up argument is not an object"));
        return;
    }
    s.initialised = true;
    post("init", SdkMessage::Callback("InitSDK", 100, startupData()));
    if (!s.defaults.oaid.empty())
        post("init", SdkMessage::Callback("GetOAID", 10, s.defaults.oaid));
}

void doLogin(const std::string& json) {
    auto& s = state();
    if (answeredByScript("login", "Login")) return;
    auto arg = parseObject(json);
    auto type = arg ? intOf(*arg, "loginType") : std::nullopt;
    if (!type) {
        post("login", SdkMessage::Callback("Login", 12, "the login argument has no login type"));
        return;
    }
    if (!s.initialised) {
        post("login", SdkMessage::Callback("Login", 12, "the SDK is not initialised"));
        return;
    }
    switch (*type) {
        case 997:  // log the account out
            signOut();
            post("login", SdkMessage::Callback("Logout", 10));
            return;
        case 999:  // forget the account on this device
            signOut();
            s.remembers = false;
            post("login", SdkMessage::Callback("Logout", 10));
            return;
        case 998:  // quick login with the remembered account
            if (!s.remembers) {
                post("login", SdkMessage::Callback("Login", 16, "no account to sign in with"));
                return;
            }
            signIn(false);
            break;
        default:  // every account login, and 9, the token refresh
            signIn(true);
            break;
    }
    post("login", SdkMessage::Callback("Login", 100, loginData()));
}

void doLogout() {
    if (answeredByScript("logout", "Logout")) return;
    signOut();
    post("logout", SdkMessage::Callback("Logout", 10));
}

// The payment provider's word to the game's server.
void tellPaid(const PaidOrder& order) {
    if (auto listener = state().paidListener) listener(order);
}

void doPayOrder(const std::string& json) {
    auto& s = state();
    if (auto reply = scripted("payOrder")) {
        postAll("payOrder", *reply);
        return;
    }
    if (auto reason = refusal("payOrder")) {
        post("payOrder", SdkMessage::Callback("PayOrder", 12, *reason));
        return;
    }
    auto arg = parseObject(json);
    auto amount = arg ? intOf(*arg, "amount") : std::nullopt;
    auto goods = arg ? intOf(*arg, "goodsId") : std::nullopt;
    if (!amount || !goods || !intOf(*arg, "shopId")) {
        post("payOrder",
             SdkMessage::Callback("PayOrder", 12, "the order lacks amount, goods or shop"));
        return;
    }
    if (!s.initialised) {
        post("payOrder", SdkMessage::Callback("PayOrder", 12, "the SDK is not initialised"));
        return;
    }
    const std::string tradeNo = s.defaults.orderPrefix + std::to_string(++s.orderCount);
    const std::string product = textOf(*arg, "productName").value_or(s.defaults.productName);
    Json order;
    order["amount"] = std::to_string(*amount);
    order["tradeNo"] = tradeNo;
    order["productName"] = product;
    order["currencyTyp"] = s.defaults.currencyType;
    order["paymentType"] = s.defaults.paymentType;
    post("payOrder", SdkMessage::Callback("PayOrder", 10, order.dump()));

    Json paid;
    paid["tradeNo"] = tradeNo;
    paid["amount"] = std::to_string(*amount);
    paid["goodsId"] = std::to_string(*goods);
    paid["productId"] = textOf(*arg, "productId").value_or(std::to_string(*goods));
    paid["productName"] = product;
    paid["extraData"] = s.payResult == 10 ? "" : s.payReason;
    // Only the order's own values and its role: the pay token stays with the client.
    const PaidOrder told{tradeNo, *amount, *goods, *intOf(*arg, "shopId"),
                         textOf(*arg, "roleName").value_or("")};
    if (s.payResult == 0) {
        s.unfinished.push_back(paid);  // the player left the payment open
        s.unfinishedOrders.push_back(told);
        return;
    }
    post("payOrder", SdkMessage::Callback("Pay", s.payResult, paid.dump(), 1));
    if (s.payResult == 10) tellPaid(told);
}

void doPayQuery(const std::string& json) {
    auto& s = state();
    if (answeredByScript("payQuery", "Pay")) return;
    if (!parseObject(json)) return;
    auto open = std::move(s.unfinished);
    auto orders = std::move(s.unfinishedOrders);
    s.unfinished.clear();
    s.unfinishedOrders.clear();
    for (size_t i = 0; i < open.size(); ++i) {
        open[i]["extraData"] = "";
        post("payQuery", SdkMessage::Callback("Pay", 10, open[i].dump()));
        if (i < orders.size()) tellPaid(orders[i]);
    }
}

void doEnterUI(const std::string& json) {
    if (answeredByScript("enterUI", "EnterUI")) return;
    auto arg = parseObject(json);
    auto type = arg ? intOf(*arg, "uiType") : std::nullopt;
    if (!type) {
        post("enterUI", SdkMessage::Callback("EnterUI", 12, "the argument has no ui type"));
        return;
    }
    post("enterUI", SdkMessage::Callback("EnterUI", 10, std::to_string(*type)));
}

void doExitSdk() {
    if (answeredByScript("exitSdk", "ExitSdk")) return;
    // With its own exit screen the SDK asks the player and reports the confirmation; otherwise
    // it leaves the question to the game.
    post("exitSdk", SdkMessage::Callback("ExitSdk", state().defaults.useSdkExitUI ? 10 : 13));
}

void doExitGame() {
    auto& s = state();
    s.exitRequested = true;
    if (s.defaults.quitOnExitGame) engine::Application::Quit();
}

void doPermissions(const std::string& joined) {
    if (answeredByScript("requestPermissions", Permissions::kCallbackType)) return;
    Permissions::Request(joined, delayFor("requestPermissions"));
}

std::string doGetExtraValue(int32_t type) {
    auto& s = state();
    if (auto it = s.extraValues.find(type); it != s.extraValues.end()) return it->second;
    switch (type) {
        case 101:
            return s.signedIn ? s.openId : "";
        case 102:
            return s.signedIn ? s.token : "";
        case 103:
            return s.signedIn ? s.extraData : "";
        case 1001:
            return clientVersion();
        case 1002:
            return std::to_string(s.defaults.publisher);
        case 30001:
            return s.defaults.pushClientId;
        default:
            return "";
    }
}

// A file of the package folder, read; nullopt for a path outside it (through a link too) or a
// file that is not there. The kernel resolves the path beneath the folder in the one open.
std::optional<std::string> readPackageFile(const std::string& path) {
    const auto& d = state().defaults;
    const fs::path root =
        fs::path(d.packageDir.empty() ? engine::Application::streamingAssetsPath() : d.packageDir)
            .lexically_normal();
    fs::path p = fs::path(path).lexically_normal();
    if (p.is_absolute()) {
        auto rel = p.lexically_relative(root);
        if (rel.empty()) return std::nullopt;
        p = rel;
    }
    if (p.empty() || p.is_absolute() || *p.begin() == "..") return std::nullopt;
    const int dir = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::nullopt;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, dir, p.c_str(), &how, sizeof how));
    ::close(dir);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !qx::ReadToEnd(fd, text.emplace()))
        text.reset();
    ::close(fd);
    return text;
}

std::string installPath() {
    const auto& d = state().defaults;
    if (!d.installPath.empty()) return d.installPath;
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// ---- the method table

using Value =
    std::variant<std::monostate, std::optional<std::string>, std::optional<std::vector<uint8_t>>>;

struct Method {
    std::vector<Kind> params;
    Result result = Result::Void;
    std::function<Value(const std::vector<JavaArg>&)> run;
};

const std::string& text(const std::vector<JavaArg>& a, size_t i) {
    return std::get<std::string>(a[i]);
}

template <class F>
Method textVoid(F f) {
    return {{Kind::Text}, Result::Void, [f](const std::vector<JavaArg>& a) {
                f(text(a, 0));
                return Value{};
            }};
}

template <class F>
Method noArgVoid(F f) {
    return {{}, Result::Void, [f](const std::vector<JavaArg>&) {
                f();
                return Value{};
            }};
}

Method recordOnly(std::vector<Kind> params) {
    return {std::move(params), Result::Void, [](const std::vector<JavaArg>&) { return Value{}; }};
}

const std::unordered_map<std::string, Method>& methods() {
    static const std::unordered_map<std::string, Method> table = [] {
        std::unordered_map<std::string, Method> t;
        t["init"] = textVoid(doInit);
        t["login"] = textVoid(doLogin);
        t["logout"] = noArgVoid(doLogout);
        t["pay"] = recordOnly({Kind::Text});
        t["payQuery"] = textVoid(doPayQuery);
        t["payOrder"] = textVoid(doPayOrder);
        t["enterUI"] = textVoid(doEnterUI);
        t["exitSdk"] = noArgVoid(doExitSdk);
        t["exitGame"] = noArgVoid(doExitGame);
        t["onLoaded"] = recordOnly({});
        t["reloadGame"] = recordOnly({});
        t["installApp"] = textVoid([](const std::string& path) {
            Intent intent;
            intent.action = Intent::ACTION_VIEW;
            intent.data = UriFromFile(path);
            intent.type = Intent::TYPE_PACKAGE_ARCHIVE;
            Activity::StartActivity(intent);
        });
        t["monitor"] = recordOnly({Kind::Text});
        t["SetJobConfig"] = recordOnly({Kind::Text});
        t["setLogLevel"] = recordOnly({Kind::Text});
        t["SetBugUserId"] = recordOnly({Kind::Text});
        t["SendBugLog"] = recordOnly({Kind::Text});
        t["pushEnable"] = recordOnly({Kind::Text});
        t["SetLogUploadURL"] = recordOnly({Kind::Text});
        t["ShowToast"] = textVoid([](const std::string& message) {
            state().toasts.push_back(message);
            engine::Debug::Log("[toast] " + message);
        });
        t["requestPermissions"] = textVoid(doPermissions);
        t["getExtraValue"] = {
            {Kind::Int}, Result::String, [](const std::vector<JavaArg>& a) {
                return Value{std::optional<std::string>(doGetExtraValue(std::get<int32_t>(a[0])))};
            }};
        t["getAssetString"] = {{Kind::Text}, Result::String, [](const std::vector<JavaArg>& a) {
                                   return Value{readPackageFile(text(a, 0))};
                               }};
        t["getAssetBytes"] = {{Kind::Text}, Result::Bytes, [](const std::vector<JavaArg>& a) {
                                  std::optional<std::vector<uint8_t>> out;
                                  if (auto data = readPackageFile(text(a, 0)))
                                      out.emplace(data->begin(), data->end());
                                  return Value{std::move(out)};
                              }};
        t["GetInstallPath"] = {
            {}, Result::String, [](const std::vector<JavaArg>&) {
                auto p = installPath();
                return Value{p.empty() ? std::nullopt : std::optional<std::string>(p)};
            }};
        t["GetPlatformOsVersion"] = {
            {}, Result::String, [](const std::vector<JavaArg>&) {
                return Value{std::optional<std::string>(state().defaults.osVersion)};
            }};
        return t;
    }();
    return table;
}

std::string signature(std::string_view method, const std::vector<JavaArg>& args, Result r) {
    std::string s(method);
    s += "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ",";
        s += std::holds_alternative<std::string>(args[i]) ? "String" : "int";
    }
    s += r == Result::Void ? ")void" : r == Result::String ? ")String" : ")byte[]";
    return s;
}

Value invoke(std::string_view method, const std::vector<JavaArg>& args, Result result) {
    auto& s = state();
    if (!s.available)
        throw JavaException("java.lang.ClassNotFoundException: " +
                            std::string(SdkRoot::kClassName));
    auto it = methods().find(std::string(method));
    bool fits = it != methods().end() && it->second.result == result &&
                it->second.params.size() == args.size();
    for (size_t i = 0; fits && i < args.size(); ++i)
        fits = (it->second.params[i] == Kind::Text) == std::holds_alternative<std::string>(args[i]);
    if (!fits)
        throw JavaException("java.lang.NoSuchMethodError: " + signature(method, args, result));

    s.calls.push_back(SdkCall{std::string(method), args, engine::Time::frameCount()});
    std::string line = "[SdkRoot] " + std::string(method);
    for (const auto& a : args) line += " " + describe(a);
    engine::Debug::Log(line);
    return it->second.run(args);
}

std::optional<std::string> callString(std::string_view method, const std::vector<JavaArg>& args) {
    return std::get<std::optional<std::string>>(invoke(method, args, Result::String));
}

void callVoid(std::string_view method, const std::vector<JavaArg>& args) {
    invoke(method, args, Result::Void);
}

}  // namespace

// ---- SdkMessage, SdkCall

SdkMessage SdkMessage::Callback(std::string_view callbackType, int32_t code, std::string_view data,
                                int extraFrames) {
    Json j;
    j["callbackType"] = callbackType;
    j["code"] = code;
    j["data"] = data;
    return SdkMessage{std::string(kCallbackMethod), j.dump(), extraFrames};
}

SdkMessage SdkMessage::MemoryReport(int64_t max, int64_t used, int extraFrames) {
    return SdkMessage{std::string(kMemoryMethod), std::to_string(max) + "," + std::to_string(used),
                      extraFrames};
}

std::string SdkCall::Text() const {
    if (args.empty()) return "";
    const auto* s = std::get_if<std::string>(&args[0]);
    return s ? *s : "";
}

std::optional<std::string> SdkCall::Field(std::string_view key) const {
    auto object = parseObject(Text());
    if (!object) return std::nullopt;
    return textOf(*object, key);
}

std::vector<std::string> SdkCall::Keys() const {
    std::vector<std::string> keys;
    if (auto object = parseObject(Text()))
        for (auto& [k, v] : object->items()) keys.push_back(k);
    return keys;
}

// ---- SdkDefaults

SdkDefaults SdkDefaults::FromJson(std::string_view json) {
    SdkDefaults d;
    auto object = parseObject(json);
    if (!object) throw qx::FormatException("the SDK defaults are not a JSON object");
    auto take = [&](const char* key, auto& field) {
        auto it = object->find(key);
        if (it == object->end()) return;
        using T = std::decay_t<decltype(field)>;
        bool ok = false;
        if constexpr (std::is_same_v<T, bool>)
            ok = it->is_boolean();
        else if constexpr (std::is_same_v<T, std::string>)
            ok = it->is_string();
        else
            ok = it->is_number_integer();
        if (!ok)
            throw qx::FormatException(std::string("the SDK default ") + key +
                                      " has the wrong kind");
        // An integer past the field's width raises, never cut.
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>)
            field = it->template get<T>();
        else
            field = qx::JsonInteger<T>(*it, std::string("the SDK default ") + key);
    };
    take("ClientType", d.clientType);
    take("Publisher", d.publisher);
    take("LoginType", d.loginType);
    take("PayType", d.payType);
    take("LoginReqType", d.loginReqType);
    take("UseSdkLogin", d.useSdkLogin);
    take("UseSdkExitUI", d.useSdkExitUI);
    take("UseSdkMonitor", d.useSdkMonitor);
    take("EnableLogout", d.enableLogout);
    take("DisableChannelSDK", d.disableChannelSDK);
    take("ClientVersion", d.clientVersion);
    take("ExtraData", d.extraData);
    take("Oaid", d.oaid);
    take("packageName", d.packageName);
    take("openId", d.openId);
    take("token", d.token);
    take("loginExtraData", d.loginExtraData);
    take("answerDelayFrames", d.answerDelayFrames);
    take("permissionsGranted", d.permissionsGranted);
    take("quitOnExitGame", d.quitOnExitGame);
    take("packageDir", d.packageDir);
    take("installPath", d.installPath);
    take("osVersion", d.osVersion);
    return d;
}

// ---- SdkPeer

void SdkPeer::SetDefaults(SdkDefaults defaults) { state().defaults = std::move(defaults); }
const SdkDefaults& SdkPeer::Defaults() { return state().defaults; }
void SdkPeer::SetAvailable(bool available) { state().available = available; }

void SdkPeer::Queue(std::string_view method, SdkReply reply) {
    state().scripts[std::string(method)].queued.push_back(std::move(reply));
}

void SdkPeer::Answer(std::string_view method, SdkReply reply) {
    state().scripts[std::string(method)].set = std::move(reply);
}

void SdkPeer::Refuse(std::string_view method, std::string reason) {
    auto& script = state().scripts[std::string(method)];
    script.set.reset();
    script.refused = std::move(reason);
}

void SdkPeer::Delay(std::string_view method, int frames) {
    state().scripts[std::string(method)].delay = std::max(0, frames);
}

void SdkPeer::ClearScript() {
    auto& s = state();
    s.scripts.clear();
    s.extraValues.clear();
    s.payResult = 10;
    s.payReason.clear();
}

void SdkPeer::Send(const SdkMessage& message) { post("", message); }

void SdkPeer::SetExtraValue(int32_t valueType, std::string value) {
    state().extraValues[valueType] = std::move(value);
}

void SdkPeer::SetPayResult(int32_t code, std::string reason) {
    state().payResult = code;
    state().payReason = std::move(reason);
}

void SdkPeer::SetPaidListener(std::function<void(const PaidOrder&)> listener) {
    state().paidListener = std::move(listener);
}

std::vector<SdkCall> SdkPeer::Calls() { return state().calls; }

std::vector<SdkCall> SdkPeer::CallsTo(std::string_view method) {
    std::vector<SdkCall> out;
    for (const auto& c : state().calls)
        if (c.method == method) out.push_back(c);
    return out;
}

void SdkPeer::ClearCalls() { state().calls.clear(); }
std::vector<std::string> SdkPeer::Toasts() { return state().toasts; }
bool SdkPeer::ExitGameRequested() { return state().exitRequested; }
std::string SdkPeer::SignedInOpenId() { return state().signedIn ? state().openId : ""; }

// ---- SdkRoot

bool SdkRoot::IsAvailable() { return state().available; }

void SdkRoot::CallStatic(std::string_view method, const std::vector<JavaArg>& args) {
    invoke(method, args, Result::Void);
}

std::optional<std::string> SdkRoot::CallStaticString(std::string_view method,
                                                     const std::vector<JavaArg>& args) {
    return std::get<std::optional<std::string>>(invoke(method, args, Result::String));
}

std::optional<std::vector<uint8_t>> SdkRoot::CallStaticBytes(std::string_view method,
                                                             const std::vector<JavaArg>& args) {
    return std::get<std::optional<std::vector<uint8_t>>>(invoke(method, args, Result::Bytes));
}

void SdkRoot::init(const std::string& json) { callVoid("init", {json}); }
void SdkRoot::login(const std::string& json) { callVoid("login", {json}); }
void SdkRoot::logout() { callVoid("logout", {}); }
void SdkRoot::pay(const std::string& json) { callVoid("pay", {json}); }
void SdkRoot::payQuery(const std::string& json) { callVoid("payQuery", {json}); }
void SdkRoot::payOrder(const std::string& json) { callVoid("payOrder", {json}); }
void SdkRoot::enterUI(const std::string& json) { callVoid("enterUI", {json}); }
void SdkRoot::exitSdk() { callVoid("exitSdk", {}); }
void SdkRoot::exitGame() { callVoid("exitGame", {}); }
std::string SdkRoot::getExtraValue(int32_t valueType) {
    return callString("getExtraValue", {valueType}).value_or("");
}
void SdkRoot::onLoaded() { callVoid("onLoaded", {}); }
void SdkRoot::installApp(const std::string& apkPath) { callVoid("installApp", {apkPath}); }
void SdkRoot::reloadGame() { callVoid("reloadGame", {}); }
std::optional<std::string> SdkRoot::getAssetString(const std::string& path) {
    return callString("getAssetString", {path});
}
std::optional<std::vector<uint8_t>> SdkRoot::getAssetBytes(const std::string& path) {
    return CallStaticBytes("getAssetBytes", {path});
}
std::optional<std::string> SdkRoot::GetInstallPath() { return callString("GetInstallPath", {}); }
std::string SdkRoot::GetPlatformOsVersion() {
    return callString("GetPlatformOsVersion", {}).value_or("");
}
void SdkRoot::monitor(const std::string& json) { callVoid("monitor", {json}); }
void SdkRoot::SetJobConfig(const std::string& info) { callVoid("SetJobConfig", {info}); }
void SdkRoot::setLogLevel(const std::string& level) { callVoid("setLogLevel", {level}); }
void SdkRoot::SetBugUserId(const std::string& userId) { callVoid("SetBugUserId", {userId}); }
void SdkRoot::SendBugLog(const std::string& json) { callVoid("SendBugLog", {json}); }
void SdkRoot::ShowToast(const std::string& message) { callVoid("ShowToast", {message}); }
void SdkRoot::requestPermissions(const std::string& permissions) {
    callVoid("requestPermissions", {permissions});
}
void SdkRoot::pushEnable(const std::string& json) { callVoid("pushEnable", {json}); }
void SdkRoot::SetLogUploadURL(const std::string& url) { callVoid("SetLogUploadURL", {url}); }

}  // namespace device
