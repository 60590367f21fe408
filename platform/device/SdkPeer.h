#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace device {

// One argument of a call into the Java side: a Java String or a Java int.
using JavaArg = std::variant<std::string, int32_t>;

// What the publisher's SDK on the phone answers with when nothing is scripted. The run fills it
// (or reads it from JSON); every test starts from these values.
struct SdkDefaults {
    // The start-up data of the InitSDK answer.
    int32_t clientType = 11;
    int32_t publisher = 1;
    int32_t loginType = 3;
    int32_t payType = 10;
    int32_t loginReqType = 0;
    bool useSdkLogin = true;
    bool useSdkExitUI = false;
    bool useSdkMonitor = true;
    bool enableLogout = true;
    bool disableChannelSDK = false;
    std::string clientVersion;  // empty: the application's version
    std::string extraData;
    std::string oaid = "00000000-0000-4000-8000-0000000a0a1d";  // empty: no GetOAID message
    std::string packageName = "local.qx.client";

    // The account the SDK's login screen signs in with.
    std::string openId = "10000001";
    std::string token;  // empty: a fresh random token for every login
    std::string loginExtraData = "{}";
    std::map<std::string, std::string> loginExtraKeys;  // further keys of the login data

    // Payment: the order ids are this prefix and a running number.
    std::string orderPrefix = "QXO";
    std::string productName = "R";
    std::string currencyType = "CNY";
    std::string paymentType = "SDK";

    // Plain Java values.
    std::string pushClientId = "cid-0000000000000001";
    std::string osVersion = "33";
    std::string installPath;  // empty: the running executable
    std::string packageDir;   // files inside the application package; empty: the streaming folder

    // Frames between a call and its answer (at least 1).
    int answerDelayFrames = 1;
    // The receiver of the answers: a scene object of the client, found by name.
    std::string callbackObject = "SDKCallback";
    // Permissions: granted before any request, and what a request gets.
    bool permissionsGranted = true;
    // exitGame also quits the engine (the run); tests only read the request.
    bool quitOnExitGame = false;

    // Keys as in the start-up data ("Publisher", "UseSdkLogin", ...) plus "openId", "token",
    // "loginExtraData", "answerDelayFrames", "permissionsGranted", "quitOnExitGame",
    // "packageDir", "installPath", "osVersion". Throws qx::FormatException for a text that is not
    // a JSON object or a value of the wrong kind; missing keys keep their values.
    static SdkDefaults FromJson(std::string_view json);
};

// One message the Java side sends to the callback object.
struct SdkMessage {
    static constexpr std::string_view kCallbackMethod = "OnGameSdkCallback";
    static constexpr std::string_view kMemoryMethod = "OnDevMemMonitor";

    std::string method{kCallbackMethod};
    std::string text;
    int extraFrames = 0;  // after the operation's own delay

    // {"callbackType":type,"code":code,"data":data}
    static SdkMessage Callback(std::string_view callbackType, int32_t code,
                               std::string_view data = "", int extraFrames = 0);
    // "max,used"
    static SdkMessage MemoryReport(int64_t max, int64_t used, int extraFrames = 0);
};
using SdkReply = std::vector<SdkMessage>;

// A payment the stand-in ended as paid, as the payment provider tells the game's server about
// it: the order's own values and the role it was placed for, never the player's pay token.
struct PaidOrder {
    std::string tradeNo;
    int32_t amount = 0;
    int32_t goodsId = 0;
    int32_t shopId = 0;
    std::string roleName;
};

// One call the client made into the Java side, as it was made.
struct SdkCall {
    std::string method;
    std::vector<JavaArg> args;
    int64_t frame = 0;

    // The first argument as text ("" when it is missing or not a text).
    std::string Text() const;
    // The value of `key` in the first argument read as a flat JSON object (numbers and booleans
    // as their JSON text, null as nullopt); nullopt when the key or the object is missing.
    std::optional<std::string> Field(std::string_view key) const;
    // The keys of that object in their order.
    std::vector<std::string> Keys() const;
};

// The test and run side of the SDK stand-in (SdkRoot is the client's side). Per operation, in
// this order: a queued reply (one per call), a set reply, a refusal, else the default answer.
// Operations are named by their Java method name ("init", "login", "payOrder" ...).
class SdkPeer {
  public:
    static void SetDefaults(SdkDefaults defaults);
    static const SdkDefaults& Defaults();

    // The Java class can be had (true at start). Without it every call throws JavaException.
    static void SetAvailable(bool available);

    static void Queue(std::string_view method, SdkReply reply);
    static void Answer(std::string_view method, SdkReply reply);  // for every later call
    static void Silence(std::string_view method) { Answer(method, {}); }
    // The operation's failure answer: code 12 with `reason` as data, of the operation's own
    // callback type (a refused payOrder sends PayOrder 12 and no Pay; a refused
    // requestPermissions grants nothing). Operations without an answer stay silent.
    static void Refuse(std::string_view method, std::string reason = "refused");
    // Extra frames before the answers of this operation.
    static void Delay(std::string_view method, int frames);
    // Back to the default answers (queued, set, refused and delayed ones dropped).
    static void ClearScript();

    // A message the Java side sends on its own (CallExit, CallGoto, memory reports ...).
    static void Send(const SdkMessage& message);

    // How the next payments end: 10 paid (the default), 11 cancelled, 12 or 14 failed (with
    // `reason` as the Pay data's extraData), 0 left open: no Pay answer until a payQuery.
    static void SetPayResult(int32_t code, std::string reason = "");
    // Told of every payment the stand-in ends as paid (at once or at a later payQuery), when the
    // payment ends; a run hands it on to its server. None by default.
    static void SetPaidListener(std::function<void(const PaidOrder&)> listener);

    // Plain values answered at once by getExtraValue, for one value type.
    static void SetExtraValue(int32_t valueType, std::string value);

    static std::vector<SdkCall> Calls();
    static std::vector<SdkCall> CallsTo(std::string_view method);
    static void ClearCalls();

    // What the phone side did besides answering.
    static std::vector<std::string> Toasts();
    static bool ExitGameRequested();
    // The account the SDK holds after its last login ("" after a logout).
    static std::string SignedInOpenId();
};

}  // namespace device
