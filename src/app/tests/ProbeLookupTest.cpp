/*
 * Runs the public address look-up and the location fetch against a web server on the loopback
 * interface. A test sets the replies and service addresses, makes a query that starts the work,
 * steps engine frames until it is finished, then compares the result and the server's hit count.
 * The getters and the HTTP client are process-wide, so the fixtures dispose of the client after a
 * test, and the location cases rebuild the getter.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/probes/LocalitionWebGetter.h"
#include "app/probes/WANIpv4Checker.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "engine/Loop.h"
#include "testing/EngineSteps.h"
#include "testing/LoopbackHttp.h"
#include "testing/Waits.h"
#include "utility/HttpClient.h"

namespace qx {
namespace {

using namespace std::chrono_literals;

// A loopback web service answering the texts a test sets, per path.
class LoopbackPeer {
  public:
    LoopbackPeer() {
        // The pattern matches whatever path is asked for. The handler runs on the server's thread
        // while the test body changes replies and reads the count, hence the lock on both sides.
        server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            // Counted before the path is looked up, so a request answered with 404 is a hit too.
            ++hits_;
            auto it = replies_.find(req.path);
            if (it == replies_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "text/plain");
        });
        // One request per connection, so that stopping never waits on an idle client.
        server_.set_keep_alive_max_count(1);
        // Listening starts once the route and the connection limit are set.
        listener_.emplace(server_);
    }
    std::string Url(const std::string& path) const { return listener_->Url(path); }
    void Reply(const std::string& path, std::string text) {
        std::lock_guard lock(m_);
        replies_[path] = std::move(text);
    }
    int Hits() {
        std::lock_guard lock(m_);
        return hits_;
    }

  private:
    httplib::Server server_;
    std::mutex m_;
    std::map<std::string, std::string> replies_;
    int hits_ = 0;
    std::optional<qx::testing::LoopbackListener<>> listener_;  // last: stops before the rest go
};

class LookupTest : public ::testing::Test {
  protected:
    // TearDown runs before the fixture's members are destroyed, so the shared client is disposed
    // of while the server still exists.
    void TearDown() override { utility::HttpClient::Instance().OnSingletonDispose(); }
    LoopbackPeer peer;
};

TEST(WANIpv4CheckerTest, TheFirstDottedAddressInTheTextIsTaken) {
    struct Case {
        const char* text;
        const char* ip;
    } cases[] = {
        {"Your address is 203.0.113.7 today", "203.0.113.7"},
        {"<b>10.0.0.255</b> and 192.168.1.1", "10.0.0.255"},
        {"no address here", ""},
        {"1.2.3", ""},
        // Not anchored: the match may start or end inside a longer number.
        {"v1234.5.6.78", "234.5.6.78"},
        {"300.1.2.3", "0.1.2.3"},
        {"01.2.3.4", "1.2.3.4"},
    };
    for (const auto& c : cases) EXPECT_EQ(WANIpv4Checker::GetIPFromHtml(c.text), c.ip) << c.text;
}

TEST_F(LookupTest, ThePublicAddressIsLookedUpOnceFoundThroughTheServicesInOrder) {
    peer.Reply("/ip", "<html>Current IP Address: 203.0.113.7</html>");
    // The first service answers 404, which passes the look-up on to the second; that makes the two
    // hits expected below.
    WANIpv4Checker::Settings().urls = {peer.Url("/missing"), peer.Url("/ip")};
    // The query itself starts the look-up and returns empty at once; the address arrives while
    // frames are stepped.
    EXPECT_FALSE(WANIpv4Checker::WANIpv4());
    EXPECT_TRUE(WANIpv4Checker::isChecking());
    ASSERT_TRUE(testing::FramesUntil([] { return !WANIpv4Checker::isChecking(); }));
    EXPECT_EQ(WANIpv4Checker::WANIpv4(), "203.0.113.7");
    EXPECT_EQ(peer.Hits(), 2);
    // Known: no further look-up.
    WANIpv4Checker::WANIpv4();
    EXPECT_FALSE(WANIpv4Checker::isChecking());
}

TEST_F(LookupTest, AReplyWithoutAnAddressLeavesItUnknownAndTheNextQueryAsksAgain) {
    peer.Reply("/ip", "nothing to see");
    WANIpv4Checker::Settings().urls = {peer.Url("/ip")};
    WANIpv4Checker::WANIpv4();
    ASSERT_TRUE(testing::FramesUntil([] { return !WANIpv4Checker::isChecking(); }));
    // The outcome is read through ip(), because WANIpv4() would start another look-up while the
    // address is unknown.
    EXPECT_FALSE(WANIpv4Checker::ip());
    peer.Reply("/ip", "198.51.100.4");
    WANIpv4Checker::WANIpv4();
    ASSERT_TRUE(testing::FramesUntil([] { return !WANIpv4Checker::isChecking(); }));
    EXPECT_EQ(WANIpv4Checker::ip(), "198.51.100.4");
    // One hit for each of the two look-ups.
    EXPECT_EQ(peer.Hits(), 2);
}

TEST_F(LookupTest, ALookUpThatCannotStartIsNotTriedAgainInTheProcess) {
    peer.Reply("/ip", "203.0.113.7");
    // "http://" names no host: the request cannot be made, and the failure stays inside.
    WANIpv4Checker::Settings().urls = {"http://", peer.Url("/ip")};
    EXPECT_FALSE(WANIpv4Checker::WANIpv4());
    EXPECT_TRUE(WANIpv4Checker::isChecking());
    for (int i = 0; i < 10; ++i) engine::Loop::Step(1.0f / 30);
    // Asked again after ten frames, the checker still reaches no service. Unlike a 404, a request
    // that cannot be made ends the walk, so the working /ip behind it is not tried either.
    EXPECT_FALSE(WANIpv4Checker::WANIpv4());
    EXPECT_EQ(peer.Hits(), 0);
}

TEST(WANIpv4CheckerSettingsTest, WithoutAServiceNoLookUpStarts) {
    struct Case {
        std::vector<std::string> urls;
    } cases[] = {{{}}, {{"ftp://127.0.0.1/ip", "file:///etc/hostname"}}};
    for (const auto& c : cases) {
        WANIpv4Checker::Settings().urls = c.urls;
        EXPECT_FALSE(WANIpv4Checker::WANIpv4());
        EXPECT_FALSE(WANIpv4Checker::isChecking());
    }
}

// The getter reads the city from address_detail and the coordinates from point, where they are
// strings. The bad-reply cases edit this text by searching for exact pieces such as "status":0; if
// a piece is reworded, find returns npos and replace throws.
const char* kLocationReply = R"({"address":"CN|Guangdong","status":0,"content":{
    "address":"Guangdong Shenzhen","point":{"x":"114.02","y":"22.54"},
    "address_detail":{"city":"Shenzhen","city_code":340,"district":"","province":"Guangdong",
    "street":"","street_number":""}}})";

class LocationTest : public LookupTest {
  protected:
    void SetUp() override {
        apptest::Install<IConstData>(dict);
        // The lambda keeps a pointer to this fixture, so the setting is usable just as long as the
        // fixture lives.
        LocalitionWebGetter::Settings().reachable = [this] { return reachable.load(); };
    }
    // The getter as the platform layer creates it, with the service at `path`.
    LocalitionWebGetter& Create(const std::string& path) {
        // The address goes in before Instance(), which may be the call that creates the getter.
        dict->texts[LocalitionWebGetter::ServiceAddressText] = peer.Url(path);
        return LocalitionWebGetter::Instance();
    }
    std::shared_ptr<apptest::FakeConstData> dict = std::make_shared<apptest::FakeConstData>();
    std::atomic<bool> reachable{true};
};

TEST_F(LocationTest, TheLocationIsTheCityAndPointOfTheReply) {
    peer.Reply("/loc", kLocationReply);
    reachable = false;
    auto& getter = Create("/loc");
    EXPECT_EQ(getter.Localition(), "unknown");
    // Sixty steps of 1/30 s make two seconds of engine time, enough to show that the fetch is held
    // back and not merely slow.
    for (int i = 0; i < 60; ++i) engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(peer.Hits(), 0);  // waits for the network
    reachable = true;
    ASSERT_TRUE(testing::FramesUntil([&] { return getter.finished(); }));
    EXPECT_EQ(getter.Localition(), "Shenzhen (114.02,22.54)");
}

TEST_F(LocationTest, ABadReplyLeavesTheLocationUnknown) {
    // The counts 11, 10 and 3 are the lengths of the pieces replaced. 3e9 lies above the 32-bit
    // limit of 2147483647, and 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits.
    // Neither field appears in the location text, yet a bad value in one rejects the whole reply.
    struct Case {
        const char* what;
        std::string reply;
    } cases[] = {
        // A well-formed body that says "error" anywhere, in any letter case, is not taken.
        {"error text", std::string(kLocationReply)
                           .replace(std::string(kLocationReply).find("\"street\":\"\""), 11,
                                    "\"street\":\"ERROR\"")},
        {"not json", "<html>hello</html>"},
        {"no point", R"({"content":{"address_detail":{"city":"X"}}})"},
        {"no city", R"({"content":{"address_detail":{},"point":{"x":"1","y":"2"}}})"},
        // A number that is no 32-bit integer is bad input, never converted.
        {"a status of 3e9",
         std::string(kLocationReply)
             .replace(std::string(kLocationReply).find("\"status\":0"), 10, "\"status\":3e9")},
        {"a city code past 32 bits",
         std::string(kLocationReply)
             .replace(std::string(kLocationReply).find("340"), 3, "4294967296")},
    };
    for (const auto& c : cases) {
        peer.Reply("/loc", c.reply);
        // Drops the getter of the preceding case. Its finished() would already be true, and the
        // wait below would pass without fetching the new reply.
        LocalitionWebGetter::Instance().OnSingletonRelease();
        LocalitionWebGetter::Instance().OnSingletonDispose();
        auto& getter = Create("/loc");
        // A rejected reply also ends in finished(), so waiting for it does not hang on bad input.
        ASSERT_TRUE(testing::FramesUntil([&] { return getter.finished(); })) << c.what;
        EXPECT_EQ(getter.Localition(), "unknown") << c.what;
    }
}

TEST_F(LocationTest, WithoutAServiceAddressNothingIsFetched) {
    // The network counts as reachable here, so the missing address alone is what stops the fetch
    // during this second of frames.
    auto& getter = LocalitionWebGetter::Instance();
    for (int i = 0; i < 30; ++i) engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(getter.url(), "");
    EXPECT_EQ(getter.Localition(), "unknown");
    EXPECT_EQ(peer.Hits(), 0);
}

}  // namespace
}  // namespace qx
