#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppScreens.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/PayManager.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ScreenFakes.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "framework/QXConfigure.h"
#include "testing/EngineSteps.h"
#include "testing/LoopbackHttp.h"
#include "testing/Waits.h"
#include "utility/HttpClient.h"
#include "utility/QXCiphers.h"
#include "utility/QXDigests.h"

namespace qx {
namespace {

using namespace apptest;
using namespace sdktest;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The publisher's order service on the loopback: keeps what is posted, answers as told.
class OrderService {
  public:
    OrderService() {
        server_.Post("/order", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            bodies_.push_back(req.body);
            targets_.push_back(req.target);
            res.status = status_;
            res.set_content(answer_, "application/json");
        });
        // One request per connection, so that stopping never waits for an idle one.
        server_.set_keep_alive_max_count(1);
        listener_.emplace(server_);
    }
    std::string Url() const { return listener_->Url("/order"); }
    void Answer(int status, std::string body) {
        std::lock_guard lock(m_);
        status_ = status;
        answer_ = std::move(body);
    }
    std::vector<std::string> Bodies() const {
        std::lock_guard lock(m_);
        return bodies_;
    }
    // Path and query of each order, as asked.
    std::vector<std::string> Targets() const {
        std::lock_guard lock(m_);
        return targets_;
    }
    int Port() const { return listener_->Port(); }

  private:
    httplib::Server server_;
    mutable std::mutex m_;
    std::vector<std::string> bodies_;
    std::vector<std::string> targets_;
    int status_ = 200;
    std::string answer_ = "{}";
    std::optional<qx::testing::LoopbackListener<>> listener_;  // last: stops before the rest go
};

void Publisher(const json& publisher, int8_t appPay = 0) {
    auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
    info->set_Pay(appPay);
    if (!publisher.is_null())
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
}

class PayManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        QXServices::Instance().Regist<IAppDialogs>(dialogs);
        QXServices::Instance().Regist<IAppLoadingOverlay>(overlay);
    }
    void TearDown() override { utility::HttpClient::Instance().OnSingletonDispose(); }

    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    AppFixture app;
};

TEST_F(PayManagerTest, ThePayStateTakesTheFirstRecordThatExists) {
    auto dict = InstallDict();
    SDKInfo::Instance().SetPublisher(1015);
    struct Case {
        const char* what;
        json publisher;  // null: no publisher record
        std::optional<int8_t> appPay;
        std::optional<int32_t> dictState;
        int32_t state;
    };
    const Case cases[] = {
        {"no records, no entry", nullptr, std::nullopt, std::nullopt, 1},
        {"no records, the dictionary's entry", nullptr, std::nullopt, 2, 2},
        {"the application record", nullptr, 2, 0, 2},
        {"a publisher record of state 0 opens payment", {{"payState", 0}}, 2, 2, 0},
        {"a publisher record without a state", {{"ISBN", "x"}}, 2, 2, 0},
        {"the publisher record's state", {{"payState", 2}}, 0, 0, 2},
    };
    for (const auto& c : cases) {
        QXGameInfo::SetAppInfo(nullptr);
        dict->numbers.clear();
        if (c.dictState) dict->Number(SDKInfo::PayStateMapId, 1015, *c.dictState);
        if (c.appPay) Publisher(c.publisher, *c.appPay);
        EXPECT_EQ(PayManager::PayState(), c.state) << c.what;
        EXPECT_EQ(PayManager::IsOpenPay(), c.state != 2) << c.what;
    }
}

TEST_F(PayManagerTest, RechargeGoesToTheSdkOnlyWhilePaymentIsOpen) {
    Publisher({{"payState", 2}});
    PayManager::Recharge(600, 1001, 3);
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"message 50001 auto 50002002 60"}));
    EXPECT_TRUE(device::SdkPeer::Calls().empty());

    // Open, without the purchase lock: no lock, straight to the SDK.
    Publisher({{"payState", 1}});
    PayManager::Recharge(600, 1001, 3);
    EXPECT_TRUE(overlay->calls.empty());
    auto calls = device::SdkPeer::CallsTo("payOrder");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("amount"), "600");
    EXPECT_EQ(calls[0].Field("goodsId"), "1001");
    EXPECT_EQ(calls[0].Field("shopId"), "3");

    Publisher({{"payState", 1}, {"enableLockInPurchasing", true}});
    PayManager::Recharge(600, 1001, 3);
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"lock"}));
    EXPECT_EQ(device::SdkPeer::CallsTo("payOrder").size(), 2u);
}

TEST_F(PayManagerTest, TheSignTextIsTheFieldsInKeyOrder) {
    PayManager::Fields fields;
    for (const char* key : {"gameId", "amount", "account", "vipLevel"})
        fields.insert_or_assign(key, key == std::string("amount") ? "600" : "v");
    EXPECT_EQ(PayManager::format(fields), "account=v&amount=600&gameId=v&vipLevel=v");
    EXPECT_EQ(PayManager::format({}), "");
    // Only the backslash pairs are replaced.
    PayManager::Fields odd;
    odd.insert_or_assign("a", "x+y*z\\+\\*");
    EXPECT_EQ(PayManager::format(odd), "a=x+y*z%20%2A");
}

class PayOrderTest : public PayManagerTest {
  protected:
    void SetUp() override {
        PayManagerTest::SetUp();
        auto dict = InstallDict();
        dict->Text(SDKInfo::PayOrderURLMapId, 0, service.Url());
        SDKInfo::Instance().SetPublisher(1015);
        SDKInfo::Instance().SetOpenUserId("open-1");
        SDKInfo::Instance().SetPackageName("local.pkg");
        QXUserInfo::AccountId() = 77;
        QXUserInfo::SetUserName("acc");
        QXUserInfo::GameServerId() = 12;
        QXUserInfo::GameUserId() = 501;
        auto player = InstallPlayer();
        player->numbers = {
            {IAppPlayer::playerLevel, 30}, {IAppPlayer::vipLvl, 4}, {IAppPlayer::gold, 9}};
        player->texts = {{IAppPlayer::payToken, Token}};
    }
    // Frames, as the client runs them, until the log holds `line`.
    bool Until(const std::shared_ptr<LogCapture>& log, const std::string& line) {
        return qx::testing::FramesUntil([&] { return log->Contains(line); });
    }
    static constexpr const char* Token = "tok-5ecret-9";
    // The signed fields of an order of 600 for goods 1001 in shop 3, in key order.
    static constexpr const char* SignText =
        "account=77&accountName=acc&amount=600&gameId=qx-9&gold=9&goodsId=1001&openId=open-1&"
        "payExtra=&payToken=tok-5ecret-9&payVersion=1.0.1&playerLevel=30&publisher=1015&"
        "serverId=12&shopId=3&userId=501&vipLevel=4";
    OrderService service;
};

TEST_F(PayOrderTest, TheOrderIsSignedPostedAndTheAnswerHandedOnWithoutTheTokenInAnyLog) {
    SDKInfo::Instance().SdkExtraDict["amount"] = "601";  // posted, but not signed
    SDKInfo::Instance().SdkExtraDict["channel"] = "c1";
    service.Answer(200, R"({"amount":"602","orderNo":"S-1"})");
    auto log = CaptureLog();
    PayManager::PayOrder(600, 1001, 3);
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"lock"}));  // whatever the publisher says
    ASSERT_TRUE(Until(log, "PayOrder hands")) << log->All();

    const auto bodies = service.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    const json posted = json::parse(bodies[0]);
    EXPECT_EQ(posted.at("paySign"), utility::Digests::Security::MD5::Get(SignText));
    EXPECT_EQ(posted.at("amount"), "601");
    EXPECT_EQ(posted.at("channel"), "c1");
    EXPECT_EQ(posted.at("packageName"), "local.pkg");
    EXPECT_EQ(posted.at("payToken"), Token);

    // The service's own value wins; the order's other fields are added.
    EXPECT_TRUE(log->Contains("amount=602")) << log->All();
    EXPECT_TRUE(log->Contains("orderNo=S-1")) << log->All();
    EXPECT_TRUE(log->Contains("goodsId=1001")) << log->All();
    // The sign text and the fields are logged, the token never.
    EXPECT_TRUE(log->Contains("PayOrder sign [account=77&")) << log->All();
    EXPECT_TRUE(log->Contains("payToken=***")) << log->All();
    EXPECT_FALSE(log->Contains(Token)) << log->All();
    for (auto type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
        for (const auto& line : engine::Debug::Messages(type))
            EXPECT_EQ(line.find(Token), std::string::npos) << line;
}

TEST_F(PayOrderTest, TheOrderAddressIsExpandedOnceWhereverItComesFrom) {
    // The dictionary's plain text, and the publisher's endpoint (which the SDK information
    // expands itself).
    for (bool endpoint : {false, true}) {
        SCOPED_TRACE(endpoint ? "endpoint" : "dictionary text");
        if (endpoint) {
            const json address = {{"ip", "127.0.0.1"}, {"port", service.Port()}};
            const json login = {{"url", "{0}"}, {"address", json::array({address})}};
            const json set = {{"id", 7},
                              {"login", login},
                              {"appInfo", {{"url", "http://{0}/appInfo"}, {"address", {address}}}},
                              {"payOrder", {{"url", "http://{0}/order"}, {"address", {address}}}}};
            auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
            info->set_ExtraInfo(
                utility::Ciphers::DesEncrypt(json{{"URL", set}}.dump(), QXGameInfo::EncryKey()));
            QXGameInfo::SetAppInfo(info);
            ASSERT_TRUE(QXGameInfo::URL());
        }
        const size_t before = service.Targets().size();
        auto log = CaptureLog();
        PayManager::PayOrder(600, 1001, 3);
        ASSERT_TRUE(Until(log, "PayOrder hands")) << log->All();
        const auto targets = service.Targets();
        ASSERT_EQ(targets.size(), before + 1);
        const std::string& target = targets.back();
        EXPECT_EQ(target.rfind("/order?", 0), 0u) << target;
        EXPECT_EQ(target.find('&'), std::string::npos) << "one random pair: " << target;
    }
}

TEST_F(PayOrderTest, AFailedOrAnUnreadableAnswerEndsTheOrder) {
    const std::pair<int, const char*> answers[] = {{500, R"({"error":"x"})"},
                                                   {200, "not json"},
                                                   {200, R"({"amount":602})"},
                                                   {200, R"(["a"])"}};
    for (const auto& [status, body] : answers) {
        service.Answer(status, body);
        auto log = CaptureLog();
        PayManager::PayOrder(600, 1001, 3);
        ASSERT_TRUE(Until(log, status == 200 ? "no JSON object of texts" : "PayOrder failed"))
            << body << "\n"
            << log->All();
        EXPECT_FALSE(log->Contains("PayOrder hands")) << log->All();
        EXPECT_FALSE(log->Contains(Token)) << log->All();
    }
}

}  // namespace
}  // namespace qx
