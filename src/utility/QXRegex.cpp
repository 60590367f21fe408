#include "utility/QXRegex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>

#include "base/Exception.h"
#include "base/Utf16.h"

namespace qx::utility {

const std::string Regex::Pattern_IsNumber = R"(^-?\d+$|^(-?\d+)(\.\d+)?$)";
const std::string Regex::Pattern_GetNumber = R"([^\d.])";
const std::string Regex::Pattern_IsInteger = R"(^-?\d+$)";
const std::string Regex::Pattern_GetInteger = R"([^\d])";
const std::string Regex::Pattern_IsIntegerNotNagtive = R"(^\d+$)";
const std::string Regex::Pattern_IsIntegerPositive = R"(^[0-9]*[1-9][0-9]*$)";
const std::string Regex::Pattern_IsDecimal = R"(^([-+]?[1-9]\d*\.\d+|-?0\.\d*[1-9]\d*)$)";
const std::string Regex::Pattern_IsEnglishCharacter = R"(^[A-Za-z]+$)";
const std::string Regex::Pattern_IsIntegerAndEnglishCharacter = R"(^[0-9A-Za-z]+$)";
const std::string Regex::Pattern_IsChineseCharacter = R"(^[\u4e00-\u9fa5]+$)";
const std::string Regex::Pattern_IsTelePhoneNumber =
    R"(^(((0\d2|0\d{2})[- ]?)?\d{8}|((0\d3|0\d{3})[- ]?)?\d{7})(-\d{3})?$)";
const std::string Regex::Pattern_IsMobilePhoneNumber = R"(^((\+)?86|((\+)?86)?)0?1[3458]\d{9}$)";
const std::string Regex::Pattern_IsZipCode = R"(^\d{6}$)";
const std::string Regex::Pattern_IsEmail = R"(^([\w-\.]+)@([\w-\.]+)(\.[a-zA-Z0-9]+)$)";
const std::string Regex::Pattern_IsURL =
    R"(^([a-zA-Z]+://)?([\w-\.]+)(\.[a-zA-Z0-9]+)(:\d{0,5})?/?([\w-/]*)\.?([a-zA-Z]*)\??(([\w-]*=[\w%]*&?)*)$)";
const std::string Regex::Pattern_IsPhoneNumber =
    Regex::Pattern_IsMobilePhoneNumber + "|" + Regex::Pattern_IsTelePhoneNumber;
const std::string Regex::Pattern_IsIPv6 =
    R"(^\s*((([0-9A-Fa-f]{1,4}:){7}([0-9A-Fa-f]{1,4}|:))|(([0-9A-Fa-f]{1,4}:){6}(:[0-9A-Fa-f]{1,4}|((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})|:))|(([0-9A-Fa-f]{1,4}:){5}(((:[0-9A-Fa-f]{1,4}){1,2})|:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})|:))|(([0-9A-Fa-f]{1,4}:){4}(((:[0-9A-Fa-f]{1,4}){1,3})|((:[0-9A-Fa-f]{1,4})?:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))|:))|(([0-9A-Fa-f]{1,4}:){3}(((:[0-9A-Fa-f]{1,4}){1,4})|((:[0-9A-Fa-f]{1,4}){0,2}:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))|:))|(([0-9A-Fa-f]{1,4}:){2}(((:[0-9A-Fa-f]{1,4}){1,5})|((:[0-9A-Fa-f]{1,4}){0,3}:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))|:))|(([0-9A-Fa-f]{1,4}:){1}(((:[0-9A-Fa-f]{1,4}){1,6})|((:[0-9A-Fa-f]{1,4}){0,4}:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))|:))|(:(((:[0-9A-Fa-f]{1,4}){1,7})|((:[0-9A-Fa-f]{1,4}){0,5}:((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))|:)))(%.+)?\s*$)";

namespace {

// Compiled patterns are kept: the same few patterns are matched again and again.
std::shared_ptr<icu::RegexPattern> Compile(const std::string& pattern, bool ignoreCase) {
    static std::mutex sync;
    static std::map<std::pair<std::string, bool>, std::shared_ptr<icu::RegexPattern>> cache;
    std::lock_guard lock(sync);
    auto& slot = cache[{pattern, ignoreCase}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(pattern), ignoreCase ? UREGEX_CASE_INSENSITIVE : 0,
            parseError, status));
        if (U_FAILURE(status)) {
            cache.erase({pattern, ignoreCase});
            throw ArgumentException(std::string("Invalid pattern: ") + u_errorName(status),
                                    "pattern");
        }
        slot = std::move(compiled);
    }
    return slot;
}

std::string RemoveAll(const std::string& input, const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(input);  // the matcher keeps a reference
    std::unique_ptr<icu::RegexMatcher> m(Compile(pattern, false)->matcher(text, status));
    std::string out;
    m->replaceAll(icu::UnicodeString(), status).toUTF8String(out);
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The platform's integer parse: surrounding white space and one leading sign, ASCII digits.
template <class T>
bool ParseInteger(const std::string& s, T& value) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    // One sign only: "+" is skipped here, "-" is read by from_chars, "+-1" is no number.
    if (a < b && s[a] == '+' && ++a < b && s[a] == '-') return false;
    if (a == b) return false;
    const auto r = std::from_chars(s.data() + a, s.data() + b, value);
    return r.ec == std::errc() && r.ptr == s.data() + b;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string WithoutScheme(std::string s) {
    if (StartsWithNoCase(s, Regex::S_HTTP)) s.erase(0, 7);
    if (StartsWithNoCase(s, Regex::S_HTTPS)) s.erase(0, 8);
    return s;
}

bool AllAsciiDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= days[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// Splits "a<sep>b<sep>c" into three numbers; sep is one of - / .
bool ThreeNumbers(const std::string& s, int out[3], int digits[3]) {
    size_t at = 0;
    char sep = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = at;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        if (end == at || end - at > 4) return false;
        out[i] = std::stoi(s.substr(at, end - at));
        digits[i] = static_cast<int>(end - at);
        if (i < 2) {
            if (end >= s.size() || (s[end] != '-' && s[end] != '/' && s[end] != '.')) return false;
            if (sep && s[end] != sep) return false;
            sep = s[end];
            at = end + 1;
        } else if (end != s.size()) {
            return false;
        }
    }
    return true;
}

int FullYear(int y, int digits) {
    if (digits > 2) return y;
    return y < 50 ? 2000 + y : 1900 + y;
}

bool ParseDatePart(const std::string& s) {
    int n[3], d[3];
    if (!ThreeNumbers(s, n, d)) return false;
    if (d[0] == 4 || d[0] == 3) return ValidDate(n[0], n[1], n[2]);  // year first
    if (d[2] >= 3)
        return ValidDate(n[2], n[0], n[1]) || ValidDate(n[2], n[1], n[0]);  // month/day/year
    return ValidDate(FullYear(n[0], d[0]), n[1], n[2]);                     // yy/MM/dd
}

bool ParseTimePart(const std::string& s) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t at = 0;
    while (count < 3) {
        size_t end = at;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        if (end == at || end - at > 2) return false;
        parts[count++] = std::stoi(s.substr(at, end - at));
        if (end == s.size()) break;
        if (s[end] == ':' && count < 3) {
            at = end + 1;
            continue;
        }
        if (s[end] == '.' && count == 3) {  // fraction of a second
            if (!AllAsciiDigits(s.substr(end + 1))) return false;
            break;
        }
        return false;
    }
    return count >= 2 && parts[0] < 24 && parts[1] < 60 && parts[2] < 60;
}

}  // namespace

bool Regex::IsMatch(const std::string& input, const std::string& pattern, bool ignoreCase) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(input);  // the matcher keeps a reference
    std::unique_ptr<icu::RegexMatcher> m(Compile(pattern, ignoreCase)->matcher(text, status));
    if (U_FAILURE(status)) return false;
    const bool found = m->find(status);
    return U_SUCCESS(status) && found;
}

bool Regex::IsNumber(const std::string& input) { return IsMatch(input, Pattern_IsNumber); }

bool Regex::TryParseNumber(const std::string& input, double& value) {
    value = 0;
    if (!IsNumber(input)) return false;
    // The pattern's "$" also matches before a final line break, which the parse skips as white
    // space around the number.
    size_t a = 0, b = input.size();
    while (a < b && IsSpace(input[a])) ++a;
    while (b > a && IsSpace(input[b - 1])) --b;
    double v = 0;
    const auto r = std::from_chars(input.data() + a, input.data() + b, v);
    if (r.ec != std::errc() || r.ptr != input.data() + b) return false;
    value = v;
    return true;
}

bool Regex::TryGetNumber(const std::string& input, double& value) {
    return TryParseNumber(RemoveAll(input, Pattern_GetNumber), value);
}

bool Regex::IsInteger(const std::string& input) { return IsMatch(input, Pattern_IsInteger); }

bool Regex::TryParseInteger(const std::string& input, int32_t& value) {
    value = 0;
    int32_t v = 0;
    if (!IsInteger(input) || !ParseInteger(input, v)) return false;
    value = v;
    return true;
}

bool Regex::TryParseInteger64(const std::string& input, int64_t& value) {
    value = 0;
    int64_t v = 0;
    if (!IsInteger(input) || !ParseInteger(input, v)) return false;
    value = v;
    return true;
}

bool Regex::TryGetInteger(const std::string& input, int32_t& value) {
    return TryParseInteger(RemoveAll(input, Pattern_GetInteger), value);
}

bool Regex::IsIntegerNotNagtive(const std::string& input) {
    return IsMatch(input, Pattern_IsIntegerNotNagtive);
}
bool Regex::IsIntegerPositive(const std::string& input) {
    return IsMatch(input, Pattern_IsIntegerPositive);
}
bool Regex::IsDecimal(const std::string& input) { return IsMatch(input, Pattern_IsDecimal); }
bool Regex::IsEnglishCharacter(const std::string& input) {
    return IsMatch(input, Pattern_IsEnglishCharacter);
}
bool Regex::IsIntegerAndEnglishCharacter(const std::string& input) {
    return IsMatch(input, Pattern_IsIntegerAndEnglishCharacter);
}
bool Regex::IsChineseCharacter(const std::string& input) {
    return IsMatch(input, Pattern_IsChineseCharacter);
}
bool Regex::IsTelePhoneNumber(const std::string& input) {
    return IsMatch(input, Pattern_IsTelePhoneNumber);
}
bool Regex::IsMobilePhoneNumber(const std::string& input) {
    return IsMatch(input, Pattern_IsMobilePhoneNumber);
}
bool Regex::IsPhoneNumber(const std::string& input) {
    return IsMatch(input, Pattern_IsPhoneNumber);
}
bool Regex::IsZipCode(const std::string& input) { return IsMatch(input, Pattern_IsZipCode); }
bool Regex::IsEmail(const std::string& input) { return IsMatch(input, Pattern_IsEmail); }
bool Regex::IsURL(const std::string& input) { return IsMatch(input, Pattern_IsURL); }

bool Regex::IsIntegerLength(const std::string& input, int lengthBegin, int lengthEnd) {
    const auto len = static_cast<int>(utf16::Length(input));
    int32_t v = 0;
    return lengthBegin <= len && len <= lengthEnd && ParseInteger(input, v);
}

bool Regex::ContainChinese(const std::string& input) { return IsMatch(input, "[一-龻]"); }

namespace {
std::string IncludeClass(bool english, bool number, bool chinese) {
    return std::string("^[") + (english ? "a-zA-Z" : "") + (number ? "0-9" : "") +
           (chinese ? "\\u4E00-\\u9FA5" : "");
}
}  // namespace

bool Regex::IsStringInclude(const std::string& input, bool withEnglishCharacter, bool withNumber,
                            bool withChineseCharacter) {
    if (!withEnglishCharacter && !withNumber && !withChineseCharacter) return false;
    return IsMatch(input,
                   IncludeClass(withEnglishCharacter, withNumber, withChineseCharacter) + "]+$");
}

bool Regex::IsStringLength(const std::string& input, int lengthBegin, int lengthEnd) {
    const auto len = static_cast<int>(utf16::Length(input));
    return lengthBegin <= len && len <= lengthEnd;
}

bool Regex::IsStringLengthOnlyNumberAndEnglishCharacter(const std::string& input, int lengthBegin,
                                                        int lengthEnd) {
    const auto len = static_cast<int>(input.size());
    return lengthBegin <= len && len <= lengthEnd &&
           std::all_of(input.begin(), input.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool Regex::IsStringLengthByInclude(const std::string& input, bool withEnglishCharacter,
                                    bool withNumber, bool withChineseCharacter, int lengthBegin,
                                    int lengthEnd) {
    if (!withEnglishCharacter && !withNumber && !withChineseCharacter) return false;
    return IsMatch(input, IncludeClass(withEnglishCharacter, withNumber, withChineseCharacter) +
                              "]{" + std::to_string(lengthBegin) + "," + std::to_string(lengthEnd) +
                              "}$");
}

bool Regex::IsStringByteLength(const std::string& input, int lengthBegin, int lengthEnd) {
    const auto len = static_cast<int64_t>(input.size());
    return lengthBegin <= len && len <= lengthEnd;
}

bool Regex::IsDateTime(const std::string& inputIn) {
    std::string input = inputIn;
    while (!input.empty() && IsSpace(input.front())) input.erase(0, 1);
    while (!input.empty() && IsSpace(input.back())) input.pop_back();
    if (input.empty()) return false;
    size_t cut = input.find_first_of(" T");
    if (cut == std::string::npos) return ParseDatePart(input) || ParseTimePart(input);
    std::string time = input.substr(cut + 1);
    while (!time.empty() && IsSpace(time.front())) time.erase(0, 1);
    return ParseDatePart(input.substr(0, cut)) && ParseTimePart(time);
}

bool Regex::IsIp(const std::string& input) { return IsIPv4(input) || IsIPv6(input); }

bool Regex::IsIPv4(const std::string& inputIn) {
    const std::string input = WithoutScheme(inputIn);
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t dot = input.find('.', at);
        parts.push_back(input.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    if (parts.size() != 4) return false;
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ParseInteger(parts[static_cast<size_t>(i)], v[i])) return false;
    return v[0] >= 1 && v[0] <= 254 && v[1] >= 0 && v[1] <= 255 && v[2] >= 0 && v[2] <= 255 &&
           v[3] >= 1 && v[3] <= 254;
}

bool Regex::IsIPv6(const std::string& input) {
    return IsMatch(WithoutScheme(input), Pattern_IsIPv6);
}

bool Regex::IsIDCard(const std::string& input) {
    if (input.size() == 15) return IsIDCard15(input);
    if (input.size() == 18) return IsIDCard18(input);
    return false;
}

namespace {
const std::string kRegions =
    "11,12,13,14,15,21,22,23,31,32,33,34,35,36,37,41,42,43,44,45,46,50,51,52,53,54,61,62,63,64,65,"
    "71,81,82,91,";
}

bool Regex::IsIDCard15(const std::string& input) {
    if (input.size() != 15 || !AllAsciiDigits(input) || input[0] == '0') return false;
    if (kRegions.find(input.substr(0, 2) + ",") == std::string::npos) return false;
    const std::string birth = input.substr(6, 6);
    return ParseDatePart(birth.substr(0, 2) + "/" + birth.substr(2, 2) + "/" + birth.substr(4, 2));
}

bool Regex::IsIDCard18(const std::string& input) {
    if (input.size() != 18) return false;
    const std::string first17 = input.substr(0, 17);
    if (!AllAsciiDigits(first17) || first17[0] == '0') return false;
    const char last = input[17];
    if (!(std::isdigit(static_cast<unsigned char>(last)) || last == 'x' || last == 'X'))
        return false;
    if (kRegions.find(input.substr(0, 2) + ",") == std::string::npos) return false;
    const std::string birth = input.substr(6, 8);
    if (!ParseDatePart(birth.substr(0, 4) + "/" + birth.substr(4, 2) + "/" + birth.substr(6, 2)))
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[11] = {'1', '0', 'x', '9', '8', '7', '6', '5', '4', '3', '2'};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += weights[i] * (input[static_cast<size_t>(i)] - '0');
    return checks[sum % 11] == static_cast<char>(std::tolower(static_cast<unsigned char>(last)));
}

}  // namespace qx::utility
