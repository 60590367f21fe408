/*
 * Pins down the text that composite patterns of the form {index,width:format} produce. One table
 * covers alignment, standard and custom number formats and the kinds of argument; a second covers
 * the default text of double and float. The last test feeds broken patterns to the throwing Format
 * and to TryFormat, which hands the pattern back instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/Exception.h"
#include "base/Format.h"

namespace {

// The arguments are already FormatArg values, so one table can mix integers, floating values,
// texts and optionals.
struct Case {
    std::string format;
    std::vector<qx::FormatArg> args;
    std::string expected;
};

// Stands for a type that is formatted through its own ToString member.
struct Named {
    std::string ToString() const { return "named"; }
};

// A positive width pads on the left, a negative one on the right, and a text longer than the width
// is not cut. The width counts é as one character. Hexadecimal follows the size of the type: -1
// gives eight F as an int but two as an int8_t.
TEST(Format, CompositeCases) {
    // Halves round away from zero: 2.5 gives 3 and 0.125 gives 0.13. 1.005 gives 1.00 because the
    // stored double lies just below it. G turns scientific once the exponent reaches the
    // precision: 12345 has exponent 4, so G3 gives 1.23E+04 and G5 gives 12345. F1 keeps the sign
    // of a value rounded to zero, while the custom 0.00 drops it.
    const std::vector<Case> cases = {
        {"{0}/{1}", {3, 10}, "3/10"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{{0}}}", {7}, "{7}"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,3}]", {"abcd"}, "[abcd]"},
        {"[{0,4}]", {"é"}, "[   é]"},
        {"{0}", {true}, "True"},
        {"{0}", {false}, "False"},
        {"{0}", {nullptr}, ""},
        {"{0}", {'x'}, "x"},
        {"{0}", {int8_t{-5}}, "-5"},
        {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:G3}", {12345}, "1.23E+04"},
        {"{0:g2}", {-12345}, "-1.2e+04"},
        {"{0:G1}", {99}, "1E+02"},
        {"{0:G5}", {12345}, "12345"},
        {"{0:G9}", {12345u}, "12345"},
        {"{0:x2}", {10}, "0a"},
        {"{0:X2}", {255}, "FF"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:x2}", {int8_t{-1}}, "ff"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N}", {-1234}, "-1,234.00"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:f2}", {3.14159}, "3.14"},
        {"{0:F0}", {2.5}, "3"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F2}", {1.005}, "1.00"},
        {"{0:F1}", {-0.04}, "-0.0"},
        {"{0:F3}", {5}, "5.000"},
        {"{0:P1}", {0.256}, "25.6 %"},
        {"{0:E2}", {12345.0}, "1.23E+004"},
        {"{0:P0}", {3}, "300 %"},
        {"{0:E1}", {15}, "1.5E+001"},
        {"{0:E0}", {-25}, "-3E+001"},
        {"{0:G3}", {1234.5}, "1.23E+03"},
        {"{0:G3}", {0.5}, "0.5"},
        {"{0:00}", {5}, "05"},
        {"{0:00}:{1:00}", {3, 7}, "03:07"},
        {"{0:0.00}", {2.5}, "2.50"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:0.#}", {2.0}, "2"},
        {"{0:0%}", {0.25}, "25%"},
        {"{0}", {Named{}}, "named"},
        {"{0}", {std::optional<std::string>()}, ""},
        {"{0}", {std::optional<std::string>("v")}, "v"},
        {"no args", {}, "no args"},
        {"{0 ,3}", {1}, "  1"},
        {"{0:F2}", {1e20}, "100000000000000000000.00"},
        {"{0:N0}", {-1234567.5}, "-1,234,568"},
        {"{0:#.##}", {0.0}, ""},
        {"{0:0.00}", {-0.001}, "0.00"},
        {"{0,6:F1}|{1,-4}|", {2.25, "ab"}, "   2.3|ab  |"},
        {"{0:E0}", {0.0}, "0E+000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qx::FormatList(c.format, c.args), c.expected) << c.format;
    }
}

// Size alone does not decide on the exponent form: 1e15 becomes 1E+15, yet 1234567890123456, which
// needs all its digits, stays plain. On the small side 0.0001 is plain and 0.00001 is 1E-05.
TEST(Format, DefaultTextOfFloatingValuesIsShortestRoundTrip) {
    const std::vector<std::pair<double, std::string>> doubles = {
        {0.1, "0.1"},
        {1.0, "1"},
        {-60.0, "-60"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1234567890123456"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-10, "1.5E-10"},
        {1e300, "1E+300"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : doubles) {
        EXPECT_EQ(qx::DoubleToString(value), text);
        EXPECT_EQ(qx::Format("{0}", value), text);
    }
    // Floats need their own path: 0.1f widened to double would need many more digits than 0.1 to
    // round-trip.
    const std::vector<std::pair<float, std::string>> floats = {
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {16777216.0f, "16777216"},
        {1e7f, "1E+07"},
        {3.4028235e38f, "3.4028235E+38"},
    };
    for (const auto& [value, text] : floats) {
        EXPECT_EQ(qx::FloatToString(value), text);
        EXPECT_EQ(qx::Format("{0}", value), text);
    }
}

TEST(Format, MalformedTextOrMissingArgumentThrows) {
    // Each pattern gets a single argument, so a{1} is well formed but asks for an argument that is
    // not there.
    const std::vector<std::string> bad = {"{",    "}",     "{0",     "a{1}", "{x}",
                                          "{0,}", "{0,a}", "{0:x{}", "{-1}", "{0}}x}"};
    for (const auto& format : bad) {
        EXPECT_THROW(qx::Format(format, 1), qx::FormatException) << format;
        // The tolerant form shows such a pattern as written.
        EXPECT_EQ(qx::TryFormat(format, 1), format);
    }
    EXPECT_EQ(qx::TryFormat("{0}/{1}", 3, 10), "3/10");
    // D takes integers only, and Q is no known format letter.
    EXPECT_THROW(qx::Format("{0:D2}", 1.5), qx::FormatException);
    EXPECT_THROW(qx::Format("{0:Q}", 1), qx::FormatException);
    try {
        qx::Format("{1}", 1);
        FAIL();
    } catch (const qx::FormatException& e) {
        EXPECT_STREQ(e.what(), "Input string was not in a correct format.");
    }
}

}  // namespace
