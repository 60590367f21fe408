/*
 * Feeds hand-written byte strings through in-memory streams and checks what the StreamExtension
 * readers return for integers and counted strings. A reader takes its bytes from the stream's
 * current position, so tests that compare readers on the same bytes open a new stream for each,
 * while others chain reads on one stream to check the positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "ui/toolkit/StreamExtension.h"

namespace qx {
namespace {

std::istringstream Bytes(std::string bytes) { return std::istringstream(std::move(bytes)); }

TEST(StreamExtension, IntegersAreLittleEndianAndSigned) {
    struct Case {
        std::string bytes;
        int64_t i16, i32, i64;
    };
    // Lengths are passed because the literals contain zero bytes, which would otherwise end the
    // string. In the last row the low two bytes 00 80 give 0x8000, negative as 16 bits but 32768
    // as 32 bits.
    const Case cases[] = {
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0x0201, 0x04030201,
         0x0807060504030201},
        {std::string(8, '\xff'), -1, -1, -1},
        {std::string("\x00\x80\x00\x00\x00\x00\x00\x80", 8), INT16_MIN, 0x8000, INT64_MIN + 0x8000},
    };
    for (const auto& c : cases) {
        auto a = Bytes(c.bytes);
        EXPECT_EQ(StreamExtension::ReadI16(a), c.i16);
        auto b = Bytes(c.bytes);
        EXPECT_EQ(StreamExtension::ReadI32(b), c.i32);
        auto d = Bytes(c.bytes);
        EXPECT_EQ(StreamExtension::ReadLong(d), c.i64);
    }
}

TEST(StreamExtension, ReadersAdvanceInTurn) {
    auto s = Bytes(std::string("\x34\x12\x78\x56\x34\x12\x01\x00\x00\x00\x00\x00\x00\x00", 14));
    EXPECT_EQ(StreamExtension::ReadI16(s), 0x1234);
    EXPECT_EQ(StreamExtension::ReadI32(s), 0x12345678);
    EXPECT_EQ(StreamExtension::ReadLong(s), 1);
}

TEST(StreamExtension, MissingTrailingBytesReadAsZero) {
    auto s = Bytes(std::string("\x01\x02\x03", 3));
    // The absent fourth byte is the high one, so 01 02 03 reads as 0x00030201.
    EXPECT_EQ(StreamExtension::ReadI32(s), 0x030201);
    // Past the end every reader keeps answering zero.
    EXPECT_EQ(StreamExtension::ReadI16(s), 0);
    EXPECT_EQ(StreamExtension::ReadLong(s), 0);
    EXPECT_EQ(StreamExtension::ReadString(s), "");
}

TEST(StreamExtension, StringsDecodeTheirCountedBytes) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The first four bytes are the little-endian count: 2 before "hiXX" yields "hi". A count of ff
    // ff ff ff yields an empty text although three bytes follow. Splitting the literal after \x80
    // keeps the following a from being read as another hex digit.
    const Case cases[] = {
        {std::string("\x02\x00\x00\x00hiXX", 8), "hi"},
        {std::string("\x00\x00\x00\x00rest", 8), ""},
        {std::string("\x03\x00\x00\x00\xe2\x82\xac", 7), "\xe2\x82\xac"},
        {std::string("\x04\x00\x00\x00\xf0\x9f\x98\x80", 8), "\xf0\x9f\x98\x80"},
        // A stray continuation byte and a cut sequence each become U+FFFD.
        {std::string("\x03\x00\x00\x00\x80"
                     "a\xe2",
                     7),
         "\xef\xbf\xbd"
         "a\xef\xbf\xbd"},
        // Bytes the stream lacks are zeros inside the text.
        {std::string("\x03\x00\x00\x00z", 5), std::string("z\0\0", 3)},
        {std::string("\xff\xff\xff\xff"
                     "abc",
                     7),
         ""},
    };
    for (const auto& c : cases) {
        auto s = Bytes(c.bytes);
        EXPECT_EQ(StreamExtension::ReadString(s), c.text) << c.bytes.size();
    }
}

TEST(StreamExtension, StringLeavesFollowingValuesInPlace) {
    auto s = Bytes(std::string("\x01\x00\x00\x00q\x07\x00", 7));
    EXPECT_EQ(StreamExtension::ReadString(s), "q");
    EXPECT_EQ(StreamExtension::ReadI16(s), 7);
}

}  // namespace
}  // namespace qx
