#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "base/Exception.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "framework/QXConfigure.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackHttp.h"
#include "testing/Waits.h"
#include "utility/QXDigests.h"
#include "utility/QXHttpHelperV2.h"

// libcurl's transfer set-up, made to fail on demand (as it does when memory runs out): the
// library's own calls reach this definition first.
namespace {
std::atomic<bool> failTransferSetUp{false};
}
extern "C" CURL* curl_easy_init() {
    using Real = CURL* (*)();
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "curl_easy_init"));
    return failTransferSetUp ? nullptr : real();
}

namespace qx::utility {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// The client's request time-out in the cases about time-outs (the others take the hang guard):
// long enough that a loaded machine still answers a plain request within it. A stalling route
// stays silent until its server goes, so the client's time-out always comes first, however slow
// the machine.
constexpr std::chrono::milliseconds kRequestTimeout{1500};

// A loopback server whose routes answer, fail, stall, resume and drop as the tests need.
class LoopbackServer {
  public:
    LoopbackServer() {
        body_ = std::string(64 * 1024, '\0');
        for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            stalled_.Wait();
            res.set_content("late", "text/plain");
        });
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0) return sink.write("abc", 3);
                                                 sink.done();
                                                 return true;
                                             });
        });
        // Ranges are served by the server library itself (206 with a content range).
        server_.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(body_, "application/octet-stream");
        });
        // Ignores ranges: always the whole body with 200.
        server_.Get("/whole", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 200;
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0)
                                                     return sink.write(body_.data(), body_.size());
                                                 sink.done();
                                                 return true;
                                             });
        });
        // The first `stalls` requests send a slice and then go silent; later ones complete.
        server_.Get("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = Record(req);
            const bool stall = n <= stalls_;
            res.set_content_provider(
                body_.size(), "application/octet-stream",
                [this, stall](size_t offset, size_t length, httplib::DataSink& sink) {
                    const size_t slice = stall ? std::min<size_t>(length, 4096) : length;
                    if (!sink.write(body_.data() + offset, slice)) return false;
                    if (stall) stalled_.Wait();
                    return !stall;
                });
        });
        // Sends half of the body, then drops the connection.
        server_.Get("/drop", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content_provider(body_.size(), "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         sink.write(body_.data() + offset,
                                                    body_.size() / 2 - offset);
                                         return false;
                                     });
        });
        // Keeps sending for longer than the request time-out (40 slices a 30th of it apart): the
        // gaps stay far inside the time-out even when a loaded machine stretches them.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body_.size(), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(kRequestTimeout / 30);
                                         return sink.write(
                                             body_.data() + offset,
                                             std::min<size_t>(length, body_.size() / 40 + 1));
                                     });
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
        });
        server_.set_keep_alive_timeout(1);
        listener_.emplace(server_);
    }
    // The stalled handlers go first: the listener's stop waits for them.
    ~LoopbackServer() { stalled_.Open(); }
    std::string Url(const std::string& path) const { return listener_->Url(path); }
    const std::string& Body() const { return body_; }
    void SetStalls(int n) { stalls_ = n; }
    std::vector<std::string> Ranges() {
        std::lock_guard lock(m_);
        return ranges_;
    }

  private:
    int Record(const httplib::Request& req) {
        std::lock_guard lock(m_);
        ranges_.push_back(req.get_header_value("Range"));
        return static_cast<int>(ranges_.size());
    }
    httplib::Server server_;
    qx::testing::Gate stalled_;
    std::string body_;
    std::atomic<int> stalls_{0};
    std::mutex m_;
    std::vector<std::string> ranges_;
    std::optional<qx::testing::LoopbackListener<>> listener_;  // last: stops before the rest go
};

// An address where nothing listens: connections are refused.
std::string RefusedUrl() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXHttpHelperV2::SetDefaultOptions();
        HttpClient::Defaults().ConnectTimeout = qx::testing::kWaitLimit;
        HttpClient::Defaults().RequestTimeout = qx::testing::kWaitLimit;
    }
    // For the cases whose requests are to time out.
    static void TimeOutSoon() { HttpClient::Defaults().RequestTimeout = kRequestTimeout; }
    // Drops the client and its kept-alive connections before the server stops.
    void TearDown() override { HttpClient::Instance().OnSingletonDispose(); }
    // Pumps the client as the frame loop would until done, then until nothing is left in it that
    // could still report (a late second report would then have come); false at the hang guard.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = qx::testing::kWaitLimit) {
        auto& http = HttpClient::Instance();
        return qx::testing::WaitUntil(
            [&] {
                http.Pump();
                return done() && !http.HasPending();
            },
            limit);
    }
    // The file a download case starts from (its partial part, if any) in `dir`, and the case's
    // addresses on the server.
    std::string StartFile(const TempDir& dir, const std::string& existing,
                          const std::vector<std::string>& paths, std::vector<std::string>& urls) {
        const std::string path = dir / "download.bin";
        if (!existing.empty()) test::WriteText(path, existing);
        for (const auto& p : paths) urls.push_back(server_.Url(p));
        return path;
    }
    LoopbackServer server_;
};

struct Reports {
    int count = 0;
    bool ok = false;
    int64_t length = 0;
    HttpRequestPtr request;
    HttpResponsePtr response;
};

TEST_F(HttpTest, GetFailsOverToTheFirstAddressThatAnswers) {
    Reports r;
    QXHttpHelperV2::DoGet({RefusedUrl(), server_.Url("/missing"), server_.Url("/ok")},
                          [&](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                              ++r.count;
                              r.ok = ok;
                              r.request = req;
                              r.response = resp;
                          });
    ASSERT_TRUE(PumpUntil([&] { return r.count > 0; }));
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.request->CurrentUri, server_.Url("/ok"));
    EXPECT_EQ(r.response->Data, "hello");
}

TEST_F(HttpTest, EveryAddressFailingIsReportedOnceWithTheLastRequest) {
    TimeOutSoon();
    Reports get, head, headRefused;
    const std::vector<std::string> urls = {server_.Url("/missing"), server_.Url("/missing?second")};
    QXHttpHelperV2::DoGet(urls,
                          [&](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                              ++get.count;
                              get.ok = ok;
                              get.request = req;
                              get.response = resp;
                          });
    QXHttpHelperV2::DoHead(urls,
                           [&](int64_t length, const HttpRequestPtr&, const HttpResponsePtr&) {
                               ++head.count;
                               head.length = length;
                           });
    QXHttpHelperV2::DoHead({RefusedUrl(), server_.Url("/stall")},
                           [&](int64_t length, const HttpRequestPtr&, const HttpResponsePtr&) {
                               ++headRefused.count;
                               headRefused.length = length;
                           });
    ASSERT_TRUE(PumpUntil([&] { return get.count && head.count && headRefused.count; }));
    EXPECT_EQ(get.count, 1);
    EXPECT_FALSE(get.ok);
    EXPECT_EQ(get.request->CurrentUri, urls[1]);
    EXPECT_EQ(get.response->StatusCode, 404);
    EXPECT_EQ(head.count, 1);
    EXPECT_EQ(head.length, -1);
    EXPECT_EQ(headRefused.count, 1);  // refused, then timed out: no headers at all, still answered
    EXPECT_EQ(headRefused.length, -1);
}

TEST_F(HttpTest, AKeptBodyBeyondItsBoundFailsClearly) {
    constexpr size_t kBody = 64 * 1024;  // the server's file
    struct Case {
        size_t bound;
        HttpState state;
    };
    for (Case c : {Case{kBody, HttpState::Finished}, Case{kBody - 1, HttpState::Error},
                   Case{1000, HttpState::Error}}) {
        SCOPED_TRACE(c.bound);
        int finished = 0;
        auto request =
            HttpRequest::Create(server_.Url("/file"), HttpMethod::Get, false, true,
                                [&](const HttpRequestPtr&, const HttpResponsePtr&) { ++finished; });
        request->MaxBodyBytes = c.bound;
        request->Send();
        ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(request->State, c.state) << request->ErrorMessage;
        ASSERT_TRUE(request->Response);
        EXPECT_LE(request->Response->Data.size(), c.bound);
        if (c.state == HttpState::Error)
            EXPECT_EQ(request->ErrorMessage,
                      "the response body exceeds " + std::to_string(c.bound) + " bytes");
        else
            EXPECT_EQ(request->Response->Data.size(), kBody);
    }
}

TEST_F(HttpTest, HeadReportsTheLengthFromTheHeaders) {
    struct Case {
        const char* path;
        std::string range;
        int64_t length;
    } cases[] = {{"/file", "", 64 * 1024}, {"/file", "bytes=100-", 64 * 1024}, {"/chunked", "", 0}};
    for (const auto& c : cases) {
        Reports r;
        QXHttpHelperV2::DoHead(
            {server_.Url(c.path)},
            [&](int64_t length, const HttpRequestPtr&, const HttpResponsePtr&) {
                ++r.count;
                r.length = length;
            },
            3, true, true, true,
            [&](const HttpRequestPtr& req) {
                if (!c.range.empty()) req->SetHeader("Range", c.range);
            });
        ASSERT_TRUE(PumpUntil([&] { return r.count > 0; })) << c.path;
        EXPECT_EQ(r.length, c.length) << c.path << " " << c.range;
    }
}

TEST_F(HttpTest, PostSendsFieldsAsJsonOrForm) {
    QXHttpHelperV2::PostData data;
    data["name"] = "välue";
    data["empty"] = std::nullopt;
    Reports json, form;
    QXHttpHelperV2::DoPost({server_.Url("/echo")}, data,
                           [&](bool ok, const HttpRequestPtr&, const HttpResponsePtr& resp) {
                               ++json.count;
                               json.ok = ok;
                               json.response = resp;
                           });
    QXHttpHelperV2::DoPost(
        {server_.Url("/echo")}, data,
        [&](bool ok, const HttpRequestPtr&, const HttpResponsePtr& resp) {
            ++form.count;
            form.ok = ok;
            form.response = resp;
        },
        nullptr, HttpFormUsage::UrlEncoded, 3, true, true, true);
    ASSERT_TRUE(PumpUntil([&] { return json.count && form.count; }));
    ASSERT_TRUE(json.ok);
    const std::string& echoed = json.response->Data;
    EXPECT_EQ(echoed.substr(0, echoed.find('\n')), "application/json");
    EXPECT_EQ(nlohmann::json::parse(echoed.substr(echoed.find('\n') + 1)),
              nlohmann::json({{"name", "välue"}, {"empty", ""}}));
    ASSERT_TRUE(form.ok);
    EXPECT_EQ(form.response->Data, "application/x-www-form-urlencoded\nname=v%C3%A4lue&empty=");
}

struct DownloadProbe {
    int count = 0;
    bool ok = false;
    std::string path;
    HttpRequestPtr request;
    QXHttpHelperV2::DownloadCallback Callback() {
        return [this](bool ok_, const std::string& path_, const HttpRequestPtr& req,
                      const HttpResponsePtr&) {
            ++count;
            ok = ok_;
            path = path_;
            request = req;
        };
    }
};

TEST_F(HttpTest, DownloadsResumeAndRestartAsTheServerAnswers) {
    struct Case {
        const char* what;
        const char* path;
        std::string existing;  // partial file before the download
        std::string range;     // the Range header the server saw
    } cases[] = {
        {"fresh", "/file", "", ""},
        {"resumed with 206", "/file", server_.Body().substr(0, 1000), "bytes=1000-"},
        {"resume answered with 200", "/whole", server_.Body().substr(0, 1000), "bytes=1000-"},
        {"error page not appended", "/missing", "", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "download.bin";
        if (!c.existing.empty()) test::WriteText(path, c.existing);
        const auto before = server_.Ranges().size();
        DownloadProbe p;
        std::vector<std::pair<int64_t, int64_t>> progress;
        std::vector<std::string> urls = {server_.Url(c.path)};
        if (std::string(c.path) == "/missing") urls.push_back(server_.Url("/file"));
        QXHttpHelperV2::DoDownload(urls, path, p.Callback(),
                                   [&](int64_t d, int64_t t) { progress.emplace_back(d, t); });
        ASSERT_TRUE(PumpUntil([&] { return p.count > 0; })) << c.what;
        EXPECT_EQ(p.count, 1) << c.what;
        EXPECT_TRUE(p.ok) << c.what;
        EXPECT_EQ(p.path, path);
        EXPECT_EQ(test::ReadText(path), server_.Body()) << c.what;
        EXPECT_FALSE(progress.empty()) << c.what;
        const auto ranges = server_.Ranges();
        ASSERT_GT(ranges.size(), before);
        EXPECT_EQ(ranges[before], c.range) << c.what;
    }
}

TEST_F(HttpTest, DownloadRestartsAfterTimeOutsUpToTheLimit) {
    TimeOutSoon();
    struct Case {
        int stalls;
        bool ok;
    } cases[] = {{3, true}, {4, false}};
    for (const auto& c : cases) {
        LoopbackServer server;
        server.SetStalls(c.stalls);
        TempDir dir;
        const std::string path = dir / "download.bin";
        DownloadProbe p;
        QXHttpHelperV2::DoDownload({server.Url("/flaky")}, path, p.Callback(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return p.count > 0; }, 2 * qx::testing::kWaitLimit));
        HttpClient::Instance().OnSingletonDispose();
        EXPECT_EQ(p.count, 1);
        EXPECT_EQ(p.ok, c.ok);
        const auto ranges = server.Ranges();
        ASSERT_EQ(ranges.size(), 4u);
        EXPECT_EQ(ranges[0], "");
        for (size_t i = 1; i < ranges.size(); ++i)
            EXPECT_EQ(ranges[i], "bytes=" + std::to_string(4096 * i) + "-") << i;
        if (c.ok) {
            EXPECT_EQ(test::ReadText(path), server.Body());
        } else {
            EXPECT_EQ(test::ReadText(path),
                      server.Body().substr(0, 4096 * 4));  // the partial file stays
        }
    }
}

TEST_F(HttpTest, DroppedDownloadFailsOverAndTheNextAddressResumes) {
    TempDir dir;
    const std::string path = dir / "download.bin";
    DownloadProbe p;
    QXHttpHelperV2::DoDownload({server_.Url("/drop"), server_.Url("/file")}, path, p.Callback(),
                               nullptr);
    ASSERT_TRUE(PumpUntil([&] { return p.count > 0; }));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.request->CurrentUri, server_.Url("/file"));
    EXPECT_EQ(test::ReadText(path), server_.Body());
    EXPECT_EQ(server_.Ranges().back(), "bytes=" + std::to_string(server_.Body().size() / 2) + "-");
}

// The digest is taken while the file arrives; a resumed attempt hashes the part it keeps first,
// so the digest is always that of the file as it lies, whatever the server did with the range.
TEST_F(HttpTest, HashedDownloadsGiveTheWholeFilesDigest) {
    const std::string body = server_.Body();
    std::string spoiled = body.substr(0, 1000);
    spoiled[500] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::string existing;  // partial file before the download
        std::string file;      // the file after it
    } cases[] = {
        {"fresh", {"/file"}, "", body},
        {"resumed with 206", {"/file"}, body.substr(0, 1000), body},
        {"resume answered with 200", {"/whole"}, body.substr(0, 1000), body},
        {"already whole (416)", {"/file"}, body, body},
        {"dropped, resumed at the next address", {"/drop", "/file"}, "", body},
        {"kept part spoiled", {"/file"}, spoiled, spoiled + body.substr(1000)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> urls;
        const std::string path = StartFile(dir, c.existing, c.paths, urls);
        int count = 0;
        bool ok = false;
        std::string md5;
        QXHttpHelperV2::DoHashedDownload(
            urls, path,
            [&](bool ok_, const std::string&, const std::string& md5_, const HttpRequestPtr&,
                const HttpResponsePtr&) {
                ++count;
                ok = ok_;
                md5 = md5_;
            },
            nullptr, 3, true, true, true, nullptr, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return count > 0; })) << c.what;
        EXPECT_EQ(count, 1) << c.what;
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(test::ReadText(path), c.file) << c.what;
        EXPECT_EQ(md5, Digests::Security::MD5::Get(c.file)) << c.what;
    }
}

// The bytes are kept only of a file one attempt made from its start, within the bound; the file
// on disk and the digest are the same whether they are kept or not.
TEST_F(HttpTest, KeptDownloadsHoldTheBytesOnlyOfAFileMadeWholeInOneAttempt) {
    const std::string body = server_.Body();
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::string existing;  // partial file before the download
        size_t keepUpTo;
        bool kept;
    } cases[] = {
        {"fresh", {"/file"}, "", body.size(), true},
        {"fresh, longer than the bound", {"/file"}, "", body.size() - 1, false},
        {"resumed with 206", {"/file"}, body.substr(0, 1000), body.size(), false},
        {"resume answered with 200", {"/whole"}, body.substr(0, 1000), body.size(), true},
        {"already whole (416)", {"/file"}, body, body.size(), false},
        {"dropped, resumed at the next address", {"/drop", "/file"}, "", body.size(), false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> urls;
        const std::string path = StartFile(dir, c.existing, c.paths, urls);
        int count = 0;
        bool ok = false;
        std::string md5;
        QXHttpHelperV2::KeptBytes bytes;
        QXHttpHelperV2::DoKeptDownload(
            urls, path,
            [&](bool ok_, const std::string&, const std::string& md5_,
                const QXHttpHelperV2::KeptBytes& bytes_, const HttpRequestPtr&,
                const HttpResponsePtr&) {
                ++count;
                ok = ok_;
                md5 = md5_;
                bytes = bytes_;
            },
            nullptr, 3, true, true, true, nullptr, nullptr, c.keepUpTo);
        ASSERT_TRUE(PumpUntil([&] { return count > 0; })) << c.what;
        EXPECT_EQ(count, 1) << c.what;
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(test::ReadText(path), body) << c.what;
        EXPECT_EQ(md5, Digests::Security::MD5::Get(body)) << c.what;
        ASSERT_EQ(bytes != nullptr, c.kept) << c.what;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), body) << c.what;
        }
    }
}

// A chunk that cannot be written ends the download as failed, once, with no digest: the file is
// not what came, so it must not pass a digest check.
TEST_F(HttpTest, ADownloadWhoseWriteFailsIsReportedOnceAsFailed) {
    int count = 0;
    bool ok = true;
    std::string md5 = "unset";
    HttpRequestPtr request;
    QXHttpHelperV2::DoHashedDownload(
        {server_.Url("/file")}, "/dev/full",
        [&](bool ok_, const std::string&, const std::string& md5_, const HttpRequestPtr& req,
            const HttpResponsePtr&) {
            ++count;
            ok = ok_;
            md5 = md5_;
            request = req;
        },
        nullptr, 3, true, true, true, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return count > 0; }));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(md5, "");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->State, HttpState::Error);
    EXPECT_FALSE(request->ErrorMessage.empty());
}

TEST_F(HttpTest, LongDownloadThatKeepsMovingIsNotTimedOut) {
    TimeOutSoon();
    TempDir dir;
    DownloadProbe p;
    QXHttpHelperV2::DoDownload({server_.Url("/trickle")}, dir / "slow.bin", p.Callback(), nullptr,
                               0, true, true, true, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return p.count > 0; }));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(test::ReadText(dir / "slow.bin"), server_.Body());
}

TEST_F(HttpTest, FailingBeforeSendIsReportedOnceNotRaised) {
    TempDir dir;
    const std::vector<std::string> urls = {server_.Url("/file"), server_.Url("/ok")};
    DownloadProbe download;
    // The download's file cannot be opened: its folder does not exist.
    EXPECT_NO_THROW(QXHttpHelperV2::DoDownload(urls, dir / "no/such/folder/x.bin",
                                               download.Callback(), nullptr));
    Reports get;
    int hookCalls = 0;
    EXPECT_NO_THROW(QXHttpHelperV2::DoGet(
        urls,
        [&](bool ok, const HttpRequestPtr& req, const HttpResponsePtr&) {
            ++get.count;
            get.ok = ok;
            get.request = req;
        },
        3, true, true, true,
        [&](const HttpRequestPtr& req) {
            ++hookCalls;
            if (req->CurrentUri == urls[0]) throw IOException("hook failed");
        },
        nullptr));
    ASSERT_TRUE(PumpUntil([&] { return download.count && get.count; }));
    EXPECT_EQ(download.count, 1);
    EXPECT_FALSE(download.ok);
    EXPECT_EQ(download.request->CurrentUri, urls[1]);
    EXPECT_EQ(download.request->State, HttpState::Error);
    EXPECT_TRUE(server_.Ranges().empty());  // nothing was sent for the download
    EXPECT_EQ(get.count, 1);
    EXPECT_TRUE(get.ok);  // the failed hook moved on to the next address
    EXPECT_EQ(get.request->CurrentUri, urls[1]);
    EXPECT_EQ(hookCalls, 2);
}

TEST_F(HttpTest, ATransferTheLibraryCannotSetUpFailsOverAndIsReportedOnce) {
    HttpClient::Instance();  // made first: the library's own set-up needs a transfer too
    struct Failing {
        Failing() { failTransferSetUp = true; }
        ~Failing() { failTransferSetUp = false; }
    } failing;
    qx::testing::LogCapture logs;
    Reports r;
    EXPECT_NO_THROW(
        QXHttpHelperV2::DoGet({server_.Url("/ok"), server_.Url("/ok")},
                              [&](bool ok, const HttpRequestPtr& req, const HttpResponsePtr&) {
                                  ++r.count;
                                  r.ok = ok;
                                  r.request = req;
                              }));
    ASSERT_TRUE(PumpUntil([&] { return r.count > 0; }));
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.request->State, HttpState::Error);
    EXPECT_FALSE(HttpClient::Instance().HasPending());
    EXPECT_TRUE(logs.Contains("could not start a transfer"));
}

TEST_F(HttpTest, BadAddressesAreTold) {
    EXPECT_THROW(QXHttpHelperV2::DoGet({"not a url"}, nullptr), ArgumentException);
    EXPECT_THROW(QXHttpHelperV2::DoGet({}, nullptr), ArgumentException);
    struct Case {
        std::vector<std::string> urls;
        bool ok;
        std::string reportedUri;  // the last request really made
    } cases[] = {
        {{server_.Url("/missing"), "::bad::", server_.Url("/ok")}, true, server_.Url("/ok")},
        {{server_.Url("/missing"), "::bad::"}, false, server_.Url("/missing")},
    };
    for (const auto& c : cases) {
        Reports r;
        QXHttpHelperV2::DoGet(c.urls,
                              [&](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                                  ++r.count;
                                  r.ok = ok;
                                  r.request = req;
                                  r.response = resp;
                              });
        ASSERT_TRUE(PumpUntil([&] { return r.count > 0; })) << c.reportedUri;
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.ok, c.ok);
        ASSERT_TRUE(r.request && r.response);
        EXPECT_EQ(r.request->CurrentUri, c.reportedUri);
        EXPECT_EQ(r.response->StatusCode, c.ok ? 200 : 404);
    }
}

// What the client's before-quit handler answered, and how often it was asked.
struct QuitAnswer {
    static inline bool allow = true;
    static inline int asked = 0;
    static bool Ask() {
        ++asked;
        return allow;
    }
};

// The application quits with a request on its way: the client asks its before-quit handler once
// (both the quit notice and the singleton helper's release reach it). Allowed, it aborts the
// request and reports nothing (its callback would reach a game being torn down); refused, it
// leaves the request alone.
TEST_F(HttpTest, AQuitAbortsTheRequestsUnlessTheBeforeQuitHandlerRefuses) {
    struct Case {
        const char* name;
        bool canQuit;  // the helper releases its singletons on the quit notice
        bool allow;
    };
    for (const Case& c : {Case{"released", true, true}, Case{"notified", false, true},
                          Case{"refused", false, false}}) {
        SCOPED_TRACE(c.name);
        qx::ResetAllStatics();
        QXHttpHelperV2::SetDefaultOptions();
        QXConfigure::IsCanQuit() = c.canQuit;
        QuitAnswer::allow = c.allow;
        QuitAnswer::asked = 0;
        HttpClient::AddBeforeQuit(&QuitAnswer::Ask);
        int reports = 0;
        auto request =
            HttpRequest::Create(server_.Url("/ok"), HttpMethod::Get, false, true,
                                [&](const HttpRequestPtr&, const HttpResponsePtr&) { ++reports; });
        request->Send();
        ASSERT_EQ(request->State, HttpState::Processing);
        engine::Application::Quit();
        EXPECT_EQ(QuitAnswer::asked, 1);
        EXPECT_EQ(request->State, c.allow ? HttpState::Aborted : HttpState::Processing);
        for (int i = 0; i < 20; ++i) {
            HttpClient::Instance().Pump();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(reports, 0);
        HttpClient::Instance().OnSingletonDispose();
    }
}

// A client that has shut down for the quit ends a request sent afterwards at once, unreported.
TEST_F(HttpTest, ARequestAfterTheQuitEndsAbortedAtOnce) {
    ASSERT_TRUE(HttpClient::Instance().OnApplicationQuit());
    int reports = 0;
    auto late =
        HttpRequest::Create(server_.Url("/ok"), HttpMethod::Get, false, true,
                            [&](const HttpRequestPtr&, const HttpResponsePtr&) { ++reports; });
    late->Send();
    EXPECT_EQ(late->State, HttpState::Aborted);
    EXPECT_FALSE(HttpClient::Instance().HasPending());
    HttpClient::Instance().Pump();
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace qx::utility

namespace qx::utility {
namespace {

// A loopback TLS server with a self-signed certificate: the client must refuse it.
TEST(HttpTls, CertificatesAreVerified) {
    test::TempDir dir;
    ASSERT_EQ(
        test::Run("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
                  dir / "key.pem" + " -out " + dir / "cert.pem" + " 2>/dev/null"),
        0);
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    std::optional<qx::testing::LoopbackListener<httplib::SSLServer>> listener(std::in_place,
                                                                              server);
    const int port = listener->Port();

    QXHttpHelperV2::SetDefaultOptions();
    int count = 0;
    bool ok = true;
    HttpRequestPtr request;
    QXHttpHelperV2::DoGet({"https://127.0.0.1:" + std::to_string(port) + "/ok"},
                          [&](bool ok_, const HttpRequestPtr& req, const HttpResponsePtr&) {
                              ++count;
                              ok = ok_;
                              request = req;
                          });
    const bool answered = qx::testing::WaitUntil([&] {
        HttpClient::Instance().Pump();
        return count > 0;
    });
    HttpClient::Instance().OnSingletonDispose();
    listener.reset();
    ASSERT_TRUE(answered) << "the refused request's report";
    ASSERT_EQ(count, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(request->State, HttpState::Error);
    EXPECT_NE(request->ErrorMessage.find("certificate"), std::string::npos)
        << request->ErrorMessage;
}

}  // namespace
}  // namespace qx::utility
