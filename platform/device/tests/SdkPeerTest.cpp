#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Inbox.h"
#include "base/StaticReset.h"
#include "device/JavaMessenger.h"
#include "device/SdkPeer.h"
#include "device/SdkRoot.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "testing/TempDir.h"

namespace {

using device::PaidOrder;
using device::SdkMessage;
using device::SdkPeer;
using device::SdkRoot;
using devicetest::Frames;
using devicetest::Inbox;

const std::string kInit = R"({"deviceId":"dev-1"})";

std::vector<std::pair<std::string, int>> TypesAndCodes(const Inbox& inbox) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& i : inbox.items) out.emplace_back(i.type(), i.code());
    return out;
}

TEST(SdkPeer, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    auto inbox = Inbox::Make();
    Frames(2);
    SdkRoot::init(kInit);
    EXPECT_TRUE(inbox->items.empty());
    Frames(1);
    ASSERT_EQ(inbox->Types(), (std::vector<std::string>{"InitSDK", "GetOAID"}));
    EXPECT_EQ(inbox->items[0].frame, 3);
    EXPECT_EQ(inbox->items[0].code(), 100);

    // A call made while an answer is being handled is answered on a later frame again.
    inbox->onItem = [](const Inbox::Item& item) {
        if (item.type() == "EnterUI") SdkRoot::login(R"({"loginType":"3"})");
    };
    SdkRoot::enterUI(R"({"uiType":"2001"})");
    Frames(1);
    EXPECT_EQ(inbox->items.back().type(), "EnterUI");
    Frames(1);
    EXPECT_EQ(inbox->items.back().type(), "Login");
    EXPECT_EQ(inbox->items.back().frame, inbox->items[inbox->items.size() - 2].frame + 1);
}

TEST(SdkPeer, DelaysCountFramesFromTheCall) {
    auto inbox = Inbox::Make();
    SdkPeer::Delay("init", 3);
    SdkRoot::init(kInit);
    Frames(3);
    EXPECT_TRUE(inbox->items.empty());
    Frames(1);
    EXPECT_EQ(inbox->items.size(), 2u);
    EXPECT_EQ(inbox->items[0].frame, 4);

    auto d = SdkPeer::Defaults();
    d.answerDelayFrames = 2;
    SdkPeer::SetDefaults(d);
    SdkRoot::logout();
    Frames(1);
    EXPECT_EQ(inbox->items.size(), 2u);
    Frames(1);
    EXPECT_EQ(inbox->items.back().type(), "Logout");
}

struct Row {
    const char* name;
    bool initFirst;
    std::function<void()> call;
    std::vector<std::pair<std::string, int>> answers;
};

TEST(SdkPeer, DefaultAnswersAreThoseOfAPhone) {
    const std::vector<Row> rows = {
        {"login", true, [] { SdkRoot::login(R"({"loginType":"3"})"); }, {{"Login", 100}}},
        {"login without type", true, [] { SdkRoot::login("{}"); }, {{"Login", 12}}},
        {"login before init",
         false,
         [] { SdkRoot::login(R"({"loginType":"3"})"); },
         {{"Login", 12}}},
        {"external logout",
         true,
         [] { SdkRoot::login(R"({"loginType":"997"})"); },
         {{"Logout", 10}}},
        {"quick login", true, [] { SdkRoot::login(R"({"loginType":"998"})"); }, {{"Login", 100}}},
        {"quick login after the account was deleted",
         true,
         [] {
             SdkRoot::login(R"({"loginType":"999"})");
             SdkRoot::login(R"({"loginType":"998"})");
         },
         {{"Logout", 10}, {"Login", 16}}},
        {"logout", true, [] { SdkRoot::logout(); }, {{"Logout", 10}}},
        {"order",
         true,
         [] { SdkRoot::payOrder(R"({"amount":"600","goodsId":"7","shopId":"2"})"); },
         {{"PayOrder", 10}, {"Pay", 10}}},
        {"order without goods",
         true,
         [] { SdkRoot::payOrder(R"({"amount":"600"})"); },
         {{"PayOrder", 12}}},
        {"enter ui", true, [] { SdkRoot::enterUI(R"({"uiType":"2001"})"); }, {{"EnterUI", 10}}},
        {"exit without the SDK's screen", true, [] { SdkRoot::exitSdk(); }, {{"ExitSdk", 13}}},
        {"init that is not an object", false, [] { SdkRoot::init("deviceId"); }, {{"InitSDK", 12}}},
        {"monitor", true, [] { SdkRoot::monitor(R"({"eventId":"100"})"); }, {}},
        {"pay query with nothing open", true, [] { SdkRoot::payQuery("{}"); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        qx::ResetAllStatics();
        auto inbox = Inbox::Make();
        if (row.initFirst) {
            SdkRoot::init(kInit);
            Frames(1);
            inbox->items.clear();
        }
        row.call();
        Frames(4);
        EXPECT_EQ(TypesAndCodes(*inbox), row.answers);
    }
}

TEST(SdkPeer, StartupDataAndLoginDataComeFromTheDefaults) {
    auto d = device::SdkDefaults::FromJson(
        R"({"Publisher":2005,"UseSdkLogin":false,"openId":"77","token":"tk-1","Oaid":""})");
    EXPECT_EQ(d.clientType, 11) << "missing keys keep their values";
    d.loginExtraKeys["channel"] = "c9";
    SdkPeer::SetDefaults(d);
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    SdkRoot::login(R"({"loginType":"3"})");
    Frames(1);
    ASSERT_EQ(inbox->Types(), (std::vector<std::string>{"InitSDK", "Login"}))
        << "no advertising id, no GetOAID";
    auto start = nlohmann::json::parse(inbox->items[0].data());
    EXPECT_EQ(start["Publisher"], 2005);
    EXPECT_EQ(start["UseSdkLogin"], false);
    EXPECT_EQ(start["ClientType"], 11);
    const auto& login = inbox->items[1];
    EXPECT_EQ(login.dataField("userName"), "77");
    EXPECT_EQ(login.dataField("password"), "tk-1");
    EXPECT_EQ(login.dataField("extraData"), "{}");
    EXPECT_EQ(login.dataField("channel"), "c9");

    // The login values, asked for afterwards, are the same.
    EXPECT_EQ(SdkRoot::getExtraValue(101), "77");
    EXPECT_EQ(SdkRoot::getExtraValue(102), "tk-1");
    EXPECT_EQ(SdkRoot::getExtraValue(1002), "2005");
    SdkPeer::SetExtraValue(1002, "15");
    EXPECT_EQ(SdkRoot::getExtraValue(1002), "15");
    SdkRoot::logout();
    EXPECT_EQ(SdkRoot::getExtraValue(102), "") << "the token goes with the logout";

    EXPECT_THROW(device::SdkDefaults::FromJson(R"({"Publisher":"2005"})"), qx::FormatException);
    EXPECT_THROW(device::SdkDefaults::FromJson("[1]"), qx::FormatException);
}

TEST(SdkPeer, EveryLoginGetsAFreshTokenUnlessOneIsSet) {
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    SdkRoot::login(R"({"loginType":"3"})");
    SdkRoot::login(R"({"loginType":"9"})");
    Frames(1);
    auto first = inbox->items[2].dataField("password");
    auto second = inbox->items[3].dataField("password");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
}

TEST(SdkPeer, ScriptsQueueSetRefuseAndClear) {
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    Frames(1);
    inbox->items.clear();

    SdkPeer::Queue("login", {SdkMessage::Callback("Login", 15)});
    SdkPeer::Answer("logout", {SdkMessage::Callback("Logout", 15, "", 2)});
    const std::string login = R"({"loginType":"3"})";
    SdkRoot::login(login);  // the queued reply
    SdkRoot::login(login);  // back to the default
    SdkRoot::logout();
    Frames(1);
    EXPECT_EQ(TypesAndCodes(*inbox),
              (std::vector<std::pair<std::string, int>>{{"Login", 15}, {"Login", 100}}));
    Frames(2);
    EXPECT_EQ(inbox->items.back().code(), 15) << "the set reply, two frames later";
    SdkRoot::logout();
    Frames(3);
    EXPECT_EQ(inbox->items.back().code(), 15) << "a set reply stays";

    inbox->items.clear();
    SdkPeer::Refuse("login", "no network");
    SdkPeer::Refuse("payOrder");
    SdkRoot::login(login);
    SdkRoot::payOrder(R"({"amount":"6","goodsId":"1","shopId":"1"})");
    Frames(3);
    ASSERT_EQ(TypesAndCodes(*inbox),
              (std::vector<std::pair<std::string, int>>{{"Login", 12}, {"PayOrder", 12}}));
    EXPECT_EQ(inbox->items[0].data(), "no network");

    inbox->items.clear();
    SdkPeer::ClearScript();
    SdkRoot::login(login);
    Frames(1);
    EXPECT_EQ(TypesAndCodes(*inbox), (std::vector<std::pair<std::string, int>>{{"Login", 100}}));
}

TEST(SdkPeer, CallsAreRecordedAsMade) {
    SdkRoot::init(kInit);
    Frames(1);
    SdkRoot::enterUI(R"({"uiType":"2002","shareTitle":"t","shareText":"","shareImagePath":"",)"
                     R"("shareImageUrl":"","shareUrl":"u"})");
    SdkRoot::ShowToast("saved");
    SdkRoot::getExtraValue(103);
    auto calls = SdkPeer::Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "init");
    EXPECT_EQ(calls[0].frame, 0);
    EXPECT_EQ(calls[1].frame, 1);
    EXPECT_EQ(calls[1].Field("uiType"), "2002");
    EXPECT_EQ(calls[1].Keys(),
              (std::vector<std::string>{"uiType", "shareTitle", "shareText", "shareImagePath",
                                        "shareImageUrl", "shareUrl"}));
    EXPECT_EQ(calls[1].Field("missing"), std::nullopt);
    EXPECT_EQ(std::get<int32_t>(calls[3].args.at(0)), 103);
    EXPECT_EQ(SdkPeer::Toasts(), (std::vector<std::string>{"saved"}));
    EXPECT_EQ(SdkPeer::CallsTo("ShowToast").size(), 1u);
}

TEST(SdkPeer, SecretsNeverReachTheConsole) {
    auto d = SdkPeer::Defaults();
    d.token = "tok-SECRET-42";
    SdkPeer::SetDefaults(d);
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    SdkRoot::login(R"({"loginType":"3"})");
    SdkRoot::payOrder(R"({"amount":"6","goodsId":"1","shopId":"1","payToken":"pt-SECRET",)"
                      R"("paySign":"sig-SECRET","password":"pw-SECRET"})");
    Frames(3);
    ASSERT_EQ(inbox->Types()[2], "Login");
    ASSERT_EQ(inbox->items[2].dataField("password"), "tok-SECRET-42");
    bool sawLogin = false;
    for (const auto& e : engine::Debug::Entries()) {
        EXPECT_EQ(e.message.find("SECRET"), std::string::npos) << e.message;
        sawLogin = sawLogin || e.message.find("loginType") != std::string::npos;
    }
    EXPECT_TRUE(sawLogin) << "the calls themselves are logged";
    // The record keeps the argument as it was made, for the tests.
    EXPECT_EQ(SdkPeer::CallsTo("payOrder").at(0).Field("payToken"), "pt-SECRET");
}

TEST(SdkPeer, TheServerIsToldOfPaidOrdersOnlyWithoutThePayToken) {
    std::vector<PaidOrder> told;
    SdkPeer::SetPaidListener([&told](const PaidOrder& o) { told.push_back(o); });
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    const std::string order =
        R"({"amount":"30","goodsId":"7002","shopId":"0","roleName":"Ca\"p{t}","payToken":"pt-SECRET"})";
    struct Case {
        int32_t result;
        size_t told;
    };
    // Paid, cancelled, failed: only the paid one is told, when it ends.
    for (const auto& c : {Case{10, 1}, Case{11, 1}, Case{12, 1}}) {
        SdkPeer::SetPayResult(c.result, "no");
        SdkRoot::payOrder(order);
        Frames(2);
        EXPECT_EQ(told.size(), c.told) << c.result;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].amount, 30);
    EXPECT_EQ(told[0].goodsId, 7002);
    EXPECT_EQ(told[0].shopId, 0);
    EXPECT_EQ(told[0].roleName, "Ca\"p{t}");
    EXPECT_FALSE(told[0].tradeNo.empty());
    // Left open: told once the query finds it paid, and only then.
    SdkPeer::SetPayResult(0);
    SdkRoot::payOrder(R"({"amount":"6","goodsId":"7001","shopId":"5","roleName":"R"})");
    Frames(2);
    EXPECT_EQ(told.size(), 1u);
    SdkRoot::payQuery("{}");
    SdkRoot::payQuery("{}");
    Frames(2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].shopId, 5);
    EXPECT_NE(told[1].tradeNo, told[0].tradeNo);
    SdkPeer::SetPaidListener(nullptr);
}

TEST(SdkPeer, CallsByNameCheckTheMethodAndTheClass) {
    auto inbox = Inbox::Make();
    SdkRoot::CallStatic("init", {kInit});
    EXPECT_EQ(SdkRoot::CallStaticString("GetPlatformOsVersion"), "33");
    EXPECT_THROW(SdkRoot::CallStatic("noSuchMethod"), device::JavaException);
    EXPECT_THROW(SdkRoot::CallStatic("getExtraValue", {std::string("101")}), device::JavaException)
        << "an int parameter given a String";
    EXPECT_THROW(SdkRoot::CallStatic("getExtraValue", {101}), device::JavaException)
        << "a String result asked as void";
    EXPECT_THROW(SdkRoot::CallStatic("login"), device::JavaException) << "missing argument";
    EXPECT_EQ(SdkPeer::Calls().size(), 2u) << "refused calls never reach the Java side";

    SdkPeer::SetAvailable(false);
    EXPECT_FALSE(SdkRoot::IsAvailable());
    EXPECT_THROW(SdkRoot::login(R"({"loginType":"3"})"), device::JavaException);
    EXPECT_THROW(SdkRoot::getExtraValue(101), device::JavaException);
    EXPECT_EQ(SdkPeer::Calls().size(), 2u);
}

TEST(SdkPeer, PackageFilesAreReadInsideThePackageOnly) {
    qx::testing::TempDir dir("qx-package");
    namespace fs = std::filesystem;
    fs::create_directories(dir / "pkg/abs");
    std::ofstream(dir / "pkg/abs/abVer.txt") << "1.2.3";
    std::ofstream(dir / "pkg/abs/blob.bytes", std::ios::binary) << std::string("a\0b", 3);
    std::ofstream(dir / "outside.txt") << "secret";
    fs::create_symlink(dir / "outside.txt", dir / "pkg/abs/link.txt");
    auto d = SdkPeer::Defaults();
    d.packageDir = (dir / "pkg").string();
    SdkPeer::SetDefaults(d);

    const std::string pkg = (dir / "pkg").string();
    struct Case {
        std::string path;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {"abs/abVer.txt", "1.2.3"},
        {pkg + "/abs/abVer.txt", "1.2.3"},
        {pkg + "/abs/../abs/abVer.txt", "1.2.3"},
        {"abs/missing.txt", std::nullopt},
        {"../outside.txt", std::nullopt},
        {(dir / "outside.txt").string(), std::nullopt},
        {"abs/link.txt", std::nullopt},
        {"abs", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SdkRoot::getAssetString(c.path), c.text) << c.path;
    auto bytes = SdkRoot::getAssetBytes("abs/blob.bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_FALSE(SdkRoot::getAssetBytes("abs/link.txt"));

    // Without a folder of its own the package is the streaming folder.
    d.packageDir.clear();
    SdkPeer::SetDefaults(d);
    engine::Application::SetStreamingAssetsPath(pkg);
    EXPECT_EQ(SdkRoot::getAssetString("abs/abVer.txt"), "1.2.3");
}

TEST(SdkPeer, PaymentsEndAsScriptedAndOpenOnesComeBackOnQuery) {
    auto inbox = Inbox::Make();
    SdkRoot::init(kInit);
    Frames(1);
    inbox->items.clear();
    const std::string order = R"({"amount":"600","goodsId":"7","shopId":"2"})";
    SdkRoot::payOrder(order);
    Frames(1);
    ASSERT_EQ(inbox->Types(), (std::vector<std::string>{"PayOrder"}));
    Frames(1);
    ASSERT_EQ(inbox->Types(), (std::vector<std::string>{"PayOrder", "Pay"}));
    const auto& placed = inbox->items[0];
    const auto& paid = inbox->items[1];
    EXPECT_EQ(placed.dataField("amount"), "600");
    EXPECT_EQ(placed.dataField("currencyTyp"), "CNY");
    EXPECT_EQ(paid.dataField("tradeNo"), placed.dataField("tradeNo"));
    EXPECT_EQ(paid.dataField("goodsId"), "7");
    EXPECT_EQ(paid.dataField("productId"), "7");

    inbox->items.clear();
    SdkPeer::SetPayResult(11, "user cancelled");
    SdkRoot::payOrder(order);
    Frames(2);
    ASSERT_EQ(TypesAndCodes(*inbox),
              (std::vector<std::pair<std::string, int>>{{"PayOrder", 10}, {"Pay", 11}}));
    EXPECT_EQ(inbox->items[1].dataField("extraData"), "user cancelled");

    inbox->items.clear();
    SdkPeer::SetPayResult(0);
    SdkRoot::payOrder(order);
    Frames(3);
    ASSERT_EQ(inbox->Types(), (std::vector<std::string>{"PayOrder"}));
    auto openTrade = inbox->items[0].dataField("tradeNo");
    SdkRoot::payQuery("{}");
    Frames(1);
    ASSERT_EQ(TypesAndCodes(*inbox),
              (std::vector<std::pair<std::string, int>>{{"PayOrder", 10}, {"Pay", 10}}));
    EXPECT_EQ(inbox->items[1].dataField("tradeNo"), openTrade);
    SdkRoot::payQuery("{}");
    Frames(2);
    EXPECT_EQ(inbox->items.size(), 2u) << "a finished payment is not reported again";
}

TEST(SdkPeer, MessagesWithoutTheirObjectAreLost) {
    SdkRoot::init(kInit);
    Frames(1);
    auto deliveries = device::JavaMessenger::Deliveries();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_FALSE(deliveries[0].received);
    EXPECT_EQ(deliveries[0].object, "SDKCallback");
    auto inbox = Inbox::Make();
    Frames(2);
    EXPECT_TRUE(inbox->items.empty()) << "lost messages are not kept for later";
    SdkPeer::Send(SdkMessage::MemoryReport(12345, 678));
    Frames(1);
    ASSERT_EQ(inbox->items.size(), 1u);
    EXPECT_EQ(inbox->items[0].method, "OnDevMemMonitor");
    EXPECT_EQ(inbox->items[0].text, "12345,678");
    EXPECT_TRUE(device::JavaMessenger::Deliveries().back().received);
}

TEST(SdkPeer, ExitFollowsTheSdkScreenSettingAndTheRunMayQuit) {
    auto d = SdkPeer::Defaults();
    d.useSdkExitUI = true;
    SdkPeer::SetDefaults(d);
    auto inbox = Inbox::Make();
    SdkRoot::exitSdk();
    Frames(1);
    EXPECT_EQ(TypesAndCodes(*inbox), (std::vector<std::pair<std::string, int>>{{"ExitSdk", 10}}));

    SdkRoot::exitGame();
    EXPECT_TRUE(SdkPeer::ExitGameRequested());
    EXPECT_FALSE(engine::Application::isQuitting()) << "tests only read the request";
    d.quitOnExitGame = true;
    SdkPeer::SetDefaults(d);
    SdkRoot::exitGame();
    EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
