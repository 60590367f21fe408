#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "framework/QXPath.h"
#include "testing/LoopbackHttp.h"
#include "testing/Waits.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXWebImage.h"

namespace qx::utility {
namespace {

using namespace std::chrono_literals;
using engine::Ref;
using engine::Texture2D;

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(crc);
}

// A one-colour RGBA PNG of the given size.
std::string Png(uint32_t w, uint32_t h) {
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) raw += std::string(1, '\0') + std::string(w * 4, '\x7f');
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf len = static_cast<uLongf>(packed.size());
    compress(packed.data(), &len, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           Chunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5)) +
           Chunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), len)) +
           Chunk("IEND", "");
}

// The request time-out of the case about retries (the others take the hang guard): long enough
// that a loaded machine still answers a plain request within it.
constexpr std::chrono::milliseconds kRequestTimeout{1500};

class WebImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXHttpHelperV2::SetDefaultOptions();
        HttpClient::Defaults().RequestTimeout = qx::testing::kWaitLimit;
        QXPath::DownloadRootPath() = dir_.Path();
        png_ = Png(3, 2);
        server_.Get("/img.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(png_, "image/png");
        });
        server_.Get("/missing.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = 404;
        });
        server_.Get("/page.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("<html>not an image</html>", "text/html");
        });
        // The first two answers send a few bytes and go silent; later ones complete.
        server_.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            const int n = ++hits_;
            res.set_content_provider(
                png_.size(), "image/png",
                [this, n](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (n <= 2) {
                        sink.write(png_.data() + offset, std::min<size_t>(length, 10));
                        stalled_.Wait();  // silent until the test ends: the time-out comes first
                        return false;
                    }
                    return sink.write(png_.data() + offset, length);
                });
        });
        server_.set_keep_alive_timeout(1);
        listener_.emplace(server_);
    }
    void TearDown() override {
        HttpClient::Instance().OnSingletonDispose();
        stalled_.Open();  // the listener's stop waits for the stalled handlers
        listener_.reset();
    }
    std::string Url(const std::string& p) const { return listener_->Url(p); }
    static bool Pump(const std::function<bool()>& done) {
        return qx::testing::WaitUntil([&] {
            HttpClient::Instance().Pump();
            return done();
        });
    }

    test::TempDir dir_;
    httplib::Server server_;
    std::string png_;
    std::atomic<int> hits_{0};
    qx::testing::Gate stalled_;
    std::optional<qx::testing::LoopbackListener<>> listener_;  // last: stops before the rest go
};

TEST_F(WebImageTest, WaitersShareOneDownloadAndLaterCallsHitTheCache) {
    std::vector<std::pair<int, Texture2D*>> got;
    WebImage::LoadWebImage(
        Url("/img.png"), [&](const Ref<Texture2D>& t) { got.emplace_back(1, t.Get()); }, 5);
    WebImage::LoadWebImage(
        Url("/img.png"), [&](const Ref<Texture2D>& t) { got.emplace_back(2, t.Get()); }, 5);
    ASSERT_TRUE(Pump([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 2);
    ASSERT_NE(got[0].second, nullptr);
    EXPECT_EQ(got[0].second, got[1].second);
    EXPECT_EQ(got[0].second->width(), 3);
    EXPECT_EQ(got[0].second->height(), 2);
    EXPECT_EQ(hits_, 1);
    EXPECT_EQ(test::ReadText(WebImage::CachePath(Url("/img.png"))), png_);

    bool cached = false;
    WebImage::LoadWebImage(
        Url("/img.png"), [&](const Ref<Texture2D>& t) { cached = static_cast<bool>(t); }, 5);
    EXPECT_TRUE(cached);  // synchronous, from the file
    EXPECT_EQ(hits_, 1);
}

TEST_F(WebImageTest, FailuresAnswerEveryWaiterAndAreRetriedLater) {
    for (const char* path : {"/missing.png", "/page.png"}) {
        hits_ = 0;
        int answers = 0;
        bool anyTexture = false;
        auto cb = [&](const Ref<Texture2D>& t) {
            ++answers;
            anyTexture |= static_cast<bool>(t);
        };
        WebImage::LoadWebImage(Url(path), cb, 1);
        WebImage::LoadWebImage(Url(path), cb, 1);
        ASSERT_TRUE(Pump([&] { return answers == 2; })) << path;
        EXPECT_FALSE(anyTexture) << path;
        EXPECT_FALSE(std::filesystem::exists(WebImage::CachePath(Url(path)))) << path;
        WebImage::LoadWebImage(Url(path), cb, 1);
        ASSERT_TRUE(Pump([&] { return answers == 3; })) << path;
        EXPECT_EQ(hits_, 2) << path;  // a new download, not a dead waiting list
    }
}

TEST_F(WebImageTest, RequestThatCannotStartLeavesNoDeadWaitingList) {
    int answers = 0;
    auto cb = [&](const Ref<Texture2D>&) { ++answers; };
    // Each call is told, none joins a waiting list left by the one before.
    EXPECT_ANY_THROW(WebImage::LoadWebImage("not an address", cb, 1));
    EXPECT_ANY_THROW(WebImage::LoadWebImage("not an address", cb, 1));
    EXPECT_EQ(answers, 0);
}

TEST_F(WebImageTest, RetriesResumeUntilTheImageIsComplete) {
    HttpClient::Defaults().RequestTimeout = kRequestTimeout;  // the stalled answers time out
    int answers = 0;
    Ref<Texture2D> texture;
    WebImage::LoadWebImage(
        Url("/slow.png"),
        [&](const Ref<Texture2D>& t) {
            ++answers;
            texture = t;
        },
        5);
    ASSERT_TRUE(Pump([&] { return answers > 0; }));
    for (int i = 0; i < 20; ++i) HttpClient::Instance().Pump();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(test::ReadText(WebImage::CachePath(Url("/slow.png"))), png_);
}

TEST_F(WebImageTest, UndecodableLocalFileFailsAfterItsRetries) {
    test::WriteText(dir_ / "bad.img", "garbage");
    EXPECT_ANY_THROW(WebImage::LoadLocalImage(dir_ / "bad.img", nullptr,
                                              48));  // index 48, 49, 50, then the failure
}

// Only reading and decoding are tried again: a receiver that fails is not handed the image a
// second time (nor held up for the retries); its failure goes straight to the caller.
TEST_F(WebImageTest, AFailingReceiverIsCalledOnce) {
    test::WriteText(dir_ / "good.img", png_);
    int calls = 0;
    EXPECT_THROW(WebImage::LoadLocalImage(
                     dir_ / "good.img",
                     [&](const engine::Ref<engine::Texture2D>&) {
                         ++calls;
                         throw std::runtime_error("receiver failed");
                     },
                     0),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qx::utility
