/*
 * Drives the frame codec in both directions, chiefly through the shared NetMgr::Instance().
 * Outgoing requests are queued with SendRequest or Heartbeat and come back as bytes from encode(),
 * one frame per call. Incoming bytes go in through AddInData, which cuts frames, inflates
 * compressed ones, decodes their messages and leaves the results for Dequeue. The fixture first
 * sets the digest salt, the table of response types and a log capture, since the expected digests,
 * decoded classes and log lines depend on them. FrameCutter is also run on its own, with one
 * instance carried through frames of very different sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/QXIOUtils.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/AccountResponse.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "protocol/ServerResponse.h"
#include "rx/MainThreadScheduler.h"
#include "thrift/Protocol.h"
#include "utility/QXDigests.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Bytes = std::vector<uint8_t>;

std::string DigestText(const std::string& body, const std::string& salt) {
    std::string text;
    // The loop variable must be unsigned: byte 0xFF has to add "255", while a signed char would
    // add "-1" and change the digest.
    for (unsigned char c : body) text += std::to_string(c);
    return utility::Digests::Security::MD5::Get(text + salt);
}

// Holds the setup and helpers for tests that go through the manager. The helpers are static
// because they keep nothing in the fixture: responses wait in the manager's own queue until a test
// takes them out.
class FrameCodecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The same salt is written out again wherever a test computes an expected digest, so
        // changing it here alone breaks those comparisons.
        NetSetting::SetEncodeKey("TestSalt-11");
        // Maps the type number on the wire to the class that is decoded. Numbers left out matter
        // as well: 77 is used later as an unknown type precisely because it has no entry.
        nettest::UseResponseTypes({{3, "com.tolvo.messages.ServerListResponse"},
                                   {4, "com.tolvo.messages.AccountResponse"},
                                   {5, "com.tolvo.messages.LoginResponse"}});
        log_ = std::make_shared<nettest::LogCapture>();
        XLogger::Regist(log_);
    }
    // Must be given the same pointer that SetUp registered, so that later tests do not go on
    // logging into this capture.
    void TearDown() override { XLogger::Unregist(log_); }

    static std::string Login(int32_t session) {
        return thrift::Serialize(msg::LoginResponse(1, session));
    }
    static std::string ServerList(int servers) {
        msg::ServerListResponse list;
        auto v = std::make_shared<std::vector<std::shared_ptr<msg::ServerResponse>>>();
        for (int i = 0; i < servers; ++i)
            v->push_back(std::make_shared<msg::ServerResponse>(i, "s" + std::to_string(i), 1, "h",
                                                               80, true));
        list.set_NewServerResponseList(v);
        return thrift::Serialize(list);
    }
    // Session ids of the queued login answers, in queue order.
    static std::vector<int32_t> DrainSessions() {
        std::vector<int32_t> out;
        // Runs until Dequeue gives nothing, so the queue is empty afterwards and the next round of
        // a test starts clean. Responses of other classes are taken out too, but leave no id
        // behind.
        while (auto rw = NetMgr::Instance().Dequeue())
            if (auto login = rw->As<msg::LoginResponse>()) out.push_back(login->get_SessionId());
        return out;
    }
    // Hands over the stream in reads of `piece` bytes, the last one clipped to what is left: 10
    // bytes in pieces of 4 give reads of 4, 4 and 2. A failed ASSERT here leaves only this helper,
    // not the calling test.
    static void Feed(const Bytes& bytes, size_t piece) {
        for (size_t at = 0; at < bytes.size(); at += piece)
            ASSERT_TRUE(
                NetMgr::Instance().AddInData(bytes.data(), at, std::min(piece, bytes.size() - at)));
    }

    std::shared_ptr<nettest::LogCapture> log_;
};

TEST_F(FrameCodecTest, HeartbeatFrameMatchesTheWireLayout) {
    auto& net = NetMgr::Instance();
    net.SetSessionId(7);
    net.Heartbeat();
    auto frame = net.encode();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), 48u);
    // Big-endian fields: length 0x2C = 44, which leaves out its own 4 bytes (48 - 4), session id
    // 7, message count 1, type 1, body length 1, then the single zero body byte. The 32 digest
    // characters fill the rest: 16 + 32 = 48.
    const Bytes head = {0, 0, 0, 0x2C, 0, 0, 0, 7, 1, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 16), head);
    EXPECT_EQ(std::string(frame->begin() + 16, frame->end()),
              DigestText(std::string(1, '\0'), "TestSalt-11"));
    // The cached heartbeat never enters the pool.
    EXPECT_EQ(NetPoolHelper::PooledRequests(), 0u);
}

TEST_F(FrameCodecTest, DigestWritesEachByteAsItsDecimalNumber) {
    RequestDigest digest;
    // The explicit length keeps the bytes after the embedded zero. The bytes 11, 0 and 255 are
    // joined without padding or separator, giving "11" + "0" + "255" = "110255".
    const std::string body("\x0B\x00\xFF", 3);
    EXPECT_EQ(digest.Compute(body, "salt"), utility::Digests::Security::MD5::Get("110255salt"));
    // An empty body adds no digits, so the digest is that of the salt alone.
    EXPECT_EQ(digest.Compute(std::string(), "salt"), utility::Digests::Security::MD5::Get("salt"));
}

TEST_F(FrameCodecTest, RequestFramesTakeAtMost255AndKeepQueueOrder) {
    auto& net = NetMgr::Instance();
    net.SetSessionId(42);
    for (int i = 0; i < 300; ++i) {
        // The constructor argument is an int8_t and cannot hold 299, hence the remainder. The
        // server id carries the full index, and it is what proves the order at the end.
        msg::ServerRequest request(static_cast<int8_t>(i % 100));
        request.set_Server_id(i);
        net.SendRequest(
            NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(request)));
    }
    std::vector<int32_t> ids;
    // The count field is a single byte, so 300 requests need two frames: 255 in the first and the
    // remaining 45 in the second.
    for (size_t expected : {255u, 45u}) {
        auto frame = net.encode();
        ASSERT_TRUE(frame);
        ParsedRequestFrame parsed;
        std::string error;
        ASSERT_TRUE(ParseRequestFrame(frame->data(), frame->size(), parsed, &error)) << error;
        EXPECT_EQ(parsed.sessionId, 42);
        ASSERT_EQ(parsed.messages.size(), expected);
        for (const auto& m : parsed.messages) {
            EXPECT_EQ(m.type, 4);
            EXPECT_EQ(m.digest, DigestText(m.body, "TestSalt-11"));
            msg::ServerRequest back;
            thrift::Deserialize(back, m.body.data(), m.body.size());
            ids.push_back(back.get_Server_id());
        }
    }
    // Once both frames are taken, encode() gives nothing instead of a frame with a count of zero.
    EXPECT_FALSE(net.encode());
    EXPECT_FALSE(net.NeedSend());
    for (int i = 0; i < 300; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], i);
}

TEST_F(FrameCodecTest, ARequestThatCannotBeWrittenIsDroppedAlone) {
    auto& net = NetMgr::Instance();
    net.SendRequest(NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(1)));
    // A required text left null cannot be written.
    net.SendRequest(NetPoolHelper::CreateRequest(9, std::make_shared<msg::AccountResponse>()));
    net.SendRequest(NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(3)));
    // The failure shows up while the frame is being built. The count must cover only the two
    // requests that were written, and the failed one must not stay queued, or it would fail again
    // on the next call.
    auto frame = net.encode();
    ASSERT_TRUE(frame);
    ParsedRequestFrame parsed;
    ASSERT_TRUE(ParseRequestFrame(frame->data(), frame->size(), parsed, nullptr));
    ASSERT_EQ(parsed.messages.size(), 2u);
    EXPECT_TRUE(log_->Contains("required field UserName not set"));
    EXPECT_EQ(net.QueuedRequests(), 0u);
}

TEST_F(FrameCodecTest, ResponsesDecodeUnderAnyChunking) {
    Bytes stream;
    for (int f = 0; f < 3; ++f) {
        // Each frame puts a type 1 message between two logins, so the reader has to step over it
        // correctly to reach the second login. The middle frame has a different flag from its
        // neighbours, so the flag must be read afresh for each frame.
        auto frame = ResponseFrameBuilder::Build(
            {{5, Login(f * 10 + 1)}, {1, std::string(1, '\0')}, {5, Login(f * 10 + 2)}},
            f == 1 ? 5 : 0);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const std::vector<int32_t> expected = {1, 2, 11, 12, 21, 22};
    // Pieces of 1 and 3 split the length field itself, 4 delivers the first length field with
    // nothing behind it, 17 falls at arbitrary places, and the last size brings all three frames
    // in one read.
    for (size_t piece : {size_t(1), size_t(3), size_t(4), size_t(17), stream.size()}) {
        Feed(stream, piece);
        EXPECT_EQ(DrainSessions(), expected) << "pieces of " << piece;
        EXPECT_EQ(NetMgr::Instance().BufferedInData(), 0u);
    }
}

TEST_F(FrameCodecTest, AHalfFrameWaitsAndFourBytesNeverStartACut) {
    auto& net = NetMgr::Instance();
    auto a = ResponseFrameBuilder::Build({{5, Login(1)}});
    auto b = ResponseFrameBuilder::Build({{5, Login(2)}});
    auto c = ResponseFrameBuilder::Build({{5, Login(3)}});
    Bytes read = a;
    read.insert(read.end(), b.begin(), b.end());
    // The read ends in the middle of the third frame. The two whole frames must be queued at once,
    // without waiting for the rest of the third.
    read.insert(read.end(), c.begin(), c.begin() + static_cast<long>(c.size() / 2));
    ASSERT_TRUE(net.AddInData(read.data(), 0, read.size()));
    EXPECT_EQ(DrainSessions(), (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(net.AddInData(c.data(), c.size() / 2, c.size() - c.size() / 2));
    EXPECT_EQ(DrainSessions(), (std::vector<int32_t>{3}));

    // A length of 0 could never be a valid frame, yet with only the length field present nothing
    // is judged: the 4 bytes stay buffered and AddInData still succeeds. Rejection needs a fifth
    // byte.
    const Bytes zeroLength = {0, 0, 0, 0};
    ASSERT_TRUE(net.AddInData(zeroLength.data(), 0, 4));
    EXPECT_EQ(net.BufferedInData(), 4u);
}

TEST_F(FrameCodecTest, CountsAreUnsignedAndEmptyFramesQueueNothing) {
    auto& net = NetMgr::Instance();
    // 200 does not fit a signed byte: read as signed it would be -56 and no message would be
    // decoded.
    std::vector<std::pair<int16_t, std::string>> many(200, {5, Login(9)});
    for (const auto& frame : {ResponseFrameBuilder::Build({}), ResponseFrameBuilder::Build(many)})
        ASSERT_TRUE(net.AddInData(frame.data(), 0, frame.size()));
    EXPECT_EQ(DrainSessions().size(), 200u);
}

TEST_F(FrameCodecTest, NestedListRecordsSurviveCompression) {
    auto frame = ResponseFrameBuilder::Build({{3, ServerList(40)}}, 1);
    ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
    auto rw = NetMgr::Instance().Dequeue();
    ASSERT_TRUE(rw);
    auto list = rw->As<msg::ServerListResponse>();
    ASSERT_TRUE(list && list->get_NewServerResponseList());
    EXPECT_EQ(list->get_NewServerResponseList()->size(), 40u);
    // Checking the last of the 40 records shows that the reader stayed aligned through the whole
    // nested list, which the size alone would not.
    EXPECT_EQ(*(*list->get_NewServerResponseList())[39]->get_Server_name(), "s39");
    EXPECT_FALSE(rw->As<msg::LoginResponse>());
}

TEST_F(FrameCodecTest, BadMessagesAreDroppedAndTheRestOfTheFrameStillCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, std::string>> messages;
        std::vector<int32_t> sessions;
        const char* logged;
    };
    // In both cases a good login follows the bad message. It can only arrive if the reader skips
    // the bad body by its stated length and does not depend on how far decoding got.
    const std::vector<Case> cases = {
        {"unknown type", {{77, Login(1)}, {5, Login(2)}}, {2}, "Response Protocol Error Id [77]"},
        {"unreadable body", {{5, std::string("\x08\x00", 2)}, {5, Login(3)}}, {3}, nullptr},
    };
    for (const auto& c : cases) {
        log_->lines.clear();
        auto frame = ResponseFrameBuilder::Build(c.messages);
        ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
        EXPECT_EQ(DrainSessions(), c.sessions) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log_->Contains(c.logged)) << c.name;
        }
    }
}

TEST_F(FrameCodecTest, ImpossibleLengthsAreRejectedAndTheBufferDropped) {
    // Every head has five bytes because four are not enough for a verdict. The field leaves out
    // its own size, so the frame length is the value plus 4: 1 gives 5, and 0xFFFFFFFF wraps to 3
    // in 32 bits.
    const std::vector<Bytes> heads = {
        {0x00, 0x00, 0x00, 0x01, 0x00},  // a frame of 5 bytes has no count
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00},  // wraps round to a frame of 3 bytes
        {0x80, 0x00, 0x00, 0x00, 0x00},  // negative as a signed length
        {0x02, 0x00, 0x00, 0x00, 0x00},  // above the frame bound
    };
    NetSetting::maxPackageLength = 1 << 20;
    for (const auto& head : heads) {
        auto& net = NetMgr::Instance();
        EXPECT_FALSE(net.AddInData(head.data(), 0, head.size()));
        EXPECT_EQ(net.BufferedInData(), 0u);
    }
    // A compressed frame whose messages inflate past the bound is cut off there.
    std::vector<std::pair<int16_t, std::string>> big(60, {5, std::string(20000, '\0')});
    // The bodies alone come to 60 * 20000 = 1200000 bytes, above the bound of 1048576, while the
    // run of zeros compresses to far less. The frame therefore passes the length check and meets
    // the bound only during inflation. That is logged, and AddInData still returns true.
    auto frame = ResponseFrameBuilder::Build(big, 1);
    ASSERT_LT(frame.size(), size_t(1) << 20);
    EXPECT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
    EXPECT_TRUE(log_->Contains("inflated data exceeds the frame bound"));
}

// A frame of `size` bytes, length field included, whose bytes after the field run from `seed`.
Bytes CutterFrame(size_t size, uint8_t seed) {
    Bytes frame(size);
    const auto length = QXIOUtils::int2ByteArray(static_cast<int32_t>(size - 4));
    std::copy(length.begin(), length.end(), frame.begin());
    // The values wrap at 256, and each frame gets its own seed, so a frame cut at a wrong offset
    // or mixed with leftover bytes fails the comparison. For size 7 and seed 1 the frame is 0, 0,
    // 0, 3, 5, 6, 7.
    for (size_t i = 4; i < size; ++i) frame[i] = static_cast<uint8_t>(seed + i);
    return frame;
}

TEST(FrameCutterTest, FramesComeOutWholeAcrossReadsWhileALargeBufferIsKept) {
    // One cutter for every case, so each starts with the buffer the ones before left: grown to a
    // large frame's length, kept, then filled by frames split at any point (length field
    // included) and by runs of frames that share reads.
    constexpr size_t kMax = size_t(12) << 20;
    struct Case {
        size_t size;
        size_t count;  // frames back to back
        size_t piece;  // bytes per read
    };
    const Case cases[] = {
        {size_t(6) << 20, 1, 16384},  // grows the buffer once
        {size_t(10) << 20, 1, 7001},  // larger still, reads that straddle the length field
        {100, 40, 3},                 // small frames in the kept buffer
        {size_t(5) << 20, 2, 1 << 20},
        {kMax, 1, 65536},  // exactly at the limit
        {7, 300, 1000},
        {size_t(6) << 20, 3, 999999},  // reads carry the end of one frame and the start of the next
    };
    FrameCutter cutter;
    uint8_t seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " x " + std::to_string(c.count) + " in reads of " +
                     std::to_string(c.piece));
        Bytes stream;
        std::vector<Bytes> frames;
        for (size_t i = 0; i < c.count; ++i) {
            frames.push_back(CutterFrame(c.size, ++seed));
            stream.insert(stream.end(), frames.back().begin(), frames.back().end());
        }
        size_t cut = 0;
        for (size_t at = 0; at < stream.size(); at += c.piece) {
            cutter.Append(stream.data() + at, std::min(c.piece, stream.size() - at));
            const uint8_t* frame = nullptr;
            size_t size = 0;
            FrameCutter::Result r;
            // One read can complete many frames: 1000 bytes hold 142 frames of 7 bytes and 6 bytes
            // of the next. Next is therefore called until it stops returning Frame, and the loop
            // must end with NeedMore, as Invalid would mean the cutter lost its place.
            while ((r = cutter.Next(frame, size, kMax)) == FrameCutter::Result::Frame) {
                ASSERT_LT(cut, frames.size());
                ASSERT_EQ(size, c.size);
                ASSERT_TRUE(std::equal(frame, frame + size, frames[cut].begin())) << cut;
                ++cut;
            }
            ASSERT_EQ(r, FrameCutter::Result::NeedMore);
        }
        EXPECT_EQ(cut, c.count);
        EXPECT_EQ(cutter.Buffered(), 0u);
    }
    // One byte past the limit is no frame, whatever buffer is kept.
    const Bytes over = CutterFrame(16, 0);
    // Five bytes are enough for the cutter to judge the length, so the oversized frame never has
    // to be built. The field holds kMax + 1 - 4, which stands for a frame of kMax + 1 bytes; kMax
    // itself was accepted above.
    Bytes head(over.begin(), over.begin() + 5);
    const auto length = QXIOUtils::int2ByteArray(static_cast<int32_t>(kMax + 1 - 4));
    std::copy(length.begin(), length.end(), head.begin());
    cutter.Append(head.data(), head.size());
    const uint8_t* frame = nullptr;
    size_t size = 0;
    EXPECT_EQ(cutter.Next(frame, size, kMax), FrameCutter::Result::Invalid);
}

TEST_F(FrameCodecTest, CorruptGzipWhileEnteringAsksForTheLoginAgain) {
    auto host = std::make_shared<nettest::RecordingHost>();
    NetHost::Set(host);
    auto frame = ResponseFrameBuilder::Build({{5, Login(1)}}, 1);
    // Starts after the 6-byte frame head and the 10-byte gzip header, and stops before the 8-byte
    // gzip trailer. The frame is still cut normally and recognised as gzip, so the failure comes
    // from the compressed data itself.
    for (size_t i = 16; i < frame.size() - 8; ++i) frame[i] ^= 0x5A;
    for (bool entering : {false, true}) {
        host->entering = entering;
        ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
        // The resend request is run by the main-thread scheduler, so it is pumped after each
        // frame. Two corrupt frames with a single resend show that only the one received while
        // entering asks for the login.
        rx::MainThreadScheduler::Pump(rx::FramePoint::UpdatePass);
    }
    EXPECT_EQ(host->resends.load(), 1);
    EXPECT_TRUE(log_->Contains("Decode Error ["));
    EXPECT_EQ(NetMgr::Instance().QueuedResponses(), 0u);
}

TEST_F(FrameCodecTest, IgnoringDropsWholeMessagesButKeepsFraming) {
    auto& net = NetMgr::Instance();
    auto a = ResponseFrameBuilder::Build({{5, Login(1)}});
    auto b = ResponseFrameBuilder::Build({{5, Login(2)}});
    net.SetIgnoreReqResp(true);
    // Ignoring starts before the frame is complete. Its bytes must still be buffered and cut: if
    // they were thrown away, the 3 bytes that follow later would be taken for the start of a frame
    // and b would be misread.
    ASSERT_TRUE(net.AddInData(a.data(), 0, a.size() - 3));
    net.SendRequest(NetPoolHelper::CreateRequest(4, std::make_shared<msg::ServerRequest>(1)));
    EXPECT_FALSE(net.NeedSend());
    // The heartbeat is exempt from ignoring, unlike the request just before it, so there is
    // something to send again.
    net.Heartbeat();
    EXPECT_TRUE(net.NeedSend());
    // An injected response still reaches the queue.
    net.enqueueResponse(
        NetPoolHelper::CreateResponse(5, std::make_shared<msg::LoginResponse>(1, 99)));
    // Completes the first frame while ignoring is still on, so login 1 is dropped. Switching it
    // off afterwards must not bring that login back.
    ASSERT_TRUE(net.AddInData(a.data(), a.size() - 3, 3));
    net.SetIgnoreReqResp(false);
    ASSERT_TRUE(net.AddInData(b.data(), 0, b.size()));
    EXPECT_EQ(DrainSessions(), (std::vector<int32_t>{99, 2}));
}

TEST_F(FrameCodecTest, ExtendDataIsInflatedAndQueuedLikeASocketResponse) {
    const auto body = Login(31);
    auto gz = GzipBytes(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    TBasePtr handled;
    // Only the low 16 bits of the type count: 0x10005 is handled as type 5. The callback runs
    // before the call returns, which is why `handled` can be checked right away.
    NetMgr::Instance().UnzipExtendData(0x10005, gz, [&](const TBasePtr& r) { handled = r; });
    ASSERT_TRUE(handled);
    auto rw = NetMgr::Instance().Dequeue();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->responseType, 5);
    EXPECT_EQ(rw->response, handled);
    // Data that is not gzip throws to the caller here, whereas a corrupt frame given to AddInData
    // is only logged.
    Bytes broken = {1, 2, 3};
    EXPECT_ANY_THROW(NetMgr::Instance().UnzipExtendData(5, broken, nullptr));
}

TEST_F(FrameCodecTest, AFrameOfBadMessagesLogsOneLineWithTheCount) {
    using Messages = std::vector<std::pair<int16_t, std::string>>;
    const std::string unreadable("\x08\x00", 2);
    Messages mixed;
    // The indices 1, 4 and 7 become unreadable, so 3 of the 8 messages are dropped and 5 are
    // queued.
    for (int i = 0; i < 8; ++i)
        mixed.push_back(i % 3 == 1 ? std::pair<int16_t, std::string>{5, unreadable}
                                   : std::pair<int16_t, std::string>{5, Login(i)});
    struct Case {
        const char* name;
        Messages messages;
        uint8_t flag;
        size_t queued;
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases = {
        {"unknown types",
         Messages(255, {77, Login(1)}),
         0,
         0,
         {"255 of 255 messages dropped", "Response Protocol Error Id [77]"}},
        {"unreadable bodies, compressed",
         Messages(255, {5, unreadable}),
         1,
         0,
         {"255 of 255 messages dropped"}},
        {"some bad among good", mixed, 0, 5, {"3 of 8 messages dropped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_->Clear();
        const auto frame = ResponseFrameBuilder::Build(c.messages, c.flag);
        ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
        EXPECT_EQ(DrainSessions().size(), c.queued);
        const auto lines = log_->Lines();
        // A frame can hold 255 bad messages, so one line per message would flood the log. Exactly
        // one line with the totals is expected, however many were dropped.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("2 Decode Error ["), std::string::npos) << lines[0];
        for (const auto& part : c.logged)
            EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
}

TEST_F(FrameCodecTest, HittingTheInflationCapIsLoggedEvenWhenTheMessagesFit) {
    NetSetting::maxPackageLength = 4096;
    // One message, then more inflated bytes than the cap allows behind it.
    const auto message = ResponseFrameBuilder::Build({{5, Login(41)}});
    // Skips the 4-byte length, the flag and the count, which stay outside the compressed part. The
    // 10000 zeros then push the data past the cap of 4096, while the login at the front lies well
    // within it.
    Bytes inflated(message.begin() + 6, message.end());
    inflated.resize(inflated.size() + 10000, 0);
    const auto gz = GzipBytes(inflated.data(), inflated.size());
    Bytes frame;
    // The length covers the flag and count bytes as well as the gzip data, hence the 2.
    const auto length = QXIOUtils::int2ByteArray(static_cast<int32_t>(gz.size() + 2));
    frame.insert(frame.end(), length.begin(), length.end());
    frame.push_back(1);
    frame.push_back(1);
    frame.insert(frame.end(), gz.begin(), gz.end());
    ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
    EXPECT_EQ(DrainSessions(), (std::vector<int32_t>{41}));
    EXPECT_EQ(log_->Count("inflated data exceeds the frame bound"), 1u);
    EXPECT_EQ(log_->Lines().size(), 1u);
}

TEST_F(FrameCodecTest, OneManagerKeepsDecodingPastTheProtocolsMessageSizeLimit) {
    // The in side reads every body with one reader: what it has read must not add up against the
    // protocol library's limit of 100 MiB per message.
    msg::LoginResponse big(1, 5);
    // 30 bodies of 4 MiB make 120 MiB. A reader that kept a running total would pass 100 MiB in
    // the 25th frame and fail from there on, although each body is far below the limit.
    big.set_Server_name(std::string(size_t(4) << 20, 's'));
    const auto frame = ResponseFrameBuilder::Build({{5, thrift::Serialize(big)}});
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
        auto rw = NetMgr::Instance().Dequeue();
        ASSERT_TRUE(rw && rw->As<msg::LoginResponse>()) << "frame " << i;
        EXPECT_EQ(rw->As<msg::LoginResponse>()->get_Server_name()->size(), size_t(4) << 20);
    }
    EXPECT_TRUE(log_->Lines().empty());
}

}  // namespace
}  // namespace qx
