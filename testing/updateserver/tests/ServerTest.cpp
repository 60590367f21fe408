/*
 * Starts an update server on loopback over a temporary content folder and compares what an HTTP
 * client receives with the bytes written there. The fixture writes the content, starts the server
 * and gives the tests a fetch that keeps partial answers, so broken downloads can be examined as
 * well as whole ones. Tests then change the running server through faults, document patches or
 * another content root, and read its request log back. Stalled answers need a second thread: it
 * fetches while the test thread watches for the hold and ends it. The last two tests build their
 * own servers, as they need different options.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "Support.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/UpdateServer.h"

namespace qx::updateserver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qx::testing::TempDir;
using test::Noise;

// What one request yielded, filled in as it arrives. A failed httplib result carries no response,
// so status, headers and body are gathered here and survive a connection that breaks halfway.
struct Fetched {
    httplib::Error error = httplib::Error::Unknown;
    int status = 0;  // 0: no headers arrived
    httplib::Headers headers;
    std::string body;
    bool headersInHold = false;  // the headers came while the test still held the answer
    bool bodyInHold = false;     // so did body bytes

    // A missing header reads as an empty string, which lets the tables below write "" for "no such
    // header expected".
    std::string Header(const std::string& key) const {
        auto it = headers.find(key);
        return it == headers.end() ? "" : it->second;
    }
};

class UpdateServerTest : public ::testing::Test {
  protected:
    // The content is on disk before the server starts, and the port is whatever Start answers, so
    // no test depends on a fixed one.
    void SetUp() override {
        // The fixed seed gives the same bytes on each run. The size matters too: ranges such as
        // "bytes=99000-" and the drop at 30000 must fall inside it.
        blob_ = Noise(100000, 5);
        WriteFileBytes(Root() / "files/blob.bin", blob_);
        WriteFileBytes(Root() / "files/empty.bin", {});
        WriteFileText(Root() / "appinfo.json",
                      R"({"confUrl": "http://{{host}}/conf/conf_{0}.zip", "port": {{port}},)"
                      R"( "lastest": "1.0", "min": "0.9"})");
        WriteFileText(Root() / "md5info.txt", "a.txt=0cc175b9c0f1b6a831c399e269772661\n");
        // Lies beside the content root, one level up, as the target for the tests that try to
        // climb out.
        WriteFileText(dir_ / "outside.txt", "not to be served");
        UpdateServerOptions options;
        options.contentRoot = Root();
        server_ = std::make_unique<UpdateServer>(options);
        port_ = server_->Start();
    }

    fs::path Root() const { return dir_ / "release"; }
    std::string Blob() const { return std::string(blob_.begin(), blob_.end()); }

    // What the test knows of a held answer: whether it still holds it, and whether headers came.
    struct Hold {
        // Both flags cross threads, hence atomics: the test thread clears `held`, the fetching
        // thread sets `headers`.
        std::atomic<bool> held{true};
        std::atomic<bool> headers{false};
    };

    // Makes its own client for each call, so it can run on another thread while the test thread
    // goes on. An empty range sends no Range header; `hold` must outlive the call.
    Fetched Fetch(const std::string& path, const std::string& range = "", Hold* hold = nullptr) {
        auto cli = test::Client(port_);
        httplib::Headers headers;
        if (!range.empty()) headers.emplace("Range", range);
        Fetched f;
        auto res = cli.Get(
            path.c_str(), headers,
            [&](const httplib::Response& r) {
                f.status = r.status;
                f.headers = r.headers;
                // Recorded before `headers` is raised. The test may clear `held` as soon as it
                // sees that flag, so with the two lines swapped, headers that came during the hold
                // could be noted as late.
                f.headersInHold = hold && hold->held;
                if (hold) hold->headers = true;
                return true;
            },
            [&](const char* data, size_t n) {
                f.body.append(data, n);
                // Sticky: one chunk arriving during the hold is enough, and later chunks do not
                // clear it.
                f.bodyInHold |= hold && hold->held;
                return true;
            });
        f.error = res.error();
        return f;
    }

    // Declared first and so destroyed last, after the server that reads from it.
    TempDir dir_{"qx-updsrv"};
    std::vector<uint8_t> blob_;
    std::unique_ptr<UpdateServer> server_;
    uint16_t port_ = 0;
};

TEST_F(UpdateServerTest, AnswersByteRangesWith206AndTheirContentRange) {
    const std::string whole = Blob();
    const size_t n = whole.size();
    struct Case {
        std::string range;
        int status;
        std::string contentRange;
        // The slice of the whole file expected as the body. A 416 has 0, 0: an empty body and a
        // Content-Length of "0".
        size_t first, length;
    };
    const std::string total = "/" + std::to_string(n);
    // With n = 100000, "bytes=-500" means the last 500 bytes, 99500-99999. An end past the file is
    // cut to 99999, so "bytes=5-99999999" gives 99995 bytes, and a suffix longer than the file
    // gives all of it, still as a 206. A start at n has no byte to give and is refused.
    const std::vector<Case> cases = {
        {"", 200, "", 0, n},
        {"bytes=0-99", 206, "bytes 0-99" + total, 0, 100},
        {"bytes=0-0", 206, "bytes 0-0" + total, 0, 1},
        {"bytes=1000-", 206, "bytes 1000-" + std::to_string(n - 1) + total, 1000, n - 1000},
        {"bytes=-500", 206,
         "bytes " + std::to_string(n - 500) + "-" + std::to_string(n - 1) + total, n - 500, 500},
        {"bytes=5-99999999", 206, "bytes 5-" + std::to_string(n - 1) + total, 5, n - 5},
        {"bytes=-999999", 206, "bytes 0-" + std::to_string(n - 1) + total, 0, n},
        {"bytes=" + std::to_string(n) + "-", 416, "bytes */" + std::to_string(n), 0, 0},
        // Several ranges: the whole body, as a server may answer.
        {"bytes=0-1,5-6", 200, "", 0, n},
    };
    for (const auto& c : cases) {
        const Fetched f = Fetch("/files/blob.bin", c.range);
        ASSERT_EQ(f.error, httplib::Error::Success) << c.range;
        EXPECT_EQ(f.status, c.status) << c.range;
        EXPECT_EQ(f.Header("Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(f.Header("Content-Length"), std::to_string(c.length)) << c.range;
        EXPECT_EQ(f.body, whole.substr(c.first, c.length)) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(f.Header("Accept-Ranges"), "bytes") << c.range;
        }
    }
    // An empty file has no byte 0, so even "bytes=0-" starts past its end and gets 416, while a
    // plain request succeeds with length 0.
    const Fetched empty = Fetch("/files/empty.bin");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.Header("Content-Length"), "0");
    EXPECT_EQ(Fetch("/files/empty.bin", "bytes=0-").status, 416);
}

TEST_F(UpdateServerTest, HeadGivesTheLengthsWithoutABody) {
    struct Case {
        std::string path, range;
        int status;
        std::string length, contentRange;
    };
    // Content-Length must be what a GET would send: the file's size, or for "bytes=10-19" the ten
    // bytes of the range.
    const std::string n = std::to_string(blob_.size());
    const std::vector<Case> cases = {
        {"/files/blob.bin", "", 200, n, ""},
        {"/files/blob.bin", "bytes=10-19", 206, "10", "bytes 10-19/" + n},
        {"/files/empty.bin", "", 200, "0", ""},
    };
    for (const auto& c : cases) {
        auto cli = test::Client(port_);
        httplib::Headers headers;
        if (!c.range.empty()) headers.emplace("Range", c.range);
        auto res = cli.Head(c.path.c_str(), headers);
        ASSERT_TRUE(res) << c.path << " " << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Length"), c.length) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(res->get_header_value("Accept-Ranges"), "bytes") << c.range;
        EXPECT_TRUE(res->body.empty()) << c.range;
    }
    auto cli = test::Client(port_);
    auto missing = cli.Head("/files/none.bin");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(UpdateServerTest, EachFaultBreaksTheNextAnswerAsAsked) {
    const std::string whole = Blob();
    const size_t n = whole.size();
    // One fault, the request that meets it, and a check of what came through. The checks capture
    // `whole` and `n` by reference, which is fine as they run inside this test.
    struct Case {
        const char* what;
        Fault fault;
        std::string range;
        enum { Free, HeldBefore, HeldAfter } held;  // held before or after the headers
        std::function<void(const Fetched&)> check;
    };
    const std::vector<Case> cases = {
        {"404", Fault::NotFound(), "", Case::Free,
         [](const Fetched& f) {
             // An error status is still a complete exchange, so the client itself reports success.
             EXPECT_EQ(f.error, httplib::Error::Success);
             EXPECT_EQ(f.status, 404);
         }},
        {"503", Fault::StatusCode(503), "bytes=0-9", Case::Free,
         [](const Fetched& f) { EXPECT_EQ(f.status, 503); }},
        {"drop after 1000 bytes", Fault::DropMidBody(1000), "", Case::Free,
         [&](const Fetched& f) {
             EXPECT_NE(f.error, httplib::Error::Success);
             EXPECT_EQ(f.status, 200);
             // The full length is announced although 1000 bytes follow; that mismatch is how the
             // client notices the drop.
             EXPECT_EQ(f.Header("Content-Length"), std::to_string(n));
             EXPECT_EQ(f.body, whole.substr(0, 1000));
         }},
        {"drop halfway through a range", Fault::DropMidBody(), "bytes=50000-", Case::Free,
         [&](const Fetched& f) {
             EXPECT_NE(f.error, httplib::Error::Success);
             EXPECT_EQ(f.status, 206);
             // Without a count the drop comes at half of what was asked for: the range holds 50000
             // bytes, so 25000 arrive, from offset 50000 to 74999.
             EXPECT_EQ(f.body, whole.substr(50000, (n - 50000) / 2));
         }},
        {"200 with the whole body to a range", Fault::IgnoreRange(), "bytes=10-19", Case::Free,
         [&](const Fetched& f) {
             EXPECT_EQ(f.status, 200);
             EXPECT_EQ(f.Header("Content-Range"), "");
             EXPECT_EQ(f.body, whole);
         }},
        {"wrong MD5", Fault::WrongMD5(), "", Case::Free,
         [&](const Fetched& f) {
             EXPECT_EQ(f.status, 200);
             ASSERT_EQ(f.body.size(), n);
             EXPECT_NE(Md5Hex(f.body), Md5Hex(whole));
             // Same size, different digest and equal up to n - 1 together mean that just the last
             // byte differs. A client checking the length alone would accept this file.
             EXPECT_EQ(f.body.substr(0, n - 1), whole.substr(0, n - 1));
         }},
        {"wrong MD5 in a resumed tail", Fault::WrongMD5(), "bytes=99000-", Case::Free,
         [&](const Fetched& f) {
             EXPECT_EQ(f.status, 206);
             ASSERT_EQ(f.body.size(), n - 99000);
             EXPECT_NE(f.body, whole.substr(99000));
         }},
        {"hostile pack", Fault::HostilePack("PK-hostile-bytes"), "", Case::Free,
         [](const Fetched& f) {
             EXPECT_EQ(f.status, 200);
             EXPECT_EQ(f.body, "PK-hostile-bytes");
         }},
        {"hostile pack, a range of it", Fault::HostilePack("PK-hostile-bytes"), "bytes=3-9",
         Case::Free,
         [](const Fetched& f) {
             EXPECT_EQ(f.status, 206);
             // Ranges apply to the replaced body, not to the file on disk: offsets 3 to 9 of
             // "PK-hostile-bytes" are "hostile".
             EXPECT_EQ(f.body, "hostile");
         }},
        // The holds outlast any wait of the client's; the test ends them once the server holds
        // (and, after the headers, once they have come).
        {"stall before the headers", Fault::Stall(std::chrono::hours(1)), "", Case::HeldBefore,
         [](const Fetched& f) {
             EXPECT_FALSE(f.headersInHold);
             EXPECT_NE(f.error, httplib::Error::Success);
             EXPECT_EQ(f.status, 200) << "headers and a closed connection after the hold";
             EXPECT_TRUE(f.body.empty());
         }},
        {"stall after the headers", Fault::Stall(std::chrono::hours(1), true), "", Case::HeldAfter,
         [](const Fetched& f) {
             EXPECT_TRUE(f.headersInHold);
             EXPECT_FALSE(f.bodyInHold);
             EXPECT_NE(f.error, httplib::Error::Success);
             EXPECT_EQ(f.status, 200);
             EXPECT_TRUE(f.body.empty());
         }},
        {"short stall, then the answer", Fault::Stall(20ms, false, true), "", Case::Free,
         [&](const Fetched& f) {
             EXPECT_EQ(f.error, httplib::Error::Success);
             EXPECT_EQ(f.body, whole);
         }},
        {"short stall after the headers, then the body", Fault::Stall(20ms, true, true),
         "bytes=0-99", Case::Free,
         [&](const Fetched& f) {
             EXPECT_EQ(f.error, httplib::Error::Success);
             EXPECT_EQ(f.body, whole.substr(0, 100));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the fetch begins, since the fault goes to the next request to arrive.
        server_->FaultNextRequest(c.fault);
        if (c.held != Case::Free) {
            Hold hold;
            // The launch policy is needed: a deferred call would not start until get(), and the
            // wait below would never see a held answer. `hold` is declared first, so it outlives
            // the future, whose destructor waits for the thread.
            auto fetched = std::async(std::launch::async,
                                      [&] { return Fetch("/files/blob.bin", c.range, &hold); });
            // EXPECT rather than ASSERT, so that a failed wait still goes on to end the hold and
            // collect the fetch.
            EXPECT_TRUE(qx::testing::WaitUntil([&] {
                return server_->Holding() == 1 && (c.held == Case::HeldBefore || hold.headers);
            })) << "the server holding the answer";
            // Cleared before the server is released; otherwise bytes sent after the release could
            // be counted as arriving during the hold.
            hold.held = false;
            server_->EndHolds();
            // get() waits for the thread to finish, so the plain fields of Fetched can be read
            // here without a race.
            c.check(fetched.get());
        } else {
            c.check(Fetch("/files/blob.bin", c.range));
        }
        // Only that one request was broken.
        const Fetched after = Fetch("/files/blob.bin");
        EXPECT_EQ(after.status, 200);
        EXPECT_EQ(after.body, whole);
    }
}

TEST_F(UpdateServerTest, ADroppedDownloadResumesToTheWholeFile) {
    server_->FaultNextRequest(Fault::DropMidBody(30000));
    const Fetched first = Fetch("/files/blob.bin");
    // The resumed range starts at 30000, so the two parts join up only if exactly that many bytes
    // came first.
    ASSERT_EQ(first.body.size(), 30000u);
    const Fetched rest = Fetch("/files/blob.bin", "bytes=30000-");
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(first.body + rest.body, Blob());
}

TEST_F(UpdateServerTest, PathFaultsCountDownAndNextRequestFaultsComeFirst) {
    // Two uses, spent by requests for this path alone: the /appInfo fetch in between succeeds and
    // does not use one up.
    server_->SetFault("/files/blob.bin", Fault::NotFound().Times(2));
    EXPECT_EQ(Fetch("/files/blob.bin").status, 404);
    EXPECT_EQ(Fetch("/appInfo").status, 200);
    EXPECT_EQ(Fetch("/files/blob.bin").status, 404);
    EXPECT_EQ(Fetch("/files/blob.bin").status, 200);

    server_->SetFault("/appInfoV3", Fault::NotFound());
    // Both faults now apply to /appInfoV3. The next-request one wins and leaves the path fault
    // unspent; having no count, that one keeps answering 404 until the faults are cleared.
    server_->FaultNextRequest(Fault::StatusCode(500));
    EXPECT_EQ(Fetch("/appInfoV3").status, 500);
    EXPECT_EQ(Fetch("/appInfoV3").status, 404);
    EXPECT_EQ(Fetch("/appInfoV3").status, 404);
    EXPECT_EQ(Fetch("/appInfoV2").status, 200);
    server_->ClearFaults();
    EXPECT_EQ(Fetch("/appInfoV3").status, 200);

    const auto requests = server_->Requests();
    // Four requests before the second pair of faults and five after. Index 4 is thus the 500, and
    // index 8 the fetch after ClearFaults.
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[0].fault, "status 404");
    EXPECT_EQ(requests[1].fault, "");
    EXPECT_EQ(requests[4].fault, "status 500");
    EXPECT_EQ(requests[4].status, 500);
    EXPECT_EQ(requests[8].status, 200);
}

TEST_F(UpdateServerTest, TheDocumentAtEveryEndpointNamesThisServer) {
    // The {{host}} placeholder becomes address and port together, {{port}} a bare number, while
    // {0} must come through untouched for the client to fill in.
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    for (const char* path : {"/appInfo", "/appInfoV2", "/appInfoV3?kq=abcde"}) {
        const Fetched f = Fetch(path);
        ASSERT_EQ(f.status, 200) << path;
        EXPECT_EQ(f.Header("Content-Type"), "application/json; charset=utf-8");
        const auto doc = nlohmann::json::parse(f.body);
        EXPECT_EQ(doc["confUrl"], "http://" + host + "/conf/conf_{0}.zip") << path;
        EXPECT_EQ(doc["port"], port_) << path;
        EXPECT_EQ(doc["lastest"], "1.0") << path;
    }
    // The log keeps the query in `target` and drops it from `path`.
    EXPECT_EQ(server_->Requests().back().target, "/appInfoV3?kq=abcde");
    EXPECT_EQ(server_->Requests().back().path, "/appInfoV3");

    // The patch replaces a field, removes one given as null and adds a new one. Fields it does not
    // name keep their filled-in values, as confUrl shows below.
    server_->SetDocumentPatch({{"lastest", "2.0"}, {"min", nullptr}, {"msg", "new"}});
    const auto patched = nlohmann::json::parse(Fetch("/appInfoV3").body);
    EXPECT_EQ(patched["lastest"], "2.0");
    EXPECT_FALSE(patched.contains("min"));
    EXPECT_EQ(patched["msg"], "new");
    EXPECT_EQ(patched["confUrl"], "http://" + host + "/conf/conf_{0}.zip");

    EXPECT_EQ(Fetch("/md5Info").body, "a.txt=0cc175b9c0f1b6a831c399e269772661\n");
}

TEST_F(UpdateServerTest, NothingOutsideTheContentRootIsServed) {
    // The link sits inside the root but leads to its parent, so /link/outside.txt names a real
    // file without any "..".
    fs::create_directory_symlink(dir_.path(), Root() / "link");
    // The client sends these paths unencoded and unaltered, so the dots reach the server as
    // written. Folders and missing files get the same 404.
    for (const char* path : {"/../outside.txt", "/files/../../outside.txt", "/%2e%2e/outside.txt",
                             "/link/outside.txt", "/files", "/", "/files/none.bin"}) {
        const Fetched f = Fetch(path);
        EXPECT_EQ(f.status, 404) << path;
        EXPECT_EQ(f.body.find("not to be served"), std::string::npos) << path;
    }
    // Dots as such are not refused: this path resolves to a file within the root.
    EXPECT_EQ(Fetch("/files/../files/blob.bin").status, 200);
}

TEST_F(UpdateServerTest, ANewReleaseIsServedOnceSet) {
    WriteFileText(dir_ / "next/files/blob.bin", "next release");
    server_->SetContentRoot(dir_ / "next");
    EXPECT_EQ(Fetch("/files/blob.bin").body, "next release");
    // The new root has no appinfo.json, so a 404 here shows that the old release's document is not
    // kept.
    EXPECT_EQ(Fetch("/appInfo").status, 404);
}

TEST(UpdateServerSetup, EndpointPathsAndThePortAreSettings) {
    TempDir dir("qx-updsrv");
    WriteFileText(dir / "v3.json", R"({"confVer": "3"})");
    WriteFileText(dir / "old.json", R"({"confVer": "1"})");
    // A probe server finds a port that can be bound; the inner scope destroys it, freeing the port
    // before the real server asks for it.
    uint16_t freePort = 0;
    {
        UpdateServer probe(UpdateServerOptions{dir.path()});
        freePort = probe.Start();
    }
    UpdateServerOptions options;
    options.contentRoot = dir.path();
    options.port = freePort;
    // The given map replaces the standard endpoints instead of adding to them, hence the 404 for
    // /appInfoV3 below.
    options.documents = {{"/cfg/info3", "v3.json"}, {"/cfg/info", "old.json"}};
    UpdateServer server(options);
    ASSERT_EQ(server.Start(), freePort);
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(freePort));
    auto cli = test::Client(freePort);
    auto v3 = cli.Get("/cfg/info3");
    ASSERT_TRUE(v3);
    EXPECT_EQ(nlohmann::json::parse(v3->body)["confVer"], "3");
    auto v1 = cli.Get("/cfg/info");
    ASSERT_TRUE(v1);
    EXPECT_EQ(nlohmann::json::parse(v1->body)["confVer"], "1");
    auto standard = cli.Get("/appInfoV3");
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->status, 404);

    // The first server is still alive and holds the port, so starting another on it must throw
    // rather than pick a different one.
    UpdateServer second(options);
    EXPECT_THROW(second.Start(), std::runtime_error);
}

// A server told to keep no connection alive still waits for the first request of a connection:
// a client loop may connect in one frame and write its request a frame later. It answers that
// one request, says it closes, and closes.
TEST(UpdateServerConnections, WithoutKeepAliveTheFirstRequestIsAwaitedAndAnsweredAlone) {
    TempDir dir("qx-updsrv");
    WriteFileText(dir / "hello.txt", "hello");
    UpdateServerOptions options;
    options.contentRoot = dir.path();
    options.keepAlive = 0s;
    UpdateServer server(options);
    const uint16_t port = server.Start();

    // A raw socket, because the test has to control the gap between connecting and sending, and to
    // see the close itself.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A slow client: the request follows the connection after a pause.
    std::this_thread::sleep_for(200ms);
    // The request asks for keep-alive, so a "Connection: close" in the answer is the server's own
    // decision.
    const std::string ask =
        "GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion; without it
    // SIGPIPE could end the whole test program.
    ASSERT_EQ(::send(sock, ask.data(), ask.size(), MSG_NOSIGNAL), static_cast<ssize_t>(ask.size()));
    // Bounds each recv, so a server that never closes fails the test instead of hanging it.
    timeval limit{std::chrono::seconds(qx::testing::kWaitLimit).count(), 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(sock, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
    // recv gives 0 when the peer has closed in order, and -1 on an error or the timeout, so only 0
    // counts as closed.
    const bool closed = n == 0;
    ::close(sock);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    // The body must follow the headers directly and end the stream, so nothing was sent after the
    // one answer.
    EXPECT_TRUE(answer.ends_with("\r\n\r\nhello")) << answer;
    EXPECT_TRUE(closed);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/hello.txt");
}

}  // namespace
}  // namespace qx::updateserver
