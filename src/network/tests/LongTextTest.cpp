// Long texts of large plain frames, received into strings of their own (through the cutter's
// appends or read straight into its room) and taken by the records' reader instead of copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/QXIOUtils.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/LoginResponse.h"
#include "protocol/QX8_RedPacketsResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RedPacketsInfo.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Bytes = std::vector<uint8_t>;
constexpr size_t kLong = LongTextScanner::kLongText;
constexpr size_t kMax = size_t(32) << 20;

std::string Text(size_t size, char first) {
    std::string s(size, first);
    for (size_t i = 0; i < size; i += 4099) s[i] = static_cast<char>(first + i % 7);
    return s;
}

std::string Login(size_t nameSize, char first = 'n') {
    msg::LoginResponse answer(1, 9);
    answer.set_Server_name(Text(nameSize, first));
    return thrift::Serialize(answer);
}

// Long texts inside list elements, after fixed-width lists and a nested record, and as a map
// value: `infos` entries, each with a description of `descSize` bytes.
std::string Packets(size_t infos, size_t descSize, size_t mapText) {
    msg::QX8_RedPacketsResponse r(2);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::RedPacketsInfo>>>();
    for (size_t i = 0; i < infos; ++i) {
        auto info = std::make_shared<msg::RedPacketsInfo>();
        info->set_Id(static_cast<int32_t>(i));
        info->set_Name("p" + std::to_string(i));
        info->set_GroupList(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2, 3}));
        info->set_Resource(std::make_shared<msg::QX8_ResourceResponse>(4));
        info->set_Desc(Text(descSize, static_cast<char>('a' + i % 20)));
        list->push_back(info);
    }
    r.set_RedPacketsInfoList(list);
    auto map = std::make_shared<OrderedMap<int32_t, std::string>>();
    map->insert_or_assign(7, "short");
    map->insert_or_assign(8, Text(mapText, 'm'));
    r.set_GroupMap(map);
    return thrift::Serialize(r);
}

// Feeds the stream in reads of `piece` bytes; with `inPlace`, a read goes into the cutter's room
// whenever it offers one, as the socket client does. Returns the frames cut, each with the texts
// the cutter received in place.
struct Cut {
    Bytes frame;
    std::vector<FrameText> texts;
};
std::vector<Cut> Feed(FrameCutter& cutter, const Bytes& stream, size_t piece, bool inPlace) {
    std::vector<Cut> out;
    size_t at = 0;
    while (at < stream.size()) {
        size_t room = 0;
        uint8_t* into = inPlace ? cutter.InPlaceRoom(room) : nullptr;
        const size_t n = std::min({piece, stream.size() - at, into ? room : piece});
        if (into) {
            std::copy_n(stream.data() + at, n, into);
            cutter.Placed(n);
        } else {
            cutter.Append(stream.data() + at, n);
        }
        at += n;
        const uint8_t* frame = nullptr;
        size_t size = 0;
        while (cutter.Next(frame, size, kMax) == FrameCutter::Result::Frame) {
            out.push_back({Bytes(frame, frame + size), std::move(cutter.FrameTexts())});
            cutter.FrameTexts().clear();
        }
    }
    return out;
}

// Where each long text's bytes start in a plain frame of one message, found by its content.
size_t Find(const Bytes& frame, const std::string& text) {
    auto it = std::search(frame.begin(), frame.end(), text.begin(), text.end());
    return it == frame.end() ? 0 : static_cast<size_t>(it - frame.begin());
}

TEST(LongTextTest, TheCutterReceivesEachLongTextOfALargePlainFrameIntoItsOwnString) {
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, std::string>> messages;
        uint8_t flag;
        std::vector<std::string> texts;  // expected, in frame order
    };
    const std::string name = Login(3 * kLong + 5);
    const std::string packets = Packets(3, kLong + 11, 2 * kLong);
    std::vector<std::string> packetTexts;
    for (size_t i = 0; i < 3; ++i)
        packetTexts.push_back(Text(kLong + 11, static_cast<char>('a' + i)));
    packetTexts.push_back(Text(2 * kLong, 'm'));
    const std::vector<Case> cases = {
        {"one text", {{5, name}}, 0, {Text(3 * kLong + 5, 'n')}},
        {"texts in list elements and a map value", {{369, packets}}, 0, packetTexts},
        {"two messages",
         {{5, name}, {1, std::string(1, '\0')}, {5, Login(kLong, 'o')}},
         0,
         {Text(3 * kLong + 5, 'n'), Text(kLong, 'o')}},
        {"a text one byte short", {{5, Login(kLong - 1)}, {5, Login(kLong - 1)}}, 0, {}},
        {"compressed", {{5, name}}, 1, {}},
        // The walk gives up long before a text that follows thousands of small values.
        {"past the walk's budget", {{369, Packets(1200, 3, 2 * kLong)}}, 0, {}},
    };
    for (const auto& c : cases) {
        const Bytes frame = ResponseFrameBuilder::Build(c.messages, c.flag);
        Bytes stream = frame;
        // A small frame behind it shares the last read.
        const Bytes tail = ResponseFrameBuilder::Build({{5, Login(4)}});
        stream.insert(stream.end(), tail.begin(), tail.end());
        for (size_t piece : {size_t(7), size_t(16384), size_t(100000), stream.size()})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(piece) +
                             (inPlace ? ", in place" : ""));
                FrameCutter cutter;
                auto cuts = Feed(cutter, stream, piece, inPlace);
                ASSERT_EQ(cuts.size(), 2u);
                EXPECT_EQ(cutter.Buffered(), 0u);
                EXPECT_EQ(cuts[1].frame, tail);
                EXPECT_TRUE(cuts[1].texts.empty());
                const auto& got = cuts[0];
                ASSERT_EQ(got.frame.size(), frame.size());
                ASSERT_EQ(got.texts.size(), c.texts.size());
                Bytes rebuilt = got.frame;
                size_t after = 0;
                for (size_t i = 0; i < c.texts.size(); ++i) {
                    const auto& t = got.texts[i];
                    EXPECT_EQ(t.bytes, c.texts[i]) << i;
                    EXPECT_GE(t.offset, after);
                    ASSERT_LE(t.offset + t.bytes.size(), frame.size());
                    EXPECT_EQ(t.offset, Find(frame, t.bytes)) << i;
                    std::copy(t.bytes.begin(), t.bytes.end(), rebuilt.begin() + t.offset);
                    after = t.offset + t.bytes.size();
                }
                // Every byte outside the texts came through as it was sent.
                EXPECT_TRUE(rebuilt == frame);
            }
    }
}

TEST(LongTextTest, BytesThatDoNotWalkAsRecordsPlaceNothing) {
    // Message lengths, text lengths and collection counts that cannot hold, each in a large plain
    // frame: the frame is still cut whole, with every byte as it came.
    auto frameOf = [](std::string body) {
        return ResponseFrameBuilder::Build({{5, std::move(body)}});
    };
    auto withLength = [](std::string head, int32_t length, size_t fill) {
        const auto n = QXIOUtils::int2ByteArray(length);
        head.append(n.begin(), n.end());
        head.append(fill, 'x');
        return head;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        // field 1 text whose length runs past the message
        {"text past the message", frameOf(withLength(std::string("\x0b\x00\x01", 3),
                                                     static_cast<int32_t>(3 * kLong), 2 * kLong))},
        {"negative text length",
         frameOf(withLength(std::string("\x0b\x00\x01", 3), -5, 2 * kLong))},
        // a list of texts claiming more elements than bytes
        {"list count past the message",
         frameOf(withLength(std::string("\x0f\x00\x01\x0b", 4), 1 << 30, 2 * kLong))},
        {"unknown type", frameOf(std::string("\x1e\x00\x01", 3) + std::string(2 * kLong, 'x'))},
    };
    for (const auto& [name, frame] : cases) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(name) + (inPlace ? ", in place" : ""));
            FrameCutter cutter;
            auto cuts = Feed(cutter, frame, 16384, inPlace);
            ASSERT_EQ(cuts.size(), 1u);
            EXPECT_TRUE(cuts[0].texts.empty());
            EXPECT_TRUE(cuts[0].frame == frame);
        }
    }
    // A message length past the frame ends the walk too.
    Bytes bad = frameOf(Login(2 * kLong));
    const auto huge = QXIOUtils::int2ByteArray(static_cast<int32_t>(bad.size()));
    std::copy(huge.begin(), huge.end(), bad.begin() + 8);
    FrameCutter cutter;
    auto cuts = Feed(cutter, bad, 16384, true);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_TRUE(cuts[0].texts.empty());
}

class LongTextNetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        nettest::UseResponseTypes({{5, "com.tolvo.messages.LoginResponse"},
                                   {369, "com.tolvo.messages.QX8_RedPacketsResponse"}});
        log_ = std::make_shared<nettest::LogCapture>();
        XLogger::Regist(log_);
    }
    void TearDown() override {
        XLogger::Unregist(log_);
        NetMgr::Instance().reset();
    }
    // Hands the stream to the manager as the socket client does: a read goes into the in-place
    // room when there is one.
    static void Receive(const Bytes& stream, size_t piece) {
        auto& net = NetMgr::Instance();
        for (size_t at = 0; at < stream.size();) {
            uint8_t* room = nullptr;
            size_t size = 0;
            if (auto hold = net.InPlaceRoom(room, size); room) {
                const size_t n = std::min({piece, size, stream.size() - at});
                std::copy_n(stream.data() + at, n, room);
                hold.unlock();
                ASSERT_TRUE(net.AddInPlace(n));
                at += n;
            } else {
                const size_t n = std::min(piece, stream.size() - at);
                ASSERT_TRUE(net.AddInData(stream.data(), at, n));
                at += n;
            }
        }
    }
    std::shared_ptr<nettest::LogCapture> log_;
};

TEST_F(LongTextNetTest, RecordsReadTheSameWhetherTheirTextsCameInPlaceOrNot) {
    const std::vector<std::pair<int16_t, std::string>> messages = {
        {369, Packets(3, kLong + 11, 2 * kLong)}, {5, Login(3 * kLong)}, {5, Login(10)}};
    const Bytes frame = ResponseFrameBuilder::Build(messages);
    for (size_t piece : {size_t(999), size_t(16384), frame.size()}) {
        SCOPED_TRACE(piece);
        Receive(frame, piece);
        for (const auto& [type, body] : messages) {
            auto rw = NetMgr::Instance().Dequeue();
            ASSERT_TRUE(rw);
            ASSERT_EQ(rw->responseType, type);
            EXPECT_TRUE(thrift::Serialize(*rw->response) == body);
        }
        EXPECT_FALSE(NetMgr::Instance().Dequeue());
        EXPECT_EQ(NetMgr::Instance().BufferedInData(), 0u);
    }
}

TEST_F(LongTextNetTest, ARecordThatReadsThroughAPlacedTextIsDropped) {
    // A list the record reads as numbers whose bytes say texts: the walk places the long text,
    // the reader reads its length as a number and goes on through the text's bytes (zeros, so it
    // would end the record there and keep it). The message is dropped, not read from bytes that
    // were never the message's; the next one still counts.
    std::string body;
    body += std::string("\x0f\x00\x02\x0c", 4);  // field 2: the list of records, one entry
    auto put = [&](int32_t v) {
        const auto b = QXIOUtils::int2ByteArray(v);
        body.append(b.begin(), b.end());
    };
    put(1);
    body += std::string("\x0f\x00\x15\x0b", 4);  // its field 21 (numbers) says one text
    put(1);
    put(static_cast<int32_t>(2 * kLong));
    body.append(2 * kLong, '\0');
    body += std::string("\x00\x00", 2);                  // ends the entry and the record
    body.insert(0, std::string("\x03\x00\x01\x02", 4));  // field 1, the required kind
    const Bytes frame = ResponseFrameBuilder::Build({{369, body}, {5, Login(10)}});
    // Without the text placed the same bytes read as a record: only placing can drop it.
    {
        msg::QX8_RedPacketsResponse plain;
        thrift::Deserialize(plain, body.data(), body.size());
        ASSERT_TRUE(plain.get_RedPacketsInfoList());
    }
    // However the frame is cut into reads, whole included.
    for (size_t piece : {size_t(16384), frame.size()}) {
        SCOPED_TRACE(piece);
        log_->lines.clear();
        Receive(frame, piece);
        auto rw = NetMgr::Instance().Dequeue();
        ASSERT_TRUE(rw);
        EXPECT_EQ(rw->responseType, 5);
        EXPECT_FALSE(NetMgr::Instance().Dequeue());
        EXPECT_TRUE(log_->Contains("1 of 2 messages dropped"));
        EXPECT_TRUE(log_->Contains("does not read as its bytes are laid out"));
    }
}

}  // namespace
}  // namespace qx
