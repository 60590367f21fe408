// A recorded fight fetched from a loopback HTTP server: a whole body reaches the response queue as
// a replay; a cut-short body, a whole stream shorter than its announced length, one that
// inflates past the cap and one too large to be a recorded fight at all are refused, the last
// without being read to its end; nothing lands on disk.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/QXPath.h"
#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/RpgFightResponse.h"
#include "testing/LoopbackHttp.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "utility/HttpClient.h"

namespace qx {
namespace {

using namespace scenetest;

std::string Gzip(const std::string& bytes, int level = Z_DEFAULT_COMPRESSION) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, bytes.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string RandomBytes(size_t n) {
    std::mt19937_64 gen(17);
    std::string out(n, '\0');
    for (size_t i = 0; i + 8 <= n; i += 8) {
        const uint64_t v = gen();
        std::memcpy(&out[i], &v, 8);
    }
    return out;
}

// Every path under `root`, relative, for comparing a folder before and after.
std::set<std::string> Tree(const std::filesystem::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), root, ec).string());
    return out;
}

// Serves one body per path, chunked (no length) or with its length, counting what the client took.
// A body may announce more than it holds: the connection then closes after the body.
class FightLogServer {
  public:
    struct Served {
        std::string body;
        bool chunked = false;
        size_t announced = 0;  // the length sent, when above the body's own
    };
    std::map<std::string, Served> bodies;
    // Served for a path without a body of its own; none: 404.
    std::optional<Served> anyPath;
    std::atomic<size_t> sent{0};
    std::atomic<bool> ended{false};
    std::vector<std::string> asked;  // the server thread's; read once the exchange is over

    FightLogServer() {
        // One request per connection, so that stopping the server waits for no idle connection.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            asked.push_back(req.path);
            auto it = bodies.find(req.path);
            if (it == bodies.end() && !anyPath) {
                res.status = 404;
                ended = true;
                return;
            }
            const Served& served = it != bodies.end() ? it->second : *anyPath;
            auto body = std::make_shared<std::string>(served.body);
            const bool cutShort = served.announced > served.body.size();
            auto provide = [this, body, cutShort](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    ended = true;
                    if (cutShort) return false;
                    sink.done();
                    return true;
                }
                const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
                if (!sink.write(body->data() + offset, n)) {
                    ended = true;
                    return false;
                }
                sent += n;
                // A body of known length is not asked for again once all of it went out.
                if (offset + n >= body->size() && !cutShort) ended = true;
                return true;
            };
            if (served.chunked)
                res.set_chunked_content_provider("application/octet-stream",
                                                 [provide](size_t offset, httplib::DataSink& sink) {
                                                     return provide(offset, sink);
                                                 });
            else
                res.set_content_provider(std::max(body->size(), served.announced),
                                         "application/octet-stream",
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
        });
    }
    std::string Url(const std::string& path) const { return listener_->Url(path); }
    void Start() { listener_ = std::make_unique<testing::LoopbackListener<>>(server_); }

  private:
    httplib::Server server_;
    std::unique_ptr<testing::LoopbackListener<>> listener_;
};

class FightLogDownloadTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        nettest::UseResponseTypes(
            {{SceneMgr::FightRecordResponse, "com.tolvo.messages.RpgFightResponse"}});
        // No connection lock is configured: the download's lock request finds nothing to show.
        tables->Write(
            "ConnectMonitorItemList",
            msg::ConnectMonitorItemList(
                std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorItem>>>()));
        std::filesystem::create_directories(root.path() / "download");
        QXPath::DownloadRootPath() = (root.path() / "download").string();
        server.Start();
    }
    void TearDown() override {
        utility::HttpClient::Instance().OnSingletonDispose();
        SceneFixture::TearDown();
    }
    // Frames, with the HTTP client pumped, until the exchange is over on both sides.
    static bool Settle(FightLogServer& s) {
        return testing::WaitUntil([&] {
            utility::HttpClient::Instance().Pump();
            engine::Loop::Step(kFrame);
            return s.ended && !utility::HttpClient::Instance().HasPending();
        });
    }
    static std::string FightBody() {
        msg::RpgFightResponse fight;
        fight.set_RespType(0);
        fight.set_AttackerName("north");
        return NetMgr::serialize(fight);
    }

    testing::TempDir root{"qx-fightlog"};
    FightLogServer server;
};

TEST_F(FightLogDownloadTest, OnlyAWholeBodyWithinTheCapIsQueuedAsAReplay) {
    const std::string whole = Gzip(FightBody());
    struct Case {
        const char* what;
        std::string body;
        bool queued;
        size_t announced = 0;
    };
    const Case cases[] = {
        {"a whole body", whole, true},
        {"a body cut short", whole.substr(0, whole.size() - 9), false},
        {"a whole stream shorter than its announced length", whole, false, whole.size() + 64},
        {"a body that inflates past the cap",
         Gzip(FightBody() + std::string(SceneMgr::MaxFightRecordBytes, '\0')), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/log" + std::to_string(n++);
        server.bodies[path] = {c.body, false, c.announced};
        server.ended = false;
        Stack().LoadFightLog(server.Url(path));
        ASSERT_TRUE(Settle(server));
        auto rw = NetMgr::Instance().Dequeue();
        ASSERT_EQ(static_cast<bool>(rw), c.queued);
        if (!rw) {
            EXPECT_TRUE(log->Contains("recorded fight refused"));
            continue;
        }
        auto fight = std::dynamic_pointer_cast<msg::RpgFightResponse>(rw->response);
        ASSERT_TRUE(fight);
        EXPECT_EQ(fight->get_RespType(), SceneMgr::FightRecordRespType);
        EXPECT_EQ(fight->get_AttackerName(), "north");
    }
}

// A body larger than any recorded fight could be is dropped while it downloads, with or without
// a length announced, instead of being read whole into memory first.
TEST_F(FightLogDownloadTest, ABodyTooLargeForTheCapIsNotReadToItsEnd) {
    const std::string huge = Gzip(RandomBytes(2 * SceneMgr::MaxFightRecordBytes), Z_NO_COMPRESSION);
    for (bool chunked : {true, false}) {
        SCOPED_TRACE(chunked ? "chunked" : "with its length");
        const std::string path = chunked ? "/chunked" : "/sized";
        server.bodies[path] = {huge, chunked};
        server.ended = false;
        server.sent = 0;
        Stack().LoadFightLog(server.Url(path));
        ASSERT_TRUE(Settle(server));
        EXPECT_FALSE(NetMgr::Instance().Dequeue());
        EXPECT_LT(server.sent.load(), huge.size()) << "the client took the whole body";
    }
}

// The URL's name decides nothing on disk: whatever it holds, the download root and the folder
// around it stay as they were, and the record is still handled.
TEST_F(FightLogDownloadTest, AHostileNameWritesNothingAnywhere) {
    const auto before = Tree(root.path());
    // Every name is answered with the record, whatever path the request came to.
    server.anyPath = FightLogServer::Served{Gzip(FightBody()), false};
    for (const std::string path : {"/../../escape.log", "/%2e%2e/%2e%2e/escape.log",
                                   "//tmp/escape.log", "/logs/..%2f..%2fescape.log"}) {
        SCOPED_TRACE(path);
        server.ended = false;
        Stack().LoadFightLog(server.Url(path));
        ASSERT_TRUE(Settle(server));
        auto rw = NetMgr::Instance().Dequeue();
        ASSERT_TRUE(rw);
        EXPECT_EQ(rw->responseType, SceneMgr::FightRecordResponse);
    }
    EXPECT_EQ(Tree(root.path()), before);
    EXPECT_FALSE(std::filesystem::exists(root.path().parent_path() / "escape.log"));
}

// A record without an address asks nothing and shows no wait lock.
TEST_F(FightLogDownloadTest, AnEmptyAddressIsRefusedBeforeAnythingStarts) {
    Stack().LoadFightLog("");
    EXPECT_FALSE(utility::HttpClient::Instance().HasPending());
    EXPECT_TRUE(log->Contains("recorded fight"));
}

}  // namespace
}  // namespace qx
