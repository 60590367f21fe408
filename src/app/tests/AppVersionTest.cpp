/*
 * Runs AppVersion::Compare through two tables, one of readable versions with their expected sign
 * and one of malformed texts with the words the error must quote. Both tables are tried with the
 * arguments in either order, so neither side of the call may be handled more loosely than the
 * other.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AppVersion.h"
#include "base/Exception.h"

namespace qx {
namespace {

TEST(AppVersionTest, ComparesPieceByPieceWithMissingPiecesAsZero) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Pieces compare as numbers: "1.10" beats "1.9" because 10 > 9, though text order says
    // otherwise. An empty version means unknown and ties with "1.2".
    const Case cases[] = {
        {"1.10", "1.9", 1},      {"2.0", "10.0", -1},   {"1.2", "1.2.5", -1},
        {"1.2.5", "1.2", 1},     {"1.2", "1.2.0", 0},   {"1.2.0.0", "1.2", 0},
        {"1.02", "1.2", 0},      {"3.1.4", "3.1.3", 1}, {"1", "1", 0},
        {"1.0.9", "1.0.10", -1}, {"", "1.2", 0},        {"1.2", "", 0},
        {"2147483647", "1", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppVersion::Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign; ties stay 0.
        EXPECT_EQ(AppVersion::Compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(AppVersionTest, MalformedVersionsAreClearErrors) {
    struct Case {
        const char* text;
        const char* names;  // what the message must quote
    };
    // 2147483648 is one above the largest int32_t, which the table above still accepts.
    const Case cases[] = {
        {"1..2", "piece 2 ''"},
        {"1.a", "piece 2 'a'"},
        {"-1.0", "piece 1 '-1'"},
        {"1.-2", "piece 2 '-2'"},
        {" 1.2", "piece 1 ' 1'"},
        {"1.2.", "piece 3 ''"},
        {"1.2147483648", "piece 2 '2147483648'"},
        {"v1", "piece 1 'v1'"},
        {"1.2 ", "piece 2 '2 '"},
    };
    for (const auto& c : cases) {
        for (bool left : {true, false}) {
            try {
                left ? AppVersion::Compare(c.text, "1.0") : AppVersion::Compare("1.0", c.text);
                // Reached only when Compare returned instead of throwing.
                ADD_FAILURE() << c.text << " was accepted";
            } catch (const FormatException& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(std::string("'") + c.text + "'"), std::string::npos)
                    << message;
                EXPECT_NE(message.find(c.names), std::string::npos) << message;
            }
        }
        // Unknown on the other side does not hide the fault.
        EXPECT_THROW(AppVersion::Compare(c.text, ""), FormatException) << c.text;
    }
}

}  // namespace
}  // namespace qx
