/*
 * Feeds formula strings to ExpressionHelper::Expression and compares the doubles exactly, so the
 * rounding of each operation is fixed too, not just the mathematics. Bad formulas are expected to
 * throw a FormatException whose text names the reason, while division by zero and bad logarithms
 * give infinities or NaN that Truncate then turns into an int32_t. Letters stand for random
 * digits, so those tests pass a seeded generator or reset engine::Random before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Exception.h"
#include "engine/Random.h"
#include "ui/toolkit/text/ExpressionHelper.h"

namespace qx {
namespace {

struct Case {
    const char* formula;
    double value;
};

TEST(ExpressionHelper, EvaluatesTheGrammarAsConfigurationWritesIt) {
    // Powers group from the right: 2^3^2 is 2^9 = 512. A power after a function call applies to
    // the argument, so sin(1)^2 is sin(1), about 0.84, not 0.71. 49/49 ends just under 1, which
    // multiplying by a rounded reciprocal gives and a direct division would not.
    const Case cases[] = {
        {"", 0},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"8/2/2", 2},
        {"10-4-3", 3},
        {"2^3^2", 512},
        {"-5+2", -3},
        {"log(100,10)", 2},
        {"log(8,2)", 2.9999999999999996},
        {"49/49", 0.9999999999999999},
        {"floor(2.7)", 2},
        {"abs(0-3)", 3},
        {"sec(0)", 1},
        {"sin(1)^2", 0.8414709848078965},
        {"(-3)", -3},
        {"2*-3", -3},
        {"2*(-3)", 0},
        {"2 3", 3},
        {"3#+4", 3},
        {"2X", 2},
        {"1.5*2", 3},
        {"3*2+10/4", 8.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(ExpressionHelper::Expression(std::string_view(c.formula)), c.value);
    }
    EXPECT_EQ(ExpressionHelper::Expression(std::nullopt), 0);
}

TEST(ExpressionHelper, ZeroDivisorsAndBadLogarithmsGiveValuesCallersCanShow) {
    double inf = ExpressionHelper::Expression(std::string_view("5/0"));
    double nan = ExpressionHelper::Expression(std::string_view("0/0"));
    double badLog = ExpressionHelper::Expression(std::string_view("log((0-8),2)"));
    double zeroLog = ExpressionHelper::Expression(std::string_view("log(0,2)"));
    EXPECT_TRUE(std::isinf(inf) && inf > 0);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_TRUE(std::isnan(badLog));
    EXPECT_TRUE(std::isinf(zeroLog) && zeroLog < 0);
    // Converting an infinity or NaN to an integer with a plain cast is undefined in C++, so
    // Truncate must map these itself: to the int32_t limits and to 0.
    EXPECT_EQ(ExpressionHelper::Truncate(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ExpressionHelper::Truncate(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ExpressionHelper::Truncate(nan), 0);
    EXPECT_EQ(ExpressionHelper::Truncate(2.9999999999999996), 2);
    EXPECT_EQ(ExpressionHelper::Truncate(-2.5), -2);
}

TEST(ExpressionHelper, FormulasOutsideTheGrammarFailWithTheirReason) {
    const struct {
        const char* formula;
        const char* reason;
    } cases[] = {
        {"**5", "too few values"},           {"1)", "without"},
        {"1.2.3", "not a number"},           {"1+1+1+1+1+1+1+1+1+1+1", "more than 10 terms"},
        {"abcdefghij", "letters besides x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            ExpressionHelper::Expression(std::string_view(c.formula));
            // Reached when nothing was thrown.
            ADD_FAILURE() << "no error";
        } catch (const FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // At the limits the formula still evaluates.
    EXPECT_EQ(ExpressionHelper::Expression(std::string_view("1+1+1+1+1+1+1+1+1+1")), 10);
    // Nine letters besides x pass and the tenth in "abcdefghij" fails. The value is random, so
    // just the absence of an exception is checked.
    EXPECT_NO_THROW(ExpressionHelper::Expression(std::string_view("abcdefghi")));
}

TEST(ExpressionHelper, LettersAreDigitsDrawnInOrderOfFirstUseWithXFirst) {
    std::mt19937 seeded(1234);
    std::mt19937 copy = seeded;
    auto digit = [&copy] { return std::uniform_int_distribution<int>(0, 9)(copy); };
    // The copy replays the draws the helper will make. x comes first although the formula names it
    // last.
    int x = digit(), a = digit(), b = digit();
    EXPECT_EQ(ExpressionHelper::Expression("a*10+b+x*0", seeded), a * 10 + b);
    std::mt19937 again(1234);
    EXPECT_EQ(ExpressionHelper::Expression("x", again), x);
    // Implicit products: a digit before a letter, and letters side by side.
    std::mt19937 third(1234);
    // a and b match the second and third draws, so x uses up the first one even in a formula
    // without it.
    EXPECT_EQ(ExpressionHelper::Expression("2ab", third), 2.0 * a * b);
    std::mt19937 fourth(1234);
    EXPECT_EQ(ExpressionHelper::Expression("a-a+xsin(0)", fourth), 0);
}

TEST(ExpressionHelper, EachCallDrawsAfreshFromTheClientsRandomSource) {
    engine::Random::InitState(7);
    double first = ExpressionHelper::Expression(std::string_view("a*10+b"));
    engine::Random::InitState(7);
    EXPECT_EQ(ExpressionHelper::Expression(std::string_view("a*10+b")), first);
    for (int i = 0; i < 20; ++i) {
        double twice = ExpressionHelper::Expression(std::string_view("a+a"));
        // Both uses of a letter share one digit within a call, so the sum is even and at most 18.
        EXPECT_EQ(std::fmod(twice, 2), 0);
        EXPECT_GE(twice, 0);
        EXPECT_LE(twice, 18);
    }
}

}  // namespace
}  // namespace qx
