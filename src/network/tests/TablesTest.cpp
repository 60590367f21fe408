#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "netrecords/ConnectMonitorProtocolItem.h"
#include "netrecords/QXPropertyMatchItem.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "network/ConnectMonitorManager.h"
#include "network/NetMgr.h"
#include "network/QXFPS.h"
#include "network/URLMgr.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/ServerRequest.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// ----- connection monitor -----

class RecordingOverlay final : public IOverlayLock {
  public:
    std::vector<std::string> calls;
    void Lock(const msg::ConnectMonitorItem& item) override {
        calls.push_back("lock " + std::to_string(item.get_Id()));
    }
    void UnLock(const msg::ConnectMonitorItem& item) override {
        calls.push_back("unlock " + std::to_string(item.get_Id()));
    }
};

std::shared_ptr<msg::ConnectMonitorProtocolItem> Pattern(int16_t type,
                                                         const char* property = nullptr,
                                                         int width = 0, int value = 0) {
    auto p = std::make_shared<msg::ConnectMonitorProtocolItem>(type);
    if (property) {
        msg::QXPropertyMatchItem c;
        c.set_PropertyName(std::string(property));
        if (width == 8) c.set_PropertyValI8(static_cast<int8_t>(value));
        if (width == 16) c.set_PropertyValI16(static_cast<int16_t>(value));
        if (width == 32) c.set_PropertyValI32(value);
        p->set_Properties(std::make_shared<std::vector<std::shared_ptr<msg::QXPropertyMatchItem>>>(
            std::vector<std::shared_ptr<msg::QXPropertyMatchItem>>{
                std::make_shared<msg::QXPropertyMatchItem>(c)}));
    }
    return p;
}

std::shared_ptr<msg::ConnectMonitorItem> Item(
    int32_t id, std::shared_ptr<msg::ConnectMonitorProtocolItem> request,
    std::vector<std::shared_ptr<msg::ConnectMonitorProtocolItem>> responses) {
    return std::make_shared<msg::ConnectMonitorItem>(
        id, std::move(request),
        std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorProtocolItem>>>(
            std::move(responses)),
        0);
}

class ConnectMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
        items->insert_or_assign(
            5, std::make_shared<msg::RequestItem>(5, "com.tolvo.messages.LoginRequest"));
        items->insert_or_assign(
            4, std::make_shared<msg::RequestItem>(4, "com.tolvo.messages.ServerRequest"));
        RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
        nettest::UseResponseTypes({{5, "com.tolvo.messages.LoginResponse"}});
        overlay = std::make_shared<RecordingOverlay>();
        ConnectMonitorManager::SetOverlay(overlay);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorItem>>>();
        // 1: login with ReqType 2 (8-bit), ended by a login answer with session id 9.
        list->push_back(Item(1, Pattern(5, "ReqType", 8, 2), {Pattern(5, "SessionId", 32, 9)}));
        // 2: any other login, ended by any login answer.
        list->push_back(Item(2, Pattern(5), {Pattern(5)}));
        // 3: a server request whose condition has the wrong width: it counts on its type alone.
        list->push_back(Item(3, Pattern(4, "ReqType", 32, 77), {Pattern(5)}));
        ConnectMonitorManager::Instance().LoadFrom(
            std::make_shared<msg::ConnectMonitorItemList>(list));
    }
    static void Request(int16_t type, TBasePtr record) {
        NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(type, std::move(record)));
    }
    static void Response(int32_t session) {
        NetMgr::Instance().enqueueResponse(
            NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, session)));
    }
    std::shared_ptr<RecordingOverlay> overlay;
};

TEST_F(ConnectMonitorTest, RequestsStartTheFirstMatchingItemOnce) {
    auto& m = ConnectMonitorManager::Instance();
    Request(5, std::make_shared<msg::LoginRequest>(2));
    Request(5, std::make_shared<msg::LoginRequest>(2));  // item 1 is active: item 2 is next in line
    Request(5, std::make_shared<msg::LoginRequest>(5));  // both active: nothing more
    Request(4, std::make_shared<msg::ServerRequest>(1));
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"lock 1", "lock 2", "lock 3"}));
    m.Timeout();
    overlay->calls.clear();
    Request(5, std::make_shared<msg::LoginRequest>(5));
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"lock 2"}));
}

TEST_F(ConnectMonitorTest, ResponsesEndOneMonitorWhenTheirConditionsHold) {
    auto& m = ConnectMonitorManager::Instance();
    Request(5, std::make_shared<msg::LoginRequest>(2));
    overlay->calls.clear();
    Response(8);  // the type matches, the condition does not
    EXPECT_TRUE(m.IsActive(1));
    Response(9);
    EXPECT_FALSE(m.IsActive(1));
    Response(9);
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"unlock 1"}));
}

TEST_F(ConnectMonitorTest, AResponseEndsTheEarliestStartedMonitorItMatches) {
    // Items 3 and 2 both end on any login answer; 3 starts first.
    Request(4, std::make_shared<msg::ServerRequest>(1));
    Request(5, std::make_shared<msg::LoginRequest>(5));
    overlay->calls.clear();
    Response(0);
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"unlock 3"}));
    Response(0);
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"unlock 3", "unlock 2"}));
}

TEST_F(ConnectMonitorTest, AnUnknownPropertyIsAConfigurationError) {
    std::vector<msg::QXPropertyMatchItem> conditions(1);
    conditions[0].set_PropertyName(std::string("NoSuchProperty"));
    conditions[0].set_PropertyValI32(1);
    msg::LoginRequest record(1);
    EXPECT_ANY_THROW(IsEqualData(conditions, record));
}

// ----- URL table -----

class FakeContext final : public IURLContext {
  public:
    bool verifying = false;
    std::shared_ptr<msg::QXURLItem> publisher, publisherVerifying;
    std::optional<int32_t> publisherId;
    int32_t dictionaryId = 0;
    bool IsVerifingSoftware() const override { return verifying; }
    std::shared_ptr<msg::QXURLItem> PublisherURL() const override { return publisher; }
    std::shared_ptr<msg::QXURLItem> PublisherVerifingURL() const override {
        return publisherVerifying;
    }
    std::optional<int32_t> PublisherURLID(bool) const override { return publisherId; }
    int32_t DictionaryURLID(bool) const override { return dictionaryId; }
};

std::shared_ptr<msg::QXURLItem> Set(int32_t id) {
    return std::make_shared<msg::QXURLItem>(id, std::make_shared<msg::QXURL>("http://app/{0}"),
                                            std::make_shared<msg::QXURL>("{0}"));
}

// Serves a URL table with the sets 3 and 200, 3 being the default.
void ServeURLTable() {
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXURLItem>>>();
    for (int id : {3, 200}) items->insert_or_assign(id, Set(id));
    auto table = std::make_shared<msg::QXURLItemList>(items);
    table->set_DefaultId(3);
    NetTables::SetLoader(
        [bytes = thrift::Serialize(*table)](const std::string& name) -> std::optional<std::string> {
            if (name == "QXURLItemList") return bytes;
            return std::nullopt;
        });
}

TEST(URLMgrTest, TheSetInUseFollowsPublisherDictionaryAndDefault) {
    ServeURLTable();
    auto context = std::make_shared<FakeContext>();
    URLMgr::SetContext(context);
    struct Case {
        const char* name;
        std::optional<int32_t> publisherId;
        int32_t dictionaryId;
        int32_t id;
        int32_t current;
    };
    for (const Case& c :
         {Case{"publisher id", 200, 3, 200, 200}, Case{"publisher id 0", 0, 0, 3, 3},
          Case{"dictionary", std::nullopt, 7, 7, 200}}) {
        context->publisherId = c.publisherId;
        context->dictionaryId = c.dictionaryId;
        auto& mgr = URLMgr::Instance();
        mgr.Load();
        EXPECT_EQ(mgr.ID(), c.id) << c.name;
        ASSERT_TRUE(mgr.Current()) << c.name;
        EXPECT_EQ(mgr.Current()->get_Id(), c.current) << c.name;
    }
    // The publisher's own sets win; its verifying set only while verifying.
    context->publisher = Set(50);
    context->publisherVerifying = Set(51);
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 50);
    context->verifying = true;
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 51);
}

TEST(URLMgrTest, TheFirstLookUpLoadsTheTableBeforeReadingTheId) {
    ServeURLTable();
    auto& mgr = URLMgr::Instance();
    ASSERT_FALSE(mgr.IsLoaded());
    auto current = mgr.Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->get_Id(), 3);
}

// ----- frame-rate sampler -----

TEST(QXFPSTest, AMinuteOfFramesGivesTheRoundedCappedRate) {
    EXPECT_FLOAT_EQ(QXFPS::FPS(), 30.0f);
    EXPECT_FALSE(QXFPS::IsLowFPS());
    auto fps = QXFPS::Instance();
    ASSERT_TRUE(fps);
    EXPECT_TRUE(QXFPS::IsLowFPS());  // still -1 before the first window closes
    struct Case {
        double perSecond;
        int32_t expected;
        bool low;
    };
    for (const Case& c : {Case{35, 35, false}, Case{20, 20, true}, Case{1000, 240, false}}) {
        const float frameMs = static_cast<float>(1000.0 / c.perSecond);
        for (int i = 0; i < 100000 && fps->AverageRate() != c.expected; ++i) fps->Sample(frameMs);
        EXPECT_EQ(QXFPS::FPS(), static_cast<float>(c.expected));
        EXPECT_EQ(QXFPS::IsLowFPS(), c.low);
    }
    // A half-way rate goes to the even neighbour: 3750 frames of 16 ms are 62.5 per second.
    for (int i = 0; i < 3750; ++i) fps->Sample(16.0f);
    EXPECT_EQ(fps->AverageRate(), 62);
}

}  // namespace
}  // namespace qx
