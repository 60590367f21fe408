#include <gtest/gtest.h>

#include "utility/QXRegex.h"

namespace qx::utility {
namespace {

struct Case {
    const char* input;
    bool expected;
};

void Check(bool (*test)(const std::string&), std::initializer_list<Case> cases, const char* name) {
    for (const auto& c : cases)
        EXPECT_EQ(test(c.input), c.expected) << name << "(" << c.input << ")";
}

TEST(Regex, PatternsCompileAndJudge) {
    Check(Regex::IsNumber, {{"12", true}, {"-1.5", true}, {"1.", false}, {"abc", false}},
          "IsNumber");
    Check(Regex::IsIntegerPositive, {{"007", true}, {"000", false}}, "IsIntegerPositive");
    Check(Regex::IsDecimal, {{"1", false}, {"01.5", false}, {"0.5", true}, {"-1.25", true}},
          "IsDecimal");
    Check(Regex::IsChineseCharacter, {{"中文", true}, {"中a", false}}, "IsChineseCharacter");
    Check(Regex::IsMobilePhoneNumber,
          {{"13812345678", true}, {"+8613812345678", true}, {"12812345678", false}},
          "IsMobilePhoneNumber");
    Check(Regex::IsTelePhoneNumber, {{"010-12345678", true}, {"1234567", true}, {"12-34", false}},
          "IsTelePhoneNumber");
    Check(Regex::IsPhoneNumber, {{"13812345678", true}, {"010-12345678", true}, {"x", false}},
          "IsPhoneNumber");
    Check(Regex::IsEmail, {{"a.b-c@host.example.com", true}, {"nobody", false}}, "IsEmail");
    Check(Regex::IsURL,
          {{"http://www.example.com/path/page.html?a=1&b=2", true}, {"not a url", false}}, "IsURL");
    Check(Regex::IsZipCode, {{"100000", true}, {"10000", false}}, "IsZipCode");
}

TEST(Regex, IpAddresses) {
    Check(Regex::IsIPv4,
          {{"http://10.0.0.1", true},
           {"HTTPS://10.0.0.1", true},
           {" 1.2.3.4", true},
           {"0.1.2.3", false},
           {"1.2.3.255", false},
           {"1.2.3", false},
           {"1.2.3.x", false},
           {"1.+2.3.4", true},
           {"1.+-0.3.4", false}},
          "IsIPv4");
    Check(Regex::IsIPv6,
          {{"::1", true},
           {"fe80::1%wlan0", true},
           {"2001:db8::ffff:1.2.3.4", true},
           {"1.2.3.4", false},
           {"2001:db8::ffff:1.2.3.04", false},
           {"http://::1", true}},
          "IsIPv6");
    Check(Regex::IsIp, {{"1.2.3.4", true}, {"::1", true}, {"example.com", false}}, "IsIp");
}

TEST(Regex, ParsesAndExtractsNumbers) {
    int64_t v64 = 7;
    EXPECT_FALSE(Regex::TryParseInteger64(std::string(25, '9'), v64));
    EXPECT_EQ(v64, 0);
    EXPECT_TRUE(Regex::TryParseInteger64("-9223372036854775808", v64));
    EXPECT_EQ(v64, INT64_MIN);
    int32_t v = 0;
    EXPECT_FALSE(Regex::TryParseInteger("2147483648", v));
    EXPECT_TRUE(Regex::TryGetInteger("-12a", v));
    EXPECT_EQ(v, 12);
    double d = 0;
    EXPECT_TRUE(Regex::TryGetNumber("a1.5b", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(Regex::TryParseNumber("1e5", d));
    EXPECT_EQ(d, 0);
    // A number the pattern takes is also one the parse takes, a final line break included.
    EXPECT_TRUE(Regex::TryParseNumber("-2.5\n", d));
    EXPECT_EQ(d, -2.5);
    EXPECT_TRUE(Regex::TryParseInteger("12\n", v));
    EXPECT_EQ(v, 12);
}

TEST(Regex, LengthsAndCharacterSets) {
    EXPECT_TRUE(Regex::IsStringLengthOnlyNumberAndEnglishCharacter("abc123", 1, 6));
    EXPECT_FALSE(Regex::IsStringLengthOnlyNumberAndEnglishCharacter("ab_c", 1, 6));
    EXPECT_FALSE(Regex::IsStringLengthOnlyNumberAndEnglishCharacter("ab[c", 1, 6));
    EXPECT_FALSE(Regex::IsStringLengthOnlyNumberAndEnglishCharacter("abc1234", 1, 6));
    EXPECT_TRUE(Regex::IsStringLength("中文🎲", 4, 4));  // UTF-16 units
    EXPECT_TRUE(Regex::IsStringByteLength("中", 3, 3));
    EXPECT_FALSE(Regex::IsStringInclude("abc", false, false, false));
    EXPECT_TRUE(Regex::IsStringInclude("ab中1", true, true, true));
    EXPECT_FALSE(Regex::IsStringInclude("ab1", true, false, false));
    EXPECT_TRUE(Regex::IsStringLengthByInclude("ab12", true, true, false, 2, 4));
    EXPECT_FALSE(Regex::IsStringLengthByInclude("ab123", true, true, false, 2, 4));
    EXPECT_TRUE(Regex::ContainChinese("x中y"));
    EXPECT_TRUE(Regex::IsIntegerLength("-123", 1, 4));
    EXPECT_FALSE(Regex::IsIntegerLength("12a", 1, 4));
}

TEST(Regex, DatesAndIdentityCards) {
    Check(Regex::IsDateTime,
          {{"2024-02-29", true},
           {"2023-02-29", false},
           {"2024/1/5 13:45:10", true},
           {"12:30", true},
           {"nonsense", false}},
          "IsDateTime");
    Check(Regex::IsIDCard,
          {{"11010519491231002X", true},  // the check character asks for "x"
           {"11010519491231002x", true},
           {"110105194912310021", false},
           {"99010519491231002X", false},  // unknown region
           {"11010519491332002X", false},  // no such date
           {"110105491231002", true},
           {"110105491331002", false},
           {"010105491231002", false},
           {"1101054912310", false}},
          "IsIDCard");
}

}  // namespace
}  // namespace qx::utility
