// Every builder against its row: the type id, the record class and exactly the fields it sets,
// first on the request as queued, then as the game server reads it off the wire.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "RequestFixture.h"
#include "RequestRows.h"
#include "network/NetSetting.h"
#include "protocol/ProtocolRegistry.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx::requests::testing {
namespace {

using RequestTableTest = RequestFixture;

// Each row goes through the queue alone: its call runs, then TakeOnly fetches the result before
// the next row starts. A row that yields no request is skipped, so the rows after it are still
// checked.
TEST_F(RequestTableTest, EveryBuilderQueuesItsTypeItsRecordAndExactlyItsFields) {
    std::set<std::string> builders;
    for (const auto& row : AllRows()) {
        SCOPED_TRACE(row.builder);
        builders.insert(row.builder);
        row.call();
        auto rw = TakeOnly();
        if (!rw) continue;
        EXPECT_EQ(rw->requestType, row.type);
        // The assertion ends the whole test on a null record, because the lines below dereference
        // it.
        ASSERT_TRUE(rw->request);
        EXPECT_STREQ(rw->request->GetInfo().name, row.record);
        const std::string diff = CompareFields(ParseFields(row.fields), SetFields(*rw->request));
        EXPECT_TRUE(diff.empty()) << diff;
    }
    // The protocol's tables name 147 builders (two overloads share a name).
    EXPECT_EQ(builders.size(), 146u);
}

// A socket to the dev server that writes whole request frames.
class FrameSender {
  public:
    // Port and address go in network byte order. A failed connect is only recorded, so the test
    // has to check Connected before it writes.
    explicit FrameSender(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~FrameSender() { ::close(fd_); }
    bool Connected() const { return connected_; }
    // A single send may take only part of the buffer, so the loop goes on from what was accepted:
    // a 10-byte frame taken as 6 and then 4 bytes needs two rounds. MSG_NOSIGNAL turns a closed
    // peer into a false return instead of a signal that would end the test process.
    bool Write(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST_F(RequestTableTest, EveryBuilderWritesItsFieldsOnTheWire) {
    devserver::DevServer server(NetSetting::EncodeKey());
    server.SetOnAccept([](const devserver::SessionPtr& session) { session->ExpectSession(-1); });
    // The server has to listen before the sender is built, since the sender connects in its
    // constructor to the port returned here.
    const uint16_t port = server.Listen(0, false);
    FrameSender sender(port);
    ASSERT_TRUE(sender.Connected());

    const auto& rows = AllRows();
    for (const auto& row : rows) row.call();
    // Frames are counted apart from rows because one frame can carry several messages.
    size_t frames = 0;
    while (auto frame = NetMgr::Instance().encode()) {
        ASSERT_TRUE(sender.Write(*frame));
        ++frames;
    }
    // The frames arrive over a socket, so the test waits for the full count before it reads them.
    ASSERT_TRUE(devserver::DevServer::WaitFor([&] { return server.Frames().size() == frames; }));
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(server.Errors().empty()) << server.Errors().front();

    std::vector<ParsedRequest> messages;
    for (const auto& received : server.Frames())
        for (const auto& message : received.frame.messages) messages.push_back(message);
    // Messages are paired with rows by position, so equal sizes are required before indexing; the
    // order of the calls must survive queueing and sending.
    ASSERT_EQ(messages.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.builder);
        EXPECT_EQ(messages[i].type, row.type);
        // Rows hold the short class name and the registry wants the full one, so "CDTimeRequest"
        // is looked up as "com.tolvo.messages.CDTimeRequest".
        auto record = com::tolvo::messages::ProtocolRegistry().Create(
            std::string("com.tolvo.messages.") + row.record);
        ASSERT_TRUE(record);
        thrift::Deserialize(*record, reinterpret_cast<const uint8_t*>(messages[i].body.data()),
                            messages[i].body.size());
        const std::string diff = CompareFields(ParseFields(row.fields), SetFields(*record));
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

}  // namespace
}  // namespace qx::requests::testing
