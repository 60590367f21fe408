/*
 * Answers whether a text has a given form, and turns texts into numbers. Most checks hand one of
 * the constants to IsMatch, which searches the text, so a whole-text rule depends on the ^ and $
 * inside its pattern. The Try methods set the result to 0 first and fill it only on success.
 * Dates, IPv4 addresses and card numbers are split and range-checked in plain code.
 */
#pragma once
// Validators of user and configuration texts: fixed patterns (ICU regular expressions, in which
// \d is any decimal digit and \w any letter, digit or underscore) and a few hand-written rules.
#include <cstdint>
#include <string>

namespace qx::utility {

class Regex {
  public:
    static const std::string Pattern_IsNumber;
    // Matches the characters to remove, not the number: TryGetNumber deletes them and parses what
    // is left.
    static const std::string Pattern_GetNumber;
    static const std::string Pattern_IsInteger;
    static const std::string Pattern_GetInteger;
    static const std::string Pattern_IsIntegerNotNagtive;
    static const std::string Pattern_IsIntegerPositive;
    static const std::string Pattern_IsDecimal;
    static const std::string Pattern_IsEnglishCharacter;
    static const std::string Pattern_IsIntegerAndEnglishCharacter;
    static const std::string Pattern_IsChineseCharacter;
    static const std::string Pattern_IsTelePhoneNumber;
    static const std::string Pattern_IsMobilePhoneNumber;
    // Joined from the two patterns above, so its definition must come after theirs in the source
    // file.
    static const std::string Pattern_IsPhoneNumber;
    static const std::string Pattern_IsZipCode;
    static const std::string Pattern_IsEmail;
    static const std::string Pattern_IsURL;
    static const std::string Pattern_IsIPv6;
    // WithoutScheme erases a fixed 7 characters for this prefix and 8 for S_HTTPS; those counts
    // must change with the texts.
    static constexpr const char* S_HTTP = "http://";
    static constexpr const char* S_HTTPS = "https://";

    // Whether the pattern matches anywhere in the input. A pattern that does not compile raises
    // ArgumentException.
    static bool IsMatch(const std::string& input, const std::string& pattern,
                        bool ignoreCase = false);

    static bool IsNumber(const std::string& input);
    static bool TryParseNumber(const std::string& input, double& value);
    static bool TryGetNumber(const std::string& input, double& value);
    static bool IsInteger(const std::string& input);
    // A value outside 32 bits fails: "2147483648" returns false and leaves 0.
    static bool TryParseInteger(const std::string& input, int32_t& value);
    static bool TryParseInteger64(const std::string& input, int64_t& value);
    static bool TryGetInteger(const std::string& input, int32_t& value);
    static bool IsIntegerNotNagtive(const std::string& input);
    static bool IsIntegerPositive(const std::string& input);
    static bool IsDecimal(const std::string& input);
    static bool IsEnglishCharacter(const std::string& input);
    static bool IsIntegerAndEnglishCharacter(const std::string& input);
    static bool IsChineseCharacter(const std::string& input);
    static bool IsTelePhoneNumber(const std::string& input);
    static bool IsMobilePhoneNumber(const std::string& input);
    static bool IsPhoneNumber(const std::string& input);
    static bool IsZipCode(const std::string& input);
    static bool IsEmail(const std::string& input);
    static bool IsURL(const std::string& input);
    static bool IsIntegerLength(const std::string& input, int lengthBegin, int lengthEnd);
    static bool ContainChinese(const std::string& input);
    // The flags say what is allowed, not what is required: "abc" passes with letters and digits
    // both on. An empty text fails.
    static bool IsStringInclude(const std::string& input, bool withEnglishCharacter,
                                bool withNumber, bool withChineseCharacter);
    static bool IsStringLength(const std::string& input, int lengthBegin, int lengthEnd);
    static bool IsStringLengthOnlyNumberAndEnglishCharacter(const std::string& input,
                                                            int lengthBegin, int lengthEnd);
    // The bounds are written into the pattern as {begin,end}, so a begin above the end raises
    // ArgumentException.
    static bool IsStringLengthByInclude(const std::string& input, bool withEnglishCharacter,
                                        bool withNumber, bool withChineseCharacter, int lengthBegin,
                                        int lengthEnd);
    static bool IsStringByteLength(const std::string& input, int lengthBegin, int lengthEnd);
    static bool IsDateTime(const std::string& input);
    static bool IsIp(const std::string& input);
    static bool IsIPv4(const std::string& input);
    static bool IsIPv6(const std::string& input);
    static bool IsIDCard(const std::string& input);
    static bool IsIDCard15(const std::string& input);
    // The first 17 digits are weighted and summed, and the sum modulo 11 picks the last character:
    // 167 leaves 2, which calls for x or X.
    static bool IsIDCard18(const std::string& input);
};

}  // namespace qx::utility
