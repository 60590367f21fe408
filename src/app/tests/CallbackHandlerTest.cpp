/*
 * Feeds SDK messages to QXGameSdkCallbackHandler and checks where each one ends up. Message()
 * builds the JSON envelope, Send() passes it to the handler, and the outcome is read from the
 * recording seams, from SDKInfo and QXUserInfo, or from a QXSimpleEvent listener. The meaning of a
 * code depends on the message type and often on the publisher, which SetUp fixes at 101 with SDK
 * login on. Most effects happen inside the call; error dialogs need engine steps first. The log is
 * captured for the whole life of the fixture, so the checks for leaked secrets cover everything a
 * test does. The last two tests leave out some or all of the recorders to reach the default
 * targets.
 */
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/ClientLogHelper.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/callbacks/QXGameSdkCallbackHandler.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "device/SdkPeer.h"
#include "engine/Loop.h"
#include "framework/QXConfigure.h"
#include "network/ResponseParseHelper.h"
#include "testing/EngineSteps.h"
#include "testing/Waits.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/HttpClient.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using json = nlohmann::json;
using callbacktest::ChargeCall;
using callbacktest::LoginCall;
using callbacktest::SetPublisherInfo;
namespace fs = std::filesystem;
using Text = std::optional<std::string>;

// Builds an expected charge. The trailing texts default to none, which is not the same as empty: a
// cancel without a reason text expects "", while one whose data could not be read expects none.
ChargeCall Charge(std::string kind, int32_t amount, int32_t goodsId, Text orderId, bool success,
                  Text reason = std::nullopt, Text productId = std::nullopt,
                  Text productName = std::nullopt) {
    ChargeCall c;
    c.kind = std::move(kind);
    c.amount = amount;
    c.goodsId = goodsId;
    c.orderId = std::move(orderId);
    c.success = success;
    c.reason = std::move(reason);
    c.productId = std::move(productId);
    c.productName = std::move(productName);
    return c;
}

// The data travels as a string, so JSON inside it is escaped and has to be parsed a second time by
// the handler.
std::string Message(const std::string& type, int code, const std::string& data) {
    return json{{"callbackType", type}, {"code", code}, {"data", data}}.dump();
}

// Collects what arrives on one QXSimpleEvent code.
struct EventSink : ISignalReciever {
    std::vector<std::any> values;
    explicit EventSink(int32_t code) : code_(code) { QXSimpleEvent::Instance().Add(this, code_); }
    ~EventSink() override {
        // Asking HasInstance() first keeps the destructor from touching the singleton when it is
        // already gone.
        if (QXSimpleEvent::HasInstance()) QXSimpleEvent::Instance().Remove(this, code_);
    }
    // Empty values are kept too; an unreadable memory report is recognised by one.
    void OnHandleSignal(const std::any& value) override { values.push_back(value); }

  private:
    int32_t code_;
};

class CallbackHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        sdk().SetPublisher(101);
        sdk().SetUseSdkLogin(true);
    }
    static SDKInfo& sdk() { return SDKInfo::Instance(); }
    // Calls the handler directly, without the SDK peer or the bridge, so the effects are in place
    // when it returns unless the handler defers them.
    static void Send(const std::string& type, int code, const std::string& data = "") {
        QXGameSdkCallbackHandler::Instance().OnGameSdkCallback(Message(type, code, data));
    }

    apptest::AppFixture app;
    callbacktest::Seams seams;
    std::shared_ptr<apptest::LogCapture> log = apptest::CaptureLog();
};

TEST_F(CallbackHandlerTest, StartUpAnswerReachesTheBridgeOnlyWithItsDataCode) {
    // Makes the handler the target of the bridge, so the first answer takes the real route from
    // the peer.
    QXServices::Instance().Regist<ISDKCallback>(QXGameSdkCallbackHandler::InstancePtr());
    std::vector<std::string> inits;
    QXGameSdkPlugin::Init([&](const std::string& data) { inits.push_back(data); });
    ASSERT_TRUE(testing::StepUntil([&] { return !inits.empty(); }, 20))
        << "the peer's InitSDK 100 goes through the receiver and the handler to the callback";
    EXPECT_EQ(json::parse(inits[0]).at("Publisher"), 1);

    // Codes 10 and 12 must not reach the callback; only 100 carries start-up data. The later
    // "again" shows that the callback stays in place after its first use and gets the data as it
    // came, JSON or not.
    Send("InitSDK", 10, "{\"Publisher\":2}");
    Send("InitSDK", 12, "refused");
    EXPECT_EQ(inits.size(), 1u);
    Send("InitSDK", 100, "again");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1], "again");
}

TEST_F(CallbackHandlerTest, LoginDataSendsTheSdkLoginAndKeepsExtraKeys) {
    // An older value under the same key shows that a login overwrites it.
    sdk().SdkExtraDict["region"] = "old";
    Send("Login", 100,
         json{{"userName", "u-42"},
              {"password", "tok-SECRET-1"},
              {"extraData", "ext-SECRET-2"},
              {"region", "eu"},
              {"level", 7}}
             .dump());
    ASSERT_EQ(seams.requests->logins.size(), 1u);
    EXPECT_EQ(seams.requests->logins[0], (LoginCall{0, "u-42", "tok-SECRET-1", "ext-SECRET-2"}));
    EXPECT_EQ(sdk().SdkExtraDict.at("region"), "eu");
    // Extra values are kept as text, so the number 7 is stored as "7".
    EXPECT_EQ(sdk().SdkExtraDict.at("level"), "7");
    EXPECT_FALSE(sdk().SdkExtraDict.count("userName"));
    EXPECT_FALSE(sdk().SdkExtraDict.count("password"));
    // Both the token and the extra data contain the word SECRET, so one search covers the two. The
    // next check makes sure the log line was written at all, since an empty log would pass this
    // one.
    EXPECT_FALSE(log->Contains("SECRET")) << log->All();
    EXPECT_TRUE(log->Contains("\"callbackType\":\"Login\"")) << log->All();
}

TEST_F(CallbackHandlerTest, LoginReportCarriesTheUserButNeitherTokenNorExtraData) {
    // Has to exist before the message is sent, to catch the report the login causes.
    callbacktest::ReportCatcher reports;
    sdk().SetOpenUserId("open-9");
    QXUserInfo::GameServerId() = 17;

    Send("Login", 100,
         json{{"userName", "u-42"}, {"password", "tok-SECRET-1"}, {"extraData", "ext-SECRET-2"}}
             .dump());
    auto all = reports.Wait(1);
    ASSERT_EQ(all.size(), 1u);
    auto report = all[0];
    EXPECT_TRUE(report.accepted) << report.reason;
    EXPECT_EQ(report.fields.at("optype"), "75");
    EXPECT_EQ(report.fields.at("publisher"), "101");
    EXPECT_EQ(report.fields.at("serverid"), "17");
    EXPECT_EQ(report.fields.at("openid"), "open-9");
    // The user name is readable here while the open id is masked, although the same report carries
    // it in its own field.
    EXPECT_EQ(report.fields.at("opsystem"), "UN=[u-42] Oid=[***]");
    // A field may have no value, so value_or turns that into an empty text before the search.
    for (const auto& [key, value] : report.fields)
        EXPECT_EQ(value.value_or("").find("SECRET"), std::string::npos) << key;
}

// Code 10 brings no data of its own. The handler asks the SDK for values 101, 102 and 103, in that
// order, and uses them as user name, token and extra data. An empty third value does not hold the
// request back.
TEST_F(CallbackHandlerTest, LoginSuccessAsksTheSdkForTheThreeValues) {
    device::SdkPeer::SetExtraValue(101, "u-7");
    device::SdkPeer::SetExtraValue(102, "tok-7");
    device::SdkPeer::SetExtraValue(103, "");
    Send("Login", 10);
    std::vector<int32_t> asked;
    for (const auto& call : device::SdkPeer::CallsTo("getExtraValue"))
        asked.push_back(std::get<int32_t>(call.args.at(0)));
    EXPECT_EQ(asked, (std::vector<int32_t>{101, 102, 103}));
    ASSERT_EQ(seams.requests->logins.size(), 1u);
    EXPECT_EQ(seams.requests->logins[0], (LoginCall{0, "u-7", "tok-7", ""}));

    sdk().SetUseSdkLogin(false);
    Send("Login", 10);
    EXPECT_EQ(seams.requests->logins.size(), 1u) << "no SDK login in use: no request";
}

TEST_F(CallbackHandlerTest, YsdkLoginKeepsTheSdkValuesInTheProtectedStore) {
    // Publisher 105 is handled as YSDK: its login values are also stored in QXUserInfo.
    sdk().SetPublisher(105);
    device::SdkPeer::SetExtraValue(101, "y-open");
    device::SdkPeer::SetExtraValue(102, "y-token");
    Send("Login", 10);
    EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_OpenId), "y-open");
    EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_Token), "y-token");
    // The test supplies no token time, so only its presence can be checked.
    EXPECT_FALSE(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_TokenTime).empty());
    ASSERT_EQ(seams.requests->logins.size(), 1u);

    // For this publisher a Logout 15 clears the stored open id and token and asks for "Relogin
    // false", where publisher 101 gets "Relogin true" for the same code.
    Send("Logout", 15);
    EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_OpenId), "");
    EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_Token), "");
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"Relogin false"});
}

// Each of the four texts must end in one logged exception and no request. A missing extraData key
// counts as unreadable, unlike an empty value, which is sent.
TEST_F(CallbackHandlerTest, LoginDataThatCannotBeReadSendsNothingAndQuotesNothing) {
    for (const auto& data :
         {std::string("{\"userName\":\"u\",\"password\":\"tok-SECRET\""),  // cut short
          json{{"userName", "u"}, {"password", "tok-SECRET"}}.dump(),      // no extraData
          std::string("tok-SECRET"),
          // A bad escape: a parser's own message quotes the token it stopped in.
          std::string("{\"userName\":\"u\",\"password\":\"tok-SECRET\\q\",\"extraData\":\"\"}")}) {
        Send("Login", 100, data);
        EXPECT_TRUE(seams.requests->logins.empty()) << data;
    }
    EXPECT_EQ(log->Exceptions().size(), 4u);
    EXPECT_FALSE(log->Contains("SECRET")) << log->All();
    for (const auto& e : log->Exceptions()) EXPECT_EQ(e.find("SECRET"), std::string::npos);
}

// Codes 12 and 14 open a dialog with the SDK's text for publisher 101 but stay silent for 105.
// Code 15 asks for a relogin for 101 only, and 13 does nothing.
TEST_F(CallbackHandlerTest, LoginCodesByPublisher) {
    struct Case {
        int publisher;
        int code;
        size_t dialogs;
        std::vector<std::string> game;
    };
    const Case cases[] = {
        {101, 12, 1, {}},
        {101, 14, 1, {}},
        {105, 12, 0, {}},
        {105, 14, 0, {}},
        {101, 15, 0, {"Relogin true"}},
        {105, 15, 0, {}},
        {101, 13, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.publisher) + " code " + std::to_string(c.code));
        sdk().SetPublisher(c.publisher);
        // The recorders add up across rows, so they are emptied before each message.
        seams.dialogs->dialogs.clear();
        seams.game->calls.clear();
        Send("Login", c.code, "the SDK says no");
        // Stops the test on a wrong count, because the lines below index the first dialog.
        ASSERT_EQ(seams.dialogs->dialogs.size(), c.dialogs);
        if (c.dialogs) {
            const auto& d = seams.dialogs->dialogs[0];
            EXPECT_EQ(d.message, "the SDK says no");
            EXPECT_TRUE(d.isNoCancel);
            EXPECT_FALSE(d.answer);
            EXPECT_EQ(d.componentId, 50002001);
            EXPECT_EQ(d.priority, 60);
        }
        EXPECT_EQ(seams.game->calls, c.game);
        EXPECT_TRUE(seams.requests->logins.empty());
    }
}

// qucikLogin keeps the callback, and a later Login 16 runs it. After the switch to publisher 105
// the same message leaves the count at 1.
TEST_F(CallbackHandlerTest, QuickLoginFailureCallsTheLastFailureCallback) {
    int failures = 0;
    QXGameSdkPlugin::qucikLogin([&] { ++failures; });
    Send("Login", 16);
    EXPECT_EQ(failures, 1);
    sdk().SetPublisher(105);
    Send("Login", 16);
    EXPECT_EQ(failures, 1) << "not for a YSDK publisher";
}

// Code 15 asks for a relogin only while SDK login is in use. Code 10 does so either way but passes
// false, and 11 is ignored.
TEST_F(CallbackHandlerTest, LogoutCodes) {
    struct Case {
        int code;
        bool useSdkLogin;
        std::vector<std::string> game;
    };
    const Case cases[] = {
        {15, true, {"Relogin true"}},   {15, false, {}}, {10, true, {"Relogin false"}},
        {10, false, {"Relogin false"}}, {11, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        sdk().SetUseSdkLogin(c.useSdkLogin);
        seams.game->calls.clear();
        Send("Logout", c.code);
        EXPECT_EQ(seams.game->calls, c.game);
    }
}

// A logout on the external path resets the method to Null, so the next login starts with a fresh
// choice. The relogin is a separate decision that depends on IsInGame(), hence one logout before
// the flag is set and one after.
TEST_F(CallbackHandlerTest, LogoutOnTheExternalPathForgetsTheMethod) {
    SetPublisherInfo({{"isSelfFirebase", true}});
    ASSERT_TRUE(QXFirebaseSupport::IsEnableFirebaseLogin());
    QXFirebaseSupport::SetMethod(QXFirebaseSupport::ELoginMethod::Firebase);
    Send("Logout", 10);
    EXPECT_EQ(QXFirebaseSupport::Method(), QXFirebaseSupport::ELoginMethod::Null);
    EXPECT_TRUE(seams.game->calls.empty()) << "not in the game: no relogin";

    QXFirebaseSupport::IsInGame() = true;
    Send("Logout", 10);
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"Relogin false"});

    seams.game->calls.clear();
    Send("Login", 10);
    EXPECT_EQ(QXFirebaseSupport::Method(), QXFirebaseSupport::ELoginMethod::Firebase)
        << "an SDK login on the enabled external path chooses it";
}

TEST_F(CallbackHandlerTest, PaymentResults) {
    struct Case {
        int code;
        json data;
        ChargeCall want;
        int exceptions;
    };
    // The amount is text here and is read as the number 6. Success passes on the product fields
    // and drops the reason; the failing codes do the reverse, with extraData as the reason.
    const json full = {{"tradeNo", "QXO1"}, {"amount", "6"},         {"goodsId", 3},
                       {"productId", "p3"}, {"productName", "gems"}, {"extraData", "why"}};
    // Unreadable numbers become -1 without an exception, as with "abc" and "x". A missing key does
    // throw and ends the reading: in the QXO3 row the order id was already read, but goodsId stays
    // 0 although the data says 4. The charge is reported even then, and code 10 still counts as a
    // success.
    const Case cases[] = {
        {10, full, Charge("result", 6, 3, "QXO1", true, std::nullopt, "p3", "gems"), 0},
        {11, full, Charge("cancel", 6, 3, "QXO1", false, "why"), 0},
        {12, full, Charge("result", 6, 3, "QXO1", false, "why", std::nullopt, std::nullopt), 0},
        {14, full, Charge("result", 6, 3, "QXO1", false, "why", std::nullopt, std::nullopt), 0},
        {11,
         {{"tradeNo", "QXO2"}, {"amount", "abc"}, {"goodsId", "x"}},
         Charge("cancel", -1, -1, "QXO2", false, ""),
         0},
        // What was read before the missing key is used; the rest stays 0 or none.
        {11,
         {{"tradeNo", "QXO3"}, {"goodsId", 4}},
         Charge("cancel", 0, 0, "QXO3", false, std::nullopt),
         1},
        {10, {{"amount", "6"}}, Charge("result", 0, 0, std::nullopt, true), 1},
        {11, "not an object", Charge("cancel", 0, 0, std::nullopt, false), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        seams.reports->charges.clear();
        // The captured exceptions pile up over the rows, so each row compares the growth and not
        // the total.
        const size_t before = log->Exceptions().size();
        // A string row is sent raw; dump() would wrap it in quotes and turn it into valid JSON.
        Send("Pay", c.code, c.data.is_string() ? c.data.get<std::string>() : c.data.dump());
        ASSERT_EQ(seams.reports->charges.size(), 1u);
        const auto& got = seams.reports->charges[0];
        EXPECT_EQ(got.kind, c.want.kind);
        EXPECT_EQ(got.amount, c.want.amount);
        EXPECT_EQ(got.goodsId, c.want.goodsId);
        EXPECT_EQ(got.orderId, c.want.orderId);
        EXPECT_EQ(got.success, c.want.success);
        EXPECT_EQ(got.reason, c.want.reason);
        EXPECT_EQ(got.productId, c.want.productId);
        EXPECT_EQ(got.productName, c.want.productName);
        EXPECT_EQ(log->Exceptions().size() - before, static_cast<size_t>(c.exceptions));
    }
    seams.reports->charges.clear();
    Send("Pay", 13, full.dump());
    EXPECT_TRUE(seams.reports->charges.empty());
    EXPECT_EQ(seams.overlay->Count("unlock"), 0) << "no lock-in purchasing: nothing to release";
}

// The counts run on through the test: a placed order leaves 0, Pay 10 makes 1, Pay 99 makes 2, and
// the failed orders 12 and 11 make 3 and 4. Of the two failures only 12 shows a dialog, so the
// dialog count stays at 1.
TEST_F(CallbackHandlerTest, PurchaseLockIsReleasedByPayAndFailedOrdersOnly) {
    SetPublisherInfo({{"enableLockInPurchasing", true}});
    Send("PayOrder", 10, json{{"amount", "6"}}.dump());
    EXPECT_EQ(seams.overlay->Count("unlock"), 0) << "a placed order keeps the lock";
    Send("Pay", 10, json{{"tradeNo", "QXO1"}, {"amount", "6"}, {"goodsId", 3}}.dump());
    EXPECT_EQ(seams.overlay->Count("unlock"), 1);
    Send("Pay", 99, "");
    EXPECT_EQ(seams.overlay->Count("unlock"), 2) << "whatever the code";
    Send("PayOrder", 12, "no money");
    EXPECT_EQ(seams.overlay->Count("unlock"), 3);
    ASSERT_EQ(seams.dialogs->dialogs.size(), 1u);
    EXPECT_EQ(seams.dialogs->dialogs[0].message, "no money");
    EXPECT_FALSE(seams.dialogs->dialogs[0].isNoCancel);
    EXPECT_EQ(seams.dialogs->dialogs[0].priority, 60);
    Send("PayOrder", 11, "");
    EXPECT_EQ(seams.overlay->Count("unlock"), 4);
    EXPECT_EQ(seams.dialogs->dialogs.size(), 1u);
}

TEST_F(CallbackHandlerTest, PlacedOrderFillsItsDefaults) {
    // The clock is read on both sides of the call, because the default order id is made from the
    // time at which the handler runs.
    const auto before = std::time(nullptr);
    Send("PayOrder", 10, json{{"amount", "6"}}.dump());
    const auto after = std::time(nullptr);
    ASSERT_EQ(seams.reports->charges.size(), 1u);
    const auto& got = seams.reports->charges[0];
    EXPECT_EQ(got.kind, "request");
    EXPECT_EQ(got.amount, 6);
    EXPECT_EQ(got.productName, "R");
    EXPECT_EQ(got.currencyType, "CNY");
    EXPECT_EQ(got.paymentType, "SDK");
    // The order id is the local time as "MM/dd/yyyy HH:mm:ss".
    std::tm tm{};
    ASSERT_TRUE(got.orderId);
    const char* end = strptime(got.orderId->c_str(), "%m/%d/%Y %H:%M:%S", &tm);
    // The end pointer must stand on the terminator; otherwise extra characters after the seconds
    // would go unnoticed.
    ASSERT_TRUE(end && *end == '\0') << *got.orderId;
    // The text does not say whether daylight saving applies. With -1 mktime works it out; the 0
    // left by the initialisation could shift the result by an hour.
    tm.tm_isdst = -1;
    const auto stamp = std::mktime(&tm);
    // One second of slack on each side allows for the id holding whole seconds only.
    EXPECT_GE(stamp, before - 1);
    EXPECT_LE(stamp, after + 1);

    seams.reports->charges.clear();
    // Given values replace the defaults, and the amount may also be a JSON number. The currency
    // key is spelled "currencyTyp", and the handler reads it under that name.
    Send("PayOrder", 10,
         json{{"amount", 30},
              {"tradeNo", "T1"},
              {"productName", "box"},
              {"currencyTyp", "EUR"},
              {"paymentType", "card"}}
             .dump());
    ASSERT_EQ(seams.reports->charges.size(), 1u);
    EXPECT_EQ(seams.reports->charges[0].orderId, "T1");
    EXPECT_EQ(seams.reports->charges[0].amount, 30);
    EXPECT_EQ(seams.reports->charges[0].currencyType, "EUR");

    seams.reports->charges.clear();
    // An order without a readable amount is not reported at all, unlike a Pay message, which
    // reports whatever could be read.
    for (const auto& data :
         {std::string("{}"), std::string("{\"amount\":\"six\"}"), std::string("[1]")}) {
        Send("PayOrder", 10, data);
        EXPECT_TRUE(seams.reports->charges.empty()) << data;
    }
}

TEST_F(CallbackHandlerTest, ExitBackKeyAndGoto) {
    struct Case {
        std::string type;
        int code;
        bool sdkExitUI;
        std::vector<std::string> game;
        std::vector<std::string> gotos;
    };
    // ExitSdk 13 opens the game's own exit view. ExitSdk 10 ends the game only if the SDK showed
    // its exit UI; without that flag it does nothing.
    const Case cases[] = {
        {"ExitSdk", 13, false, {"LoadExitView"}, {}},
        {"ExitSdk", 10, true, {"ExitGame"}, {}},
        {"ExitSdk", 10, false, {}, {}},
        {"ExitSdk", 11, true, {}, {}},
        {"CallExit", 10, false, {"ProcessBackKey"}, {}},
        {"CallExit", 12, false, {}, {}},
        {"CallGoto", 10, false, {}, {"[{\"cmd\":1}]"}},
        {"CallGoto", 12, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.code));
        sdk().SetUseSdkExitUI(c.sdkExitUI);
        seams.game->calls.clear();
        seams.screens->gotos.clear();
        // The same data goes with each row, so the empty goto lists show that only CallGoto 10
        // passes it on.
        Send(c.type, c.code, "[{\"cmd\":1}]");
        EXPECT_EQ(seams.game->calls, c.game);
        EXPECT_EQ(seams.screens->gotos, c.gotos);
    }
}

// Of the five messages only the first has both keys and code 10, so one log entry is expected.
TEST_F(CallbackHandlerTest, SdkLogMessagesNeedBothKeys) {
    Send("LogMessage", 10, json{{"eventName", "boot"}, {"message", "ok"}}.dump());
    Send("LogMessage", 10, json{{"eventName", "boot"}}.dump());
    Send("LogMessage", 10, json{{"message", "ok"}}.dump());
    Send("LogMessage", 10, "not json");
    Send("LogMessage", 12, json{{"eventName", "e"}, {"message", "m"}}.dump());
    ASSERT_EQ(seams.reports->logs.size(), 1u);
    EXPECT_EQ(seams.reports->logs[0], (std::pair<std::string, std::string>{"boot", "ok"}));
}

// Two events come from three messages: the readable one with a record, the garbage one with an
// empty value, and none for code 12. Listeners therefore have to check for a value before using
// it.
TEST_F(CallbackHandlerTest, DeviceMonitorDataGoesOnTheMemoryEvent) {
    EventSink sink(QXSimpleEvent::DeviceMemoryReport);
    Send("DeviceMonitor", 10, json{{"max", 2048}, {"used", 1024}}.dump());
    Send("DeviceMonitor", 10, "garbage");
    Send("DeviceMonitor", 12, json{{"max", 1}, {"used", 1}}.dump());
    ASSERT_EQ(sink.values.size(), 2u);
    // The pointer form of any_cast gives null on a wrong type instead of throwing, which the next
    // line turns into a clear failure.
    const auto* info = std::any_cast<QXDeviceMonitorInfo>(&sink.values[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->max, 2048);
    EXPECT_EQ(info->used, 1024);
    EXPECT_FALSE(sink.values[1].has_value()) << "an unreadable report carries no record";
}

// Neither an empty id nor one with the failure code 12 may replace the id already known.
TEST_F(CallbackHandlerTest, AdvertisingIdOnlyWhenGiven) {
    sdk().SetOAID("first");
    Send("GetOAID", 10, "");
    EXPECT_EQ(sdk().OAID(), "first");
    Send("GetOAID", 12, "other");
    EXPECT_EQ(sdk().OAID(), "first");
    Send("GetOAID", 10, "oaid-2");
    EXPECT_EQ(sdk().OAID(), "oaid-2");
}

TEST_F(CallbackHandlerTest, ErrorDialogOpensOnTheNextDispatcherPass) {
    // Codes 1 to 3 open no dialog, so the single one found below belongs to code 12.
    for (int code : {1, 2, 3}) Send("Dialog", code, "progress");
    Send("Dialog", 12, "broken");
    EXPECT_TRUE(seams.dialogs->dialogs.empty()) << "not inside the handler";
    // The result is not checked here, because the ASSERT on the count fails anyway if no dialog
    // came.
    testing::StepUntil([&] { return !seams.dialogs->dialogs.empty(); }, 3);
    ASSERT_EQ(seams.dialogs->dialogs.size(), 1u);
    EXPECT_EQ(seams.dialogs->dialogs[0].message, "broken");
    EXPECT_FALSE(seams.dialogs->dialogs[0].isNoCancel);
    EXPECT_EQ(seams.dialogs->dialogs[0].componentId, 50002001);
}

TEST_F(CallbackHandlerTest, UnhandledTypesChangeNothing) {
    EventSink sink(QXSimpleEvent::DeviceMemoryReport);
    sdk().SetOAID("kept");
    // Type names are case-sensitive: "login" is not "Login". The data would be a valid memory
    // report, so a message taken for DeviceMonitor would show up in the sink.
    for (const auto& type : {"GetValue", "EnterUI", "ChangeScreenState", "Other", "login"})
        for (int code : {10, 12, 100}) Send(type, code, json{{"max", 1}, {"used", 1}}.dump());
    // The condition never holds, so the steps run to their limit and give a deferred dialog time
    // to appear.
    testing::StepUntil([] { return false; }, 3);
    EXPECT_TRUE(seams.dialogs->dialogs.empty());
    EXPECT_TRUE(seams.game->calls.empty());
    EXPECT_TRUE(seams.requests->logins.empty());
    EXPECT_TRUE(seams.reports->charges.empty());
    EXPECT_TRUE(seams.screens->gotos.empty());
    EXPECT_TRUE(sink.values.empty());
    EXPECT_EQ(sdk().OAID(), "kept");
    EXPECT_TRUE(sdk().SdkExtraDict.empty());
}

TEST_F(CallbackHandlerTest, MalformedMessagesAreDroppedWithoutTheirText) {
    // The rows are a text cut short, an array, a missing type, a missing code, and codes that are
    // a word, a fraction and too large. 4294967306 is 2^32 + 10: cut down to 32 bits it would
    // become 10 and pass for a valid CallExit.
    const std::string cases[] = {
        "{\"callbackType\":\"Login\",\"code\":100,\"data\":\"{\\\"password\\\":\\\"tok-SECRET",
        "[\"Login\",100]",
        "{\"code\":10,\"data\":\"tok-SECRET\"}",
        "{\"callbackType\":\"CallExit\",\"data\":\"tok-SECRET\"}",
        "{\"callbackType\":\"CallExit\",\"code\":\"ten\",\"data\":\"tok-SECRET\"}",
        "{\"callbackType\":\"CallExit\",\"code\":10.5,\"data\":\"tok-SECRET\"}",
        "{\"callbackType\":\"CallExit\",\"code\":4294967306,\"data\":\"tok-SECRET\"}",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // Taken before the call, so that each row must add exactly one error line.
        const int errors = log->CountLevel(LogLevel::Error);
        QXGameSdkCallbackHandler::Instance().OnGameSdkCallback(text);
        EXPECT_EQ(log->CountLevel(LogLevel::Error), errors + 1);
    }
    EXPECT_TRUE(seams.game->calls.empty());
    EXPECT_FALSE(log->Contains("SECRET")) << log->All();
    // A code given as decimal text is read as the number.
    QXGameSdkCallbackHandler::Instance().OnGameSdkCallback(
        "{\"callbackType\":\"CallExit\",\"code\":\"10\"}");
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"ProcessBackKey"});
}

// The values of payToken, sign and sessionId must be hidden in messages other than Login, while
// the order number stays readable so that a payment can be followed in the log.
TEST_F(CallbackHandlerTest, LogLineMasksSecretsOutsideLogin) {
    Send("Pay", 10,
         json{{"tradeNo", "QXO1"},
              {"amount", 1},
              {"goodsId", 2},
              {"payToken", "pt-SECRET"},
              {"sign", "sg-SECRET"}}
             .dump());
    Send("Logout", 11, "{\"sessionId\":\"s-SECRET\"}");
    EXPECT_FALSE(log->Contains("SECRET")) << log->All();
    EXPECT_TRUE(log->Contains(std::string(QXGameSdkCallbackHandler::LogPrefix))) << log->All();
    EXPECT_TRUE(log->Contains("QXO1")) << "other values are kept: " << log->All();
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Without a registered stand-in the answers reach the game manager itself.
TEST(CallbackDefaultTargetsTest, TheExitAnswerReachesTheGameManagersExitQuestion) {
    apptest::AppFixture app;
    auto dialogs = callbacktest::Seams::Make<IAppDialogs, callbacktest::RecordingDialogs>();
    QXGameSdkCallbackHandler::Instance().OnGameSdkCallback(Message("ExitSdk", 13, ""));
    ASSERT_TRUE(testing::StepUntil([&] { return !dialogs->dialogs.empty(); }, 5));
    EXPECT_FALSE(dialogs->dialogs[0].isNoCancel);
    EXPECT_EQ(dialogs->dialogs[0].componentId, 50002001);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// With no recorder for the reports, a payment ends as a "monitor" call on the SDK peer with event
// 213. P1 holds the goods id 3, P2 the amount 6 and P3 the order number QXO7.
TEST(CallbackDefaultTargetsTest, PaymentResultsReachTheSdkMonitor) {
    apptest::AppFixture app;
    QXGameSdkCallbackHandler::Instance().OnGameSdkCallback(Message(
        "Pay", 10,
        json{{"tradeNo", "QXO7"}, {"amount", "6"}, {"goodsId", 3}, {"productId", "p3"}}.dump()));
    auto calls = device::SdkPeer::CallsTo("monitor");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("eventId"), "213");
    EXPECT_EQ(calls[0].Field("P1"), "3");
    EXPECT_EQ(calls[0].Field("P2"), "6");
    EXPECT_EQ(calls[0].Field("P3"), "QXO7");
}

}  // namespace
}  // namespace qx
