/*
 * Tests the connection monitor, the URL table and the frame-rate sampler, the first two against
 * serialized tables on disk. Both table fixtures install a file-backed loader as they are
 * constructed; a test then writes a table and reaches the manager through its singleton. Since the
 * managers outlive a change of the file, a test that rewrites a table follows it with a reset, a
 * load or a look-up that loads. Monitor tests send requests and responses through NetMgr and judge
 * the result mainly by the order of lock and unlock calls that reach a recording overlay.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/QXSingletonHelper.h"
#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "netrecords/ConnectMonitorProtocolItem.h"
#include "netrecords/QXAddress.h"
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
#include "network/tests/TableFiles.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/PlayerFightRerunRequest.h"
#include "protocol/ServerRequest.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// ----- connection monitor -----

class RecordingOverlay final : public IOverlayLock {
  public:
    // Locks and unlocks share one list, so comparing it checks their order and number together.
    std::vector<std::string> calls;
    void Lock(const msg::ConnectMonitorItem& item) override {
        calls.push_back("lock " + std::to_string(item.get_Id()));
    }
    void UnLock(const msg::ConnectMonitorItem& item) override {
        calls.push_back("unlock " + std::to_string(item.get_Id()));
    }
};

// Builds one side of a monitor item. Without a property there is no condition list, and the
// pattern rests on the message type alone. With one, the width selects which value field is set:
// Pattern(5, "ReqType", 8, 2) sets only the 8-bit value, to 2. Conditions are compared by width,
// so this choice matters as much as the value.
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

std::shared_ptr<msg::ConnectMonitorItemList> MonitorTable(
    std::vector<std::shared_ptr<msg::ConnectMonitorItem>> items) {
    return std::make_shared<msg::ConnectMonitorItemList>(
        std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorItem>>>(std::move(items)));
}

class ConnectMonitorTest : public ::testing::Test {
  protected:
    // The order matters: Create reads the monitor table at once, so the file has to be written
    // before it. The type tables and the overlay are in place by then too.
    void SetUp() override {
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
        items->insert_or_assign(
            5, std::make_shared<msg::RequestItem>(5, "com.tolvo.messages.LoginRequest"));
        items->insert_or_assign(
            4, std::make_shared<msg::RequestItem>(4, "com.tolvo.messages.ServerRequest"));
        items->insert_or_assign(23, std::make_shared<msg::RequestItem>(
                                        23, "com.tolvo.messages.PlayerFightRerunRequest"));
        RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
        nettest::UseResponseTypes({{5, "com.tolvo.messages.LoginResponse"}});
        overlay_ = std::make_shared<RecordingOverlay>();
        ConnectMonitorManager::SetOverlay(overlay_);
        // The order of the items is part of the setup. A login with ReqType 2 fits items 1 and 2,
        // and the earlier one that is not yet active is taken.
        tables_->Write(kTable,
                       *MonitorTable({
                           // 1: login with ReqType 2 (8-bit), ended by a login answer with session
                           // id 9.
                           Item(1, Pattern(5, "ReqType", 8, 2), {Pattern(5, "SessionId", 32, 9)}),
                           // 2: any other login, ended by any login answer.
                           Item(2, Pattern(5), {Pattern(5)}),
                           // 3: a server request whose condition has the wrong width: it counts on
                           // its type alone.
                           Item(3, Pattern(4, "ReqType", 32, 77), {Pattern(5)}),
                       }));
        ConnectMonitorManager::Create();
    }
    // Goes through NetMgr instead of calling the monitor, so the tests also cover the link between
    // the two.
    static void Request(int16_t type, TBasePtr record) {
        NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(type, std::move(record)));
    }
    static void Response(int32_t session) {
        NetMgr::Instance().enqueueResponse(
            NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, session)));
    }
    // Serves both as the file name without its extension and as the name expected in the load log.
    static constexpr const char* kTable = "ConnectMonitorItemList";
    // A member initializer, so the loader is registered before SetUp runs and Create looks for its
    // table.
    std::shared_ptr<nettest::TableFiles> tables_ = nettest::InstallTableFiles();
    std::shared_ptr<RecordingOverlay> overlay_;
};

TEST_F(ConnectMonitorTest, RequestsStartTheFirstMatchingItemOnce) {
    auto& m = ConnectMonitorManager::Instance();
    Request(5, std::make_shared<msg::LoginRequest>(2));
    Request(5, std::make_shared<msg::LoginRequest>(2));  // item 1 is active: item 2 is next in line
    Request(5, std::make_shared<msg::LoginRequest>(5));  // both active: nothing more
    Request(4, std::make_shared<msg::ServerRequest>(1));
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"lock 1", "lock 2", "lock 3"}));
    // Ends the monitors still active. Item 2 can therefore start again below; without this the
    // last login would find it busy and lock nothing. ReqType 5 keeps item 1 out, as that one asks
    // for 2.
    m.Timeout();
    overlay_->calls.clear();
    Request(5, std::make_shared<msg::LoginRequest>(5));
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"lock 2"}));
}

TEST_F(ConnectMonitorTest, ResponsesEndOneMonitorWhenTheirConditionsHold) {
    auto& m = ConnectMonitorManager::Instance();
    Request(5, std::make_shared<msg::LoginRequest>(2));
    overlay_->calls.clear();
    Response(8);  // the type matches, the condition does not
    EXPECT_TRUE(m.IsActive(1));
    Response(9);
    EXPECT_FALSE(m.IsActive(1));
    // Item 1 has already ended and item 2 never started, because the single login was taken by
    // item 1. This answer finds nothing to end, so one unlock is recorded in all.
    Response(9);
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"unlock 1"}));
}

TEST_F(ConnectMonitorTest, AResponseEndsTheEarliestStartedMonitorItMatches) {
    // Items 3 and 2 both end on any login answer; 3 starts first.
    Request(4, std::make_shared<msg::ServerRequest>(1));
    // Item 2 stands before item 3 in the table but starts after it, so the unlock order below
    // tells start order from table order. Item 1 stays out, since ReqType is 5.
    Request(5, std::make_shared<msg::LoginRequest>(5));
    overlay_->calls.clear();
    Response(0);
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"unlock 3"}));
    Response(0);
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"unlock 3", "unlock 2"}));
}

TEST_F(ConnectMonitorTest, ARepeatedRequestLocksOnceAndItsAnswersEndItOnce) {
    tables_->Write(kTable, *MonitorTable({Item(4, Pattern(4), {Pattern(5)})}));
    // Makes the manager read the rewritten file; until then it would still hold items 1 to 3 from
    // SetUp.
    ConnectMonitorManager::Instance().OnSingletonReset();
    overlay_->calls.clear();
    // The second request finds item 4 active and adds no lock, and the second answer finds nothing
    // left to end. The third request shows that an ended item can start again, which gives two
    // pairs of calls from three requests and three answers.
    Request(4, std::make_shared<msg::ServerRequest>(1));
    Request(4, std::make_shared<msg::ServerRequest>(1));
    Response(0);
    Response(0);
    Request(4, std::make_shared<msg::ServerRequest>(1));
    Response(0);
    EXPECT_EQ(overlay_->calls,
              (std::vector<std::string>{"lock 4", "unlock 4", "lock 4", "unlock 4"}));
}

// A condition whose value has another width than the property is ignored, and the request then
// locks on its type alone. The fight id sent is 9 while the conditions ask for 1, so those locks
// can only come from ignoring the condition. Likewise a rerun type of 3 fails against an 8-bit 2
// but passes against a 32-bit 2.
TEST_F(ConnectMonitorTest, OnlyValuesOfTheirOwnWidthCount) {
    // The rerun request: a 64-bit fight id and an optional 8-bit rerun type.
    struct Case {
        const char* name;
        const char* property;
        int width;
        int value;
        std::optional<int8_t> rerunType;
        bool locks;
    };
    const Case cases[] = {
        {"64-bit, 32-bit value", "Fight_id", 32, 1, std::nullopt, true},
        {"64-bit, 16-bit value", "Fight_id", 16, 1, std::nullopt, true},
        {"64-bit, 8-bit value", "Fight_id", 8, 1, std::nullopt, true},
        {"8-bit, equal", "Rerun_type", 8, 2, int8_t{2}, true},
        {"8-bit, different", "Rerun_type", 8, 2, int8_t{3}, false},
        {"8-bit, 32-bit value", "Rerun_type", 32, 2, int8_t{3}, true},
        {"8-bit, unset reads 0", "Rerun_type", 8, 2, std::nullopt, false},
        {"8-bit, unset equals 0", "Rerun_type", 8, 0, std::nullopt, true},
    };
    for (const auto& c : cases) {
        tables_->Write(
            kTable,
            *MonitorTable({Item(9, Pattern(23, c.property, c.width, c.value), {Pattern(5)})}));
        // Besides reading this case's table, the reset drops item 9 if the case before left it
        // active. Otherwise IsActive would report the old lock, and a new request would add no
        // call.
        ConnectMonitorManager::Instance().OnSingletonReset();
        overlay_->calls.clear();
        auto request = std::make_shared<msg::PlayerFightRerunRequest>(int64_t{9});
        // Left unset when the case has no value. The property then reads as 0, which meets a
        // condition of 0 and fails one of 2.
        if (c.rerunType) request->set_Rerun_type(*c.rerunType);
        Request(23, request);
        EXPECT_EQ(ConnectMonitorManager::Instance().IsActive(9), c.locks) << c.name;
        EXPECT_EQ(overlay_->calls.size(), c.locks ? 1u : 0u) << c.name;
    }
}

TEST_F(ConnectMonitorTest, AResetReadsTheTableAgainAndForgetsActiveMonitors) {
    auto& m = ConnectMonitorManager::Instance();
    EXPECT_EQ(tables_->loads, (std::vector<std::string>{kTable}));  // loaded when created
    Request(5, std::make_shared<msg::LoginRequest>(5));
    ASSERT_TRUE(m.IsActive(2));
    tables_->Write(kTable, *MonitorTable({Item(7, Pattern(5), {Pattern(5)})}));
    // The reference m stays valid across the reset: the same manager object drops its active
    // monitors and its old items and reads the file again.
    QXSingletonHelper::SingletonReset();
    EXPECT_FALSE(m.IsActive(2));
    EXPECT_EQ(m.GetItem(2), nullptr);
    overlay_->calls.clear();
    Request(5, std::make_shared<msg::LoginRequest>(5));
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"lock 7"}));
}

// Reading and replacing the table at the same time must neither crash nor leave it half filled.
// The test makes no claim about which of the requests lock an item, as that depends on how the
// threads interleave.
TEST_F(ConnectMonitorTest, RequestsWatchedOnASenderThreadWhileTheTableReloads) {
    auto& m = ConnectMonitorManager::Instance();
    const auto login = NetPoolHelper::CreateRequest(5, std::make_shared<msg::LoginRequest>(5));
    std::atomic<bool> done{false};
    // The sender thread watches its requests while the main thread reads the table again.
    std::thread sender([&] {
        for (int i = 0; i < 3000; ++i) m.OnMonitorRequest(*login);
        done = true;
    });
    int reloads = 0;
    // Runs until the sender has finished and at least 50 reloads are done, so a quick sender
    // cannot cut the reloads short. Each pass ends with Load, so the table is filled when the loop
    // stops.
    while (!done || reloads < 50) {
        m.Unload();
        m.Load();
        ++reloads;
    }
    // Has to come before the end of the test: destroying a thread that is still joinable
    // terminates the process, and the thread uses locals by reference.
    sender.join();
    EXPECT_NE(m.GetItem(2), nullptr) << "the table is whole after the last reload";
}

TEST_F(ConnectMonitorTest, AMissingTableIsAnErrorAndIsTriedAgain) {
    auto& m = ConnectMonitorManager::Instance();
    tables_->Remove(kTable);
    // The failed load is reported to whoever asked for the reset, yet the manager stays usable.
    // The request that follows passes without an exception and locks nothing.
    EXPECT_ANY_THROW(QXSingletonHelper::SingletonReset());
    Request(5, std::make_shared<msg::LoginRequest>(5));  // not watching without a table
    EXPECT_TRUE(overlay_->calls.empty());
    tables_->Write(kTable, *MonitorTable({Item(7, Pattern(5), {Pattern(5)})}));
    EXPECT_TRUE(m.GetItem(7));  // the look-up loads again, and the traffic is watched again
    Request(5, std::make_shared<msg::LoginRequest>(5));
    EXPECT_EQ(overlay_->calls, (std::vector<std::string>{"lock 7"}));
}

// A name the record does not have raises an exception instead of counting as a mismatch. This
// differs from a value of the wrong width, which is passed over silently.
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
    // An empty optional means that the publisher names no set, which is a different case from an
    // id of 0.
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
    auto login = std::make_shared<msg::QXURL>("{0}");
    auto address = std::make_shared<msg::QXAddress>("10.0.0." + std::to_string(id % 250));
    login->set_Address(std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(
        std::vector<std::shared_ptr<msg::QXAddress>>{address}));
    return std::make_shared<msg::QXURLItem>(id, std::make_shared<msg::QXURL>("http://app/{0}"),
                                            login);
}

msg::QXURLItemList URLTable(std::vector<int32_t> ids, int32_t defaultId) {
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXURLItem>>>();
    for (int id : ids) items->insert_or_assign(id, Set(id));
    msg::QXURLItemList table(items);
    table.set_DefaultId(defaultId);
    return table;
}

class URLMgrTest : public ::testing::Test {
  protected:
    // The capture is registered before the test body first touches the manager, so it also sees
    // what is logged while the manager is created.
    void SetUp() override { XLogger::Regist(log_); }
    void TearDown() override { XLogger::Unregist(log_); }
    static constexpr const char* kTable = "QXURLItemList";
    std::shared_ptr<nettest::TableFiles> tables_ = nettest::InstallTableFiles();
    std::shared_ptr<nettest::LogCapture> log_ = std::make_shared<nettest::LogCapture>();
};

// A publisher id of 200 wins over the dictionary's 3. When both sources give 0, the table's
// default 3 is used. A dictionary id of 7 has no set in the table: ID still reports 7, while the
// set in use is 200 and not the default 3. That is why each case expects an id and a current set
// separately.
TEST_F(URLMgrTest, TheSetInUseFollowsPublisherDictionaryAndDefault) {
    tables_->Write(kTable, URLTable({3, 200}, 3));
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
        // Loads after the context has changed, so that each case picks its id from the values just
        // set.
        mgr.Load();
        EXPECT_EQ(mgr.ID(), c.id) << c.name;
        ASSERT_TRUE(mgr.Current()) << c.name;
        EXPECT_EQ(mgr.Current()->get_Id(), c.current) << c.name;
    }
    // The publisher's own sets win; its verifying set only while verifying.
    context->publisher = Set(50);
    // No load follows these changes, so Current has to ask the context at each call. Sets 50 and
    // 51 are not in the table either, which shows that they come straight from the publisher.
    context->publisherVerifying = Set(51);
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 50);
    context->verifying = true;
    EXPECT_EQ(URLMgr::Instance().Current()->get_Id(), 51);
}

TEST_F(URLMgrTest, CreatedLoadedAndReadAgainOnEveryReset) {
    tables_->Write(kTable, URLTable({3, 200}, 3));
    auto& mgr = URLMgr::Instance();
    EXPECT_TRUE(mgr.IsLoaded());
    EXPECT_EQ(mgr.ID(), 3);
    EXPECT_TRUE(log_->Contains("URL ID =[3] / [3]"));
    // An update brings a new table; the return to login reads it.
    tables_->Write(kTable, URLTable({5}, 5));
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(mgr.ID(), 5);
    ASSERT_TRUE(mgr.Current());
    EXPECT_EQ(mgr.Current()->get_Id(), 5);
    // One load at creation and one at the reset. The reads of ID and Current in between did not go
    // back to the file.
    EXPECT_EQ(tables_->loads, (std::vector<std::string>{kTable, kTable}));
}

TEST_F(URLMgrTest, AMissingTableIsAnErrorUntilItArrives) {
    // The first access creates the manager and loads, so the missing file already shows here. The
    // failure is not remembered as final: the next access fails again while the file is absent,
    // and succeeds once it has been written.
    EXPECT_ANY_THROW(URLMgr::Instance());
    EXPECT_ANY_THROW(URLMgr::Instance().Current());
    tables_->Write(kTable, URLTable({3}, 3));
    auto current = URLMgr::Instance().Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->get_Id(), 3);
    EXPECT_EQ(URLMgr::Instance().ID(), 3);
}

// A table with one endpoint set, written field by field so that any required part can be left
// out.
enum class Leave { Nothing, Login, AppInfo, Url, Ip };

// Writes the table straight to the protocol, so a part left out is really absent from the bytes.
// The map holds one entry under key 3, whose set also has id 3, and the default points to it. The
// binary encoding identifies fields by type and number, not by the names passed here, so the
// numbers have to agree with those the records read.
std::string HandWrittenURLTable(Leave leave) {
    using thrift::TType;
    auto out = thrift::BinaryProtocol::Writer();
    // Writes one endpoint under the given field number. Both endpoints go through it, so leaving
    // out the url or the ip removes it from AppInfo and Login alike.
    const auto url = [&](int16_t id) {
        out->writeFieldBegin("", TType::T_STRUCT, id);
        out->writeStructBegin("QXURL");
        if (leave != Leave::Url) {
            out->writeFieldBegin("url", TType::T_STRING, 1);
            out->writeString(std::string("{0}"));
            out->writeFieldEnd();
        }
        out->writeFieldBegin("address", TType::T_LIST, 2);
        // The element count is written ahead of the elements, so an address without its ip must
        // still be written as a struct; dropping it whole would make the reader take the following
        // bytes for it.
        out->writeListBegin(TType::T_STRUCT, 1);
        out->writeStructBegin("QXAddress");
        if (leave != Leave::Ip) {
            out->writeFieldBegin("ip", TType::T_STRING, 1);
            out->writeString(std::string("10.0.0.1"));
            out->writeFieldEnd();
        }
        out->writeFieldBegin("port", TType::T_I32, 2);
        out->writeI32(9000);
        out->writeFieldEnd();
        // Each struct ends with a stop marker, which is how the reader knows that no further field
        // follows.
        out->writeFieldStop();
        out->writeStructEnd();
        out->writeListEnd();
        out->writeFieldEnd();
        out->writeFieldStop();
        out->writeStructEnd();
        out->writeFieldEnd();
    };
    out->writeStructBegin("QXURLItemList");
    out->writeFieldBegin("items", TType::T_MAP, 1);
    out->writeMapBegin(TType::T_I32, TType::T_STRUCT, 1);
    out->writeI32(3);
    out->writeStructBegin("QXURLItem");
    out->writeFieldBegin("id", TType::T_I32, 1);
    out->writeI32(3);
    out->writeFieldEnd();
    // Field 2 is AppInfo and field 3 is Login. Leaving one out keeps the other, so the error names
    // exactly the missing one.
    if (leave != Leave::AppInfo) url(2);
    if (leave != Leave::Login) url(3);
    out->writeFieldStop();
    out->writeStructEnd();
    out->writeMapEnd();
    out->writeFieldEnd();
    out->writeFieldBegin("defaultId", TType::T_I32, 2);
    out->writeI32(3);
    out->writeFieldEnd();
    out->writeFieldStop();
    out->writeStructEnd();
    return out->Written();
}

TEST_F(URLMgrTest, EndpointsWithoutTheirRequiredPartsFailTheLoad) {
    struct Case {
        Leave leave;
        const char* error;
    };
    for (const Case& c : {Case{Leave::Login, "required field Login not set"},
                          Case{Leave::AppInfo, "required field AppInfo not set"},
                          Case{Leave::Url, "required field Url not set"},
                          Case{Leave::Ip, "required field Ip not set"}}) {
        tables_->WriteBytes(kTable, HandWrittenURLTable(c.leave));
        try {
            // In the first case the exception may already come from Instance, which loads on
            // creation; later cases reach Load on the existing manager. Both lie inside the try
            // block. An exception of another type is not caught here and fails the test.
            URLMgr::Instance().Load();
            ADD_FAILURE() << c.error << ": loaded";
        } catch (const thrift::TProtocolException& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // Instance has to return normally here although the file is still incomplete: after the
        // first failed attempt the manager exists, merely without data. Nothing of the partly read
        // table may be kept.
        EXPECT_FALSE(URLMgr::Instance().IsLoaded()) << c.error;
        EXPECT_EQ(URLMgr::Instance()._Data, nullptr) << c.error;
    }
    tables_->WriteBytes(kTable, HandWrittenURLTable(Leave::Nothing));
    // There is no explicit Load after the complete table is written, so this look-up has to load
    // it by itself.
    auto login = URLMgr::Instance().LoginURL();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->get_Address()->at(0)->get_Port(), 9000);
}

TEST_F(URLMgrTest, AnOverrideOfTheLoginAddressesComesFirst) {
    tables_->Write(kTable, URLTable({3}, 3));
    auto& mgr = URLMgr::Instance();
    ASSERT_TRUE(mgr.LoginURL());
    EXPECT_EQ(mgr.LoginURL()->get_Address()->at(0)->get_Ip(), "10.0.0.3");
    auto typed = Set(9)->get_Login();
    URLMgr::SetLoginOverride(typed);
    QXSingletonHelper::SingletonReset();  // survives the return to login
    EXPECT_EQ(mgr.LoginURL(), typed);
    EXPECT_EQ(mgr.Current()->get_Login()->get_Address()->at(0)->get_Ip(), "10.0.0.3");
    // Clears the override, after which LoginURL gives the table's object again. As an override
    // survives a reset, leaving it set could carry it into later tests.
    URLMgr::SetLoginOverride(nullptr);
    EXPECT_EQ(mgr.LoginURL(), mgr.Current()->get_Login());
}

// ----- frame-rate sampler -----

TEST(QXFPSTest, AMinuteOfFramesGivesTheRoundedCappedRate) {
    // Read before the sampler is created, when the static functions answer with 30 and not low.
    // Once Instance has been called they follow the sampler's own rate, so these two checks must
    // stay first.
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
    // The rates lie on both sides of the low limit, 20 being low and 35 not, and the last one is
    // cut from 1000 to 240.
    for (const Case& c : {Case{35, 35, false}, Case{20, 20, true}, Case{1000, 240, false}}) {
        const float frameMs = static_cast<float>(1000.0 / c.perSecond);
        // Stops with the frame that brings the expected rate, so the next case starts on a new
        // window. The bound turns a rate that never comes into a failed check instead of an
        // endless loop; at 1 ms a frame, a minute takes 60000 frames and fits within it.
        for (int i = 0; i < 100000 && fps->AverageRate() != c.expected; ++i) fps->Sample(frameMs);
        EXPECT_EQ(QXFPS::FPS(), static_cast<float>(c.expected));
        EXPECT_EQ(QXFPS::IsLowFPS(), c.low);
    }
    // A half-way rate goes to the even neighbour: 3750 frames of 16 ms are 62.5 per second.
    for (int i = 0; i < 3750; ++i) fps->Sample(16.0f);
    // The frames add up to exactly 60000 ms, one full window. Rounding halves away from zero would
    // give 63 here.
    EXPECT_EQ(fps->AverageRate(), 62);
}

}  // namespace
}  // namespace qx
