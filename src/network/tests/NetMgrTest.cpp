/*
 * Drives the process-wide network manager, the two type tables and the network settings through
 * their public calls, with no socket involved. Requests enter through SendRequest or Heartbeat and
 * leave as bytes from encode, while responses enter through enqueueResponse and leave through
 * Dequeue. The table tests turn JSON wrappers into protocol records by looking up a class name
 * under a type number, and check that input which does not fit is refused. Manager, tables and
 * settings are shared state that outlives a single test, so expectations about counts and defaults
 * depend on what ran earlier in the same process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "netrecords/QXRequestWrapData.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "netrecords/ResponseItem.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/TypeTables.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/LoginResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "protocol/ServerResponse.h"
#include "protocol/TurntableResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "thrift/Protocol.h"
#include "utility/QXJsonRecord.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Writes its name plus ">" for a request and "<" for a response into a list shared with the other
// monitors, so one vector shows both who was called and in which order.
class OrderMonitor final : public IMonitor {
  public:
    OrderMonitor(std::string name, std::vector<std::string>& seen)
        : name_(std::move(name)), seen_(seen) {}
    // Returning false lets the request travel on: the test below expects the second monitor to be
    // called after the first has answered false.
    bool OnMonitorRequest(const RequestWrapper&) override {
        seen_.push_back(name_ + ">");
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override {
        seen_.push_back(name_ + "<");
        return false;
    }

  private:
    std::string name_;
    std::vector<std::string>& seen_;
};

// The request gives "b>", "a>" because b registered last; the first response gives "b<", "a<";
// once b is unregistered the second response gives just "a<".
TEST(NetMgrTest, MonitorsSeeTrafficLastRegisteredFirstAndOnlyOnce) {
    std::vector<std::string> seen;
    auto a = std::make_shared<OrderMonitor>("a", seen);
    auto b = std::make_shared<OrderMonitor>("b", seen);
    auto& net = NetMgr::Instance();
    net.Regist(a);
    net.Regist(b);
    // A repeated registration must neither add a second entry nor move the monitor: a is still
    // called once per message, and still after b.
    net.Regist(a);
    // Removing a monitor that was never registered must leave a and b in place. It has to be a
    // separate object, since the removal of b further down does take effect.
    net.Unregist(std::make_shared<OrderMonitor>("absent", seen));
    net.SendRequest(NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(1)));
    // Nothing is dequeued in this test, so the "<" entries show that monitors see a response when
    // it is queued, not when it is taken out.
    net.enqueueResponse(
        NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, 2)));
    net.Unregist(b);
    net.enqueueResponse(
        NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, 3)));
    EXPECT_EQ(seen, (std::vector<std::string>{"b>", "a>", "b<", "a<", "a<"}));
}

TEST(NetMgrTest, QueuesKeepOrderAndResetEmptiesEverything) {
    auto& net = NetMgr::Instance();
    // An empty queue gives null instead of blocking or throwing. The check needs a response queue
    // with nothing left in it from earlier use of the shared instance.
    EXPECT_EQ(net.Dequeue(), nullptr);
    for (int i = 1; i <= 3; ++i)
        net.enqueueResponse(
            NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, i)));
    // Session ids 1, 2, 3 went in, so 1 must come out first. Two responses stay behind on purpose,
    // which gives reset something to clear.
    EXPECT_EQ(net.Dequeue()->As<msg::LoginResponse>()->get_SessionId(), 1);
    net.SetSessionId(55);
    net.SendRequest(NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(1)));
    // An unfinished piece of input, accepted by AddInData, so that the receive side is also in use
    // when reset is called.
    const uint8_t partial[] = {0, 0, 0, 9, 0, 1};
    ASSERT_TRUE(net.AddInData(partial, 0, sizeof partial));
    net.reset();
    EXPECT_EQ(net.SessionId(), 0);
    EXPECT_EQ(net.QueuedRequests(), 0u);
    EXPECT_EQ(net.QueuedResponses(), 0u);
    EXPECT_EQ(net.BufferedInData(), 0u);
    // A fresh frame is encoded after the reset to check the bytes sent, not just the getter: the
    // four bytes from offset 4 must be zero, where the session id 55 set above must leave no
    // trace.
    net.Heartbeat();
    auto frame = net.encode();
    ASSERT_TRUE(frame);
    EXPECT_EQ(std::vector<uint8_t>(frame->begin() + 4, frame->begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(NetMgrTest, TheHeartbeatIsOneCachedWrapper) {
    auto& net = NetMgr::Instance();
    net.Heartbeat();
    net.Heartbeat();
    EXPECT_EQ(net.QueuedRequests(), 2u);
    auto frame = net.encode();
    ASSERT_TRUE(frame);
    // Two heartbeats were queued and a single encode call takes both; byte 8 of the frame is 2,
    // matching that number.
    EXPECT_EQ((*frame)[8], 2);
    // The heartbeat wrapper must stay out of the pool. Wrappers are cleared on their way back, as
    // the end of this test shows, and that would empty the one kept for later heartbeats.
    EXPECT_EQ(NetPoolHelper::PooledRequests(), 0u);
    // Pooled wrappers do go back, cleared.
    auto rw = NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(1));
    net.SendRequest(rw);
    ASSERT_TRUE(net.encode());
    EXPECT_EQ(NetPoolHelper::PooledRequests(), 1u);
    // The test still holds rw, so it can see that encoding dropped the request from it. A caller
    // must therefore not count on a wrapper's content once it has been sent and encoded.
    EXPECT_EQ(rw->request, nullptr);
}

// Gives each test the same starting tables: request types 12 and 13, response type 5, and a fresh
// log capture. Type 13 names a class that does not exist, for the failure path.
class TypeTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
        items->insert_or_assign(
            12, std::make_shared<msg::RequestItem>(12, "com.tolvo.messages.ServerRequest"));
        items->insert_or_assign(
            13, std::make_shared<msg::RequestItem>(13, "com.tolvo.messages.NoSuchRecord"));
        RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
        // This replaces the whole response table instead of adding to it. A test that calls it
        // again with its own entries no longer has type 5 unless it lists it.
        nettest::UseResponseTypes({{5, "com.tolvo.messages.LoginResponse"}});
        log_ = std::make_shared<nettest::LogCapture>();
        XLogger::Regist(log_);
    }
    // Just the log capture is taken out again; the tables stay set until the next SetUp or a test
    // replaces them.
    void TearDown() override { XLogger::Unregist(log_); }
    std::shared_ptr<nettest::LogCapture> log_;
};

TEST_F(TypeTablesTest, ARecordWrittenAsJsonReadsBackTheSame) {
    msg::UpdatePlayerAttributeResponse plain(105);
    // 5 * 2^32 is 21474836480, too large for 32 bits, so a narrowed value would show up in the
    // JSON below.
    plain.set_Attribute_value_long(int64_t{5} << 32);
    EXPECT_EQ(RecordToJson(plain), R"({"Attribute_id":105,"Attribute_value_long":21474836480})")
        << "set fields only, by property name";

    using Attribute = msg::UpdatePlayerAttributeResponse;
    // Covers a negative id, quotes that need escaping, a list and a map with a negative key, which
    // JSON can hold just as a text key.
    auto full = std::make_shared<Attribute>(int16_t{-7});
    full->set_Attribute_str("a \"b\"");
    full->set_Attribute_list(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3, -1}));
    auto map = std::make_shared<OrderedMap<int32_t, int32_t>>();
    map->insert_or_assign(9, 90);
    map->insert_or_assign(-2, 20);
    full->set_Attribute_map(map);
    // Starts with id 0, so the -7 that the comparison expects can come from nowhere but the JSON.
    Attribute back(0);
    utility::FillRecordFromJson(back, RecordToJson(*full));
    EXPECT_EQ(back.ToString(), full->ToString());

    msg::UpdatePLayerAttributeListResponse nested(
        std::make_shared<std::vector<std::shared_ptr<Attribute>>>(1, full));
    // A nested record is written as a JSON object inside the array, in the same form as when it is
    // written alone, and not as an escaped text.
    EXPECT_EQ(RecordToJson(nested), R"({"AttrList":[)" + RecordToJson(*full) + "]}");
}

// nlohmann keeps a number past 63 bits as unsigned; read as a signed 64-bit integer it came back
// negative, so 2^64 - 1 was taken as -1.
TEST_F(TypeTablesTest, IntegersPastTheirFieldAreRefusedNotWrapped) {
    using Attribute = msg::UpdatePlayerAttributeResponse;
    // The first number is 2^63, one past the largest signed 64-bit value; the second is 2^64 - 1.
    for (const std::string number : {"9223372036854775808", "18446744073709551615"}) {
        Attribute back(0);
        // The 7 is a marker: it must still be there after the throw, which shows that a refused
        // number does not touch the field.
        back.set_Attribute_value_long(7);
        EXPECT_THROW(
            utility::FillRecordFromJson(back, R"({"Attribute_value_long":)" + number + "}"),
            ArgumentOutOfRangeException)
            << number;
        EXPECT_EQ(back.get_Attribute_value_long(), 7) << number;
        // Through the wrapper the same number ends in null, not in an exception, so callers of
        // Json2Request have to check the result.
        EXPECT_EQ(RequestProtocolManager::Json2Request(
                      R"({"requestType":12,"request":"{\"SERVER_ID\":)" + number + R"(}"})"),
                  nullptr)
            << number;
    }
    // 2^63 - 1 is still accepted, which pins the limit exactly between this value and the first
    // refused one.
    Attribute widest(0);
    utility::FillRecordFromJson(widest, R"({"Attribute_value_long":9223372036854775807})");
    EXPECT_EQ(widest.get_Attribute_value_long(), INT64_MAX);
}

TEST_F(TypeTablesTest, JsonWrappersBecomeRecordsOfTheNamedClass) {
    // The "request" member is itself JSON held in a text, hence the escaped quotes in these
    // literals: the outer object gives the type, and the inner text fills the record.
    auto empty = RequestProtocolManager::Json2Request(R"({"requestType":12,"request":"{}"})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->requestType, 12);
    EXPECT_FALSE(empty->cache);
    ASSERT_TRUE(std::dynamic_pointer_cast<msg::ServerRequest>(empty->request));

    // The type key is spelled "RequestType" here and "requestType" above, and both must work. The
    // inner "other" matches no member and is skipped without refusing the record.
    auto filled = RequestProtocolManager::Json2Request(
        R"({"RequestType":12,"request":"{\"reqType\":3,\"SERVER_ID\":77,\"nickName\":\"n\",\"other\":1}"})");
    ASSERT_TRUE(filled);
    auto request = std::dynamic_pointer_cast<msg::ServerRequest>(filled->request);
    EXPECT_EQ(request->get_ReqType(), 3);
    EXPECT_EQ(request->get_Server_id(), 77);
    // A member found in the JSON is marked as set, while user_id, which is absent, stays unset.
    // RecordToJson writes set fields only, so this flag matters beyond the value.
    EXPECT_TRUE(request->__isset.server_id);
    EXPECT_EQ(request->get_NickName(), "n");
    EXPECT_FALSE(request->__isset.user_id);

    // Response wrappers use the same two keys as requests, including the name "requestType".
    auto response = ResponseProtocolManager::Json2Response(
        R"({"requestType":5,"request":"{\"sessionId\":9}"})");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->As<msg::LoginResponse>()->get_SessionId(), 9);
}

// The wrappers are read by the same reader as every other JSON record: a value of another kind
// than its member refuses the record; it is not dropped while the rest goes out.
TEST_F(TypeTablesTest, AJsonValueOfAnotherKindRefusesTheWrapper) {
    nettest::UseResponseTypes({{3, "com.tolvo.messages.ServerListResponse"}});
    const std::pair<const char*, const char*> refused[] = {
        {"a text for a number", R"({\"reqType\":3,\"SERVER_ID\":\"77\"})"},
        {"a number for a text", R"({\"nickName\":5})"},
        {"an object for a number", R"({\"user_id\":{}})"},
        {"a fraction for an integer", R"({\"SERVER_ID\":1.5})"},
    };
    for (const auto& [why, record] : refused) {
        EXPECT_EQ(RequestProtocolManager::Json2Request(
                      std::string(R"({"requestType":12,"request":")") + record + "\"}"),
                  nullptr)
            << why;
    }
    // The rule holds for the wrapper's own members too: "12" is not converted to the number 12.
    EXPECT_EQ(RequestProtocolManager::Json2Request(R"({"requestType":"12","request":"{}"})"),
              nullptr)
        << "a text for the type";
    // The number 1 is not taken as true for isHasRole. The wrong value sits in a list element, so
    // this also shows that a refusal deep inside reaches the whole wrapper.
    const char* flagAsNumber =
        R"({"requestType":3,"request":"{\"newServerResponseList\":[{\"server_name\":\"a\",)"
        R"(\"remote_host\":\"h\",\"isHasRole\":1}]}"})";
    EXPECT_EQ(ResponseProtocolManager::Json2Response(flagAsNumber), nullptr);
    // The same members with their own kinds are read.
    auto kept = RequestProtocolManager::Json2Request(
        R"({"requestType":12,"request":"{\"reqType\":3,\"SERVER_ID\":77,\"nickName\":\"n\"}"})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::dynamic_pointer_cast<msg::ServerRequest>(kept->request)->get_Server_id(), 77);
}

TEST_F(TypeTablesTest, JsonContainersAreReadIntoTheirMembers) {
    nettest::UseResponseTypes({{3, "com.tolvo.messages.ServerListResponse"},
                               {92, "com.tolvo.messages.TurntableResponse"}});
    const char* servers =
        R"({"requestType":3,"request":"{\"newServerResponseList\":[)"
        R"({\"server_id\":4,\"server_name\":\"east\",\"state\":1,)"
        R"(\"remote_host\":\"h\",\"remote_port\":80,\"isHasRole\":true}],\"respType\":2}"})";
    auto rw = ResponseProtocolManager::Json2Response(servers);
    ASSERT_TRUE(rw);
    auto list = rw->As<msg::ServerListResponse>();
    ASSERT_TRUE(list && list->get_NewServerResponseList());
    ASSERT_EQ(list->get_NewServerResponseList()->size(), 1u);
    EXPECT_EQ(*(*list->get_NewServerResponseList())[0]->get_Server_name(), "east");
    EXPECT_EQ(list->get_RespType(), 2);

    // JSON object keys are texts, so "7" and "3" must be converted to the map's integer keys;
    // looking up 7 then finds 70.
    auto wheel = ResponseProtocolManager::Json2Response(
        R"({"requestType":92,"request":"{\"respType\":1,\"awardList\":{\"7\":70,\"3\":30}}"})");
    ASSERT_TRUE(wheel);
    auto awards = wheel->As<msg::TurntableResponse>()->get_AwardList();
    ASSERT_TRUE(awards);
    ASSERT_EQ(awards->size(), 2u);
    EXPECT_EQ(awards->find(7)->second, 70);

    // An element without a required text cannot be carried: the wrapper is refused. Required
    // numbers left out keep their defaults, and every element is read.
    EXPECT_EQ(
        ResponseProtocolManager::Json2Response(
            R"({"requestType":3,"request":"{\"newServerResponseList\":[{\"server_id\":4}]}"})"),
        nullptr);
    auto defaults = ResponseProtocolManager::Json2Response(
        R"({"requestType":3,"request":"{\"newServerResponseList\":[{\"server_name\":\"a\",)"
        R"(\"remote_host\":\"h\"},{\"server_name\":\"b\",\"remote_host\":\"h\"}]}"})");
    ASSERT_TRUE(defaults);
    auto two = defaults->As<msg::ServerListResponse>()->get_NewServerResponseList();
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    // The first server_id was left out as well; reading the second element shows that the missing
    // number did not end the list early.
    EXPECT_EQ((*two)[1]->get_Server_id(), 0);
    EXPECT_EQ(*(*two)[1]->get_Server_name(), "b");
}

TEST_F(TypeTablesTest, UnknownTypesAndBadTextGiveNull) {
    EXPECT_EQ(RequestProtocolManager::Json2Request(R"({"requestType":99,"request":"{}"})"),
              nullptr);
    // Type 99 is in no table entry and gives null quietly. This check has to come before the calls
    // below, which do write to the log.
    EXPECT_FALSE(log_->Contains("Error"));
    // A table entry whose class does not exist is a logged failure.
    EXPECT_EQ(RequestProtocolManager::Json2Request(R"({"requestType":13,"request":"{}"})"),
              nullptr);
    EXPECT_TRUE(log_->Contains("com.tolvo.messages.NoSuchRecord"));
    EXPECT_EQ(RequestProtocolManager::Json2Request("not json"), nullptr);
    EXPECT_EQ(RequestProtocolManager::Instance().InstanceProtocol(13), nullptr);
    // Type 6 is not in the response table. Unlike the unknown request type above, asking this
    // table directly leaves a log line naming the id.
    EXPECT_EQ(ResponseProtocolManager::Instance().InstanceProtocol(6), nullptr);
    EXPECT_TRUE(log_->Contains("Response Protocol Error Id [6]"));
}

TEST_F(TypeTablesTest, TheTransportRecordsAreFoundWithAndWithoutTheirNamespace) {
    // Types 2 and 3 name the same record in short and full form, and both must give an
    // ErrorResponse; type 7 is the counterexample, a protocol record given without its namespace.
    nettest::UseResponseTypes({{2, "ErrorResponse"},
                               {3, "com.vantrel.framework.messages.ErrorResponse"},
                               {4, "HeartBeatResponse"},
                               {7, "LoginResponse"}});
    auto& table = ResponseProtocolManager::Instance();
    for (int16_t type : {2, 3}) {
        auto record = table.InstanceProtocol(type);
        ASSERT_TRUE(record) << type;
        EXPECT_EQ(record->ToString(), "ErrorResponse()") << type;
    }
    ASSERT_TRUE(table.InstanceProtocol(4));
    // Only the transport's own records go without a namespace.
    EXPECT_EQ(table.InstanceProtocol(7), nullptr);
}

TEST_F(TypeTablesTest, TablesLoadThroughTheTableSourceAndCheckRequiredFields) {
    // A ResponseItem without its class name.
    msg::ResponseItemList list;
    auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
    items->insert_or_assign(
        5, std::make_shared<msg::ResponseItem>(5, "com.tolvo.messages.LoginResponse"));
    list.set_Items(items);
    const std::string good = thrift::Serialize(list);
    // Field 1 (the map) holding one entry whose struct has only field 1.
    const std::string bad(
        "\x0d\x00\x01\x06\x0c\x00\x00\x00\x01\x00\x05\x06\x00\x01\x00\x05\x00\x00", 18);
    // The loader answers a single table name and returns nothing for others, so Load has to ask
    // for exactly "ResponseItemList" to get the serialized table.
    NetTables::SetLoader([&](const std::string& name) -> std::optional<std::string> {
        if (name != "ResponseItemList") return std::nullopt;
        return good;
    });
    ResponseProtocolManager::Instance().Load();
    EXPECT_TRUE(ResponseProtocolManager::Instance().InstanceProtocol(5));
    // The bad table is built with an explicit length of 18 because it contains zero bytes, at
    // which a plain C string would end.
    NetTables::SetLoader([&](const std::string&) -> std::optional<std::string> { return bad; });
    ResponseProtocolManager::Instance().Load();
    // A table that fails to load leaves no data at all: the good one loaded just before is not
    // kept as a fallback.
    EXPECT_EQ(ResponseProtocolManager::Instance().Data(), nullptr);
    EXPECT_TRUE(log_->Contains("required field ClsName not set"));
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Keys 3 and 10 change their settings, and the unknown key 99 is passed over without disturbing
// them. The settings are static, so the new values remain after the test.
TEST(NetSettingTest, DictionaryOverridesReplaceOnlyTheKeysPresent) {
    OrderedMap<int32_t, int32_t> values;
    values.insert_or_assign(3, 7000);  // send time-out
    values.insert_or_assign(10, 4);    // receive retries
    values.insert_or_assign(99, 1);    // not a tunable
    NetSetting::ApplyOverrides(values);
    EXPECT_EQ(NetSetting::timeout_send.load(), 7000);
    EXPECT_EQ(NetSetting::retry_max_receive.load(), 4);
    // No key for these two was in the map, so they must still hold 5000 and 4. That needs them to
    // be unchanged by earlier code in the process.
    EXPECT_EQ(NetSetting::timeout_receive.load(), 5000);
    EXPECT_EQ(NetSetting::retry_max_connect.load(), 4);
}

}  // namespace
}  // namespace qx
