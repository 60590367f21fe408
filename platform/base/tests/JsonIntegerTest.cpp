// The checked conversion of a JSON number into an integer type: integers within the range only;
// a float (3e9, 6e23, a number too long for 64 bits, which the parser keeps as one), a number
// outside the range, a boolean or a text is refused, never converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/JsonInteger.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(JsonInteger, TakesIntegersWithinTheRangeOnly) {
    EXPECT_EQ(qx::JsonIntegerIf<int32_t>(json::parse("2147483647")), 2147483647);
    EXPECT_EQ(qx::JsonIntegerIf<int32_t>(json::parse("-2147483648")), INT32_MIN);
    EXPECT_EQ(qx::JsonIntegerIf<int8_t>(json::parse("-128")), int8_t{-128});
    EXPECT_EQ(qx::JsonIntegerIf<uint64_t>(json::parse("18446744073709551615")), UINT64_MAX);
    EXPECT_EQ(qx::JsonIntegerIf<int64_t>(json::parse("-9223372036854775808")), INT64_MIN);
    EXPECT_EQ(qx::JsonIntegerIf<int16_t>(ordered_json(int64_t{-5})), int16_t{-5});
    const std::string longNumber(130, '9');
    const std::vector<std::string> refused = {
        "3e9",      "6e23",          "1e2",         "8.0",        "8.5",
        "-0.5",     "2147483648",    "-2147483649", "4294967296", "18446744073709551615",
        "true",     "\"8\"",         "null",        "[8]",        "{}",
        longNumber, "-" + longNumber};
    for (const auto& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(qx::JsonIntegerIf<int32_t>(json::parse(text)));
        EXPECT_FALSE(qx::JsonIntegerIf<int32_t>(ordered_json::parse(text)));
    }
    EXPECT_FALSE(qx::JsonIntegerIf<uint32_t>(json::parse("-1")));
    EXPECT_FALSE(qx::JsonIntegerIf<int64_t>(json::parse("9223372036854775808")));
    EXPECT_FALSE(qx::JsonIntegerIf<int8_t>(json::parse("300")));
}

TEST(JsonInteger, TheRaisingFormNamesWhatAndTheRange) {
    EXPECT_EQ(qx::JsonInteger<int32_t>(json::parse("7"), "count"), 7);
    try {
        (void)qx::JsonInteger<int32_t>(json::parse("3e9"), "count");
        ADD_FAILURE() << "3e9 was taken";
    } catch (const qx::FormatException& e) {
        EXPECT_STREQ(e.what(),
                     "count: 3000000000.0 is not an integer from -2147483648 to 2147483647");
    }
    // A long value is cut short in the message; a text that is not UTF-8 does not stop it.
    try {
        (void)qx::JsonInteger<int8_t>(json(std::string(100, 'x') + "\xff"));
        ADD_FAILURE();
    } catch (const qx::FormatException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "a value: \"" + std::string(39, 'x') + "... is not an integer from -128 to 127");
    }
}

TEST(JsonInteger, AMemberIsNoneWhenMissingOrNullAndRaisesWhenBad) {
    const auto doc = ordered_json::parse(R"({"a": 5, "b": null, "c": 6e23, "d": "5"})");
    EXPECT_EQ(qx::JsonIntegerMember<int32_t>(doc, "a"), 5);
    EXPECT_FALSE(qx::JsonIntegerMember<int32_t>(doc, "b"));
    EXPECT_FALSE(qx::JsonIntegerMember<int32_t>(doc, "missing"));
    EXPECT_FALSE(qx::JsonIntegerMember<int32_t>(ordered_json::parse("[5]"), "a"));
    EXPECT_THROW((void)qx::JsonIntegerMember<int32_t>(doc, "c"), qx::FormatException);
    EXPECT_THROW((void)qx::JsonIntegerMember<int32_t>(doc, "d"), qx::FormatException);
}

}  // namespace
