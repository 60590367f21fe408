/*
 * Turns numbers into text in .NET's standard and custom formats, and fills
 * "{index,alignment:format}" patterns with the results. Each number outside the plain integer and
 * hexadecimal paths becomes a Decimal: a string of digits, a scale and a sign. The layout
 * functions work only on that, so integers and floating values share them. A layout is made in a
 * fixed order: scale for percent, round to the digits wanted, write the digits, then add the sign.
 * FormatList scans a pattern and hands each argument to FormatValue, which picks FormatInteger or
 * FormatFloating by kind. Malformed input ends in BadFormat, whose exception TryFormatList turns
 * back into the pattern itself.
 */
#include "base/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

#include "base/Exception.h"
#include "base/Utf16.h"

namespace qx {
namespace {

// Marked noreturn so that callers may end a switch or a value-returning function with it and need
// no return after it.
[[noreturn]] void BadFormat() {
    throw FormatException("Input string was not in a correct format.");
}

// A decimal number as .NET's formatter sees it: value = 0.d1d2d3... x 10^scale.
struct Decimal {
    // Trailing zeros are dropped too once TrimZeros has run, so 1200 is held as "12" with scale 4.
    std::string digits;  // no leading zeros; empty for zero
    // Where the decimal point falls, counted from the first digit: "125" means 12.5 with scale 2
    // and 0.0125 with scale -1.
    int scale = 0;
    // Kept apart from the digits, so that a zero can be negative: -0.0 prints as "-0" in the
    // general form.
    bool negative = false;
};

// Restores the normal form after parsing or rounding. Trailing zeros go without changing the
// value, but each leading zero removed lowers the scale by one: "0012" with scale 3 becomes "12"
// with scale 1, still 1.2.
void TrimZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        // Zero has one form, no digits and scale 0. The layout functions test for empty digits to
        // recognise it.
        d.digits.clear();
        d.scale = 0;
    } else if (lead > 0) {
        d.digits.erase(0, lead);
        d.scale -= static_cast<int>(lead);
    }
}

// Parses "d.ddde+XX" as written by printf and to_chars.
Decimal ParseScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    // The text must contain an exponent, as the scientific form of to_chars always does; the loop
    // below stops at it.
    size_t e = text.find_first_of("eE");
    for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') d.digits += text[i];
    int exp = std::atoi(std::string(text.substr(e + 1)).c_str());
    // The text has one digit before its point and Decimal has none, hence the one: "1.2345e+02"
    // gives "12345" with scale 3.
    d.scale = exp + 1;
    TrimZeros(d);
    return d;
}

// The first `significant` digits of the double's true binary value, already rounded there by
// to_chars. Callers that round afterwards ask for many more digits than they show: to_chars cut to
// one digit turns 2.5 into 2, whereas RoundDigits, seeing the 5, gives 3.
Decimal ExactDigits(double v, int significant) {
    bool neg = std::signbit(v);
    double a = std::fabs(v);
    // A double's exact decimal expansion never has more than 767 significant digits; the rest
    // are zeros, which DigitAt supplies.
    significant = std::clamp(significant, 1, 800);
    // The 32 spare bytes hold the point and the exponent, so to_chars does not run out of room.
    std::string buf(static_cast<size_t>(significant) + 32, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::scientific,
                           significant - 1);
    buf.resize(static_cast<size_t>(r.ptr - buf.data()));
    return ParseScientific(buf, neg);
}

// The decimal magnitude, used to work out how many digits to request. Rounding to 17 digits can at
// worst push it up by one, as when a run of nines becomes 10, which only asks for one digit more.
int ScaleOf(double v) {
    if (v == 0) return 0;
    return ExactDigits(v, 17).scale;
}

// Keeps `count` leading digits, rounding half away from zero on the digits that follow.
void RoundDigits(Decimal& d, int count) {
    // A negative count means the last kept place lies above the first digit by more than one, so
    // the value rounds to zero: 0.001 with one decimal has scale -2 and count -1.
    if (count < 0 || d.digits.empty()) {
        if (count < 0) d.digits.clear();
        TrimZeros(d);
        return;
    }
    if (static_cast<size_t>(count) >= d.digits.size()) return;
    // One dropped digit decides. A count of 0 is valid and can still round up: 0.6 with no
    // decimals is "6" with scale 0, keeps nothing, and becomes "1" with scale 1.
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        // The carry ran through every kept digit: 9.99 kept to two digits goes from "99" to "00",
        // then "100" with scale 2, trimmed to "1", which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.scale += 1;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    TrimZeros(d);
}

Decimal Shortest(double v, bool isFloat) {
    char buf[64];
    std::to_chars_result r =
        isFloat ? std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(v)),
                                std::chars_format::scientific)
                : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    return ParseScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)),
                           std::signbit(v));
}

// An integer has its point after the last digit, so the scale is the digit count. It is taken
// before TrimZeros drops trailing zeros, which leaves 1200 as "12" with scale 4.
Decimal FromUnsigned(uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(v);
    d.scale = static_cast<int>(d.digits.size());
    TrimZeros(d);
    return d;
}

// Positions outside the stored digits read as zero, on both sides. For 0.05, "5" with scale -1,
// the decimals are positions -1 and 0, giving "05".
char DigitAt(const Decimal& d, int pos) {
    return pos >= 0 && static_cast<size_t>(pos) < d.digits.size()
               ? d.digits[static_cast<size_t>(pos)]
               : '0';
}

// Expects bare digits. The sign is added afterwards, otherwise -123 would count as four characters
// and gain a comma after the minus.
std::string GroupThousands(const std::string& integer) {
    std::string out;
    int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[static_cast<size_t>(i)];
    }
    return out;
}

// Fixed notation with `decimals` digits after the point; the digits must already be rounded.
std::string FixedText(const Decimal& d, int decimals, bool group) {
    std::string integer;
    for (int i = 0; i < d.scale; ++i) integer += DigitAt(d, i);
    // A value below one has no integer digits, and still needs its zero: "0.50", not ".50".
    if (integer.empty()) integer = "0";
    if (group) integer = GroupThousands(integer);
    std::string out = integer;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
    }
    return out;
}

std::string ExponentText(int exp, char letter, int minDigits) {
    std::string digits = std::to_string(exp < 0 ? -exp : exp);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return std::string(1, letter) + (exp < 0 ? '-' : '+') + digits;
}

// .NET's general form: fixed unless the point falls beyond maxDigits or before -3.
std::string GeneralText(const Decimal& d, int maxDigits, char expLetter) {
    // Zero has no first digit for the code below to read.
    if (d.digits.empty()) return "0";
    std::string out;
    int pos = d.scale;
    // With maxDigits 15, 1e14 has scale 15 and prints in full, while 1e15 has scale 16 and becomes
    // "1E+15". At the small end 0.0001 has scale -3 and stays fixed, and 0.00001 becomes "1E-05".
    if (pos > maxDigits || pos < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        out += ExponentText(d.scale - 1, expLetter, 2);
        return out;
    }
    if (pos <= 0) {
        out = "0." + std::string(static_cast<size_t>(-pos), '0') + d.digits;
    } else {
        // DigitAt puts back the integer zeros that TrimZeros removed, so "12" with scale 4 reads
        // 1200.
        for (int i = 0; i < pos; ++i) out += DigitAt(d, i);
        if (static_cast<size_t>(pos) < d.digits.size())
            out += "." + d.digits.substr(static_cast<size_t>(pos));
    }
    return out;
}

std::string WithSign(const Decimal& d, std::string body) { return d.negative ? "-" + body : body; }

// The "F", "N" (grouped) and "P" (times 100, " %") forms with `decimals` after the point.
std::string FixedFamilyText(Decimal d, char letter, int decimals) {
    const bool percent = letter == 'P' || letter == 'p';
    // Moving the point two places multiplies by 100 exactly. It has to precede the rounding, which
    // counts decimals of the percentage: 0.125 becomes "12.50 %". Zero is left alone to keep its
    // scale at 0.
    if (percent && !d.digits.empty()) d.scale += 2;
    // Integer digits plus decimals is the number of leading digits to keep; for values below 0.1
    // the scale is negative and lowers it.
    RoundDigits(d, d.scale + decimals);
    std::string body = FixedText(d, decimals, letter != 'F' && letter != 'f');
    // The sign survives rounding to zero here, so -0.001 with "F2" is "-0.00". CustomNumber drops
    // it in that case.
    return WithSign(d, percent ? body + " %" : body);
}

// The "E" form: one digit, `decimals` more after the point, the exponent with at least 3 digits.
std::string ScientificText(Decimal d, int decimals, char letter) {
    RoundDigits(d, decimals + 1);
    std::string out(1, DigitAt(d, 0));
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) out += DigitAt(d, i);
    }
    // Read after rounding, since a carry can raise it: 9.99 with one decimal is "1.0E+001". Zero
    // is handled apart because its scale of 0 would give an exponent of -1.
    out += ExponentText(d.digits.empty() ? 0 : d.scale - 1, letter, 3);
    return WithSign(d, out);
}

// Splits a standard format such as "F2" into letter and precision. False is not an error: it means
// the text is to be read as a custom pattern, and the outputs are then not to be used. An empty
// format gives letter 0, and a missing precision gives -1, which keeps "F" (two decimals) distinct
// from "F0".
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty()) {
        letter = 0;
        precision = -1;
        return true;
    }
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    if (format.size() == 1) {
        letter = c;
        precision = -1;
        return true;
    }
    // At most nine digits follow the letter, so the sum below cannot overflow an int.
    if (format.size() > 10) return false;
    int p = 0;
    for (size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return false;
        p = p * 10 + (format[i] - '0');
    }
    letter = c;
    // Longer outputs are refused by .NET only past 999,999,999; nothing here needs more than this.
    precision = std::min(p, 999);
    return true;
}

// A subset of .NET custom numeric formats: '0' and '#' placeholders, one '.', ',' for thousands
// between placeholders, '%', quoted or escaped literals.
std::string CustomNumber(Decimal d, std::string_view format) {
    std::string pattern;
    // Runs parallel to `pattern`, one entry per character, so that a quoted or escaped '0' or '.'
    // is copied out and not taken for a placeholder.
    std::vector<bool> literal;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '\\' && i + 1 < format.size()) {
            // A backslash at the very end has nothing to escape and goes through as an ordinary
            // character.
            pattern += format[++i];
            literal.push_back(true);
        } else if (c == '\'' || c == '"') {
            size_t end = format.find(c, i + 1);
            // A quote left open runs to the end of the format.
            if (end == std::string_view::npos) end = format.size();
            for (size_t k = i + 1; k < end; ++k) {
                pattern += format[k];
                literal.push_back(true);
            }
            i = end;
        } else {
            pattern += c;
            literal.push_back(false);
        }
    }
    size_t point = std::string::npos;
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    bool group = false, percent = false, seenPlaceholder = false;
    size_t firstPh = std::string::npos, lastPh = std::string::npos;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (literal[i]) continue;
        char c = pattern[i];
        if (c == '0' || c == '#') {
            if (firstPh == std::string::npos) firstPh = i;
            lastPh = i;
            seenPlaceholder = true;
            if (point == std::string::npos) {
                if (c == '0') ++intZeros;
            } else if (c == '0') {
                // A '#' followed by a later '0' must be shown as well, so the pending ones become
                // required: "0.0#0" needs three decimals. Those after the last '0' stay optional.
                fracZeros += fracHashes + 1;
                fracHashes = 0;
            } else {
                ++fracHashes;
            }
        } else if (c == '.' && point == std::string::npos) {
            point = i;
        } else if (c == ',' && seenPlaceholder && point == std::string::npos) {
            group = true;
        } else if (c == '%') {
            percent = true;
        }
    }
    if (percent && !d.digits.empty()) d.scale += 2;
    int decimals = fracZeros + fracHashes;
    RoundDigits(d, d.scale + decimals);
    std::string integer;
    for (int i = 0; i < d.scale; ++i) integer += DigitAt(d, i);
    while (static_cast<int>(integer.size()) < intZeros) integer.insert(integer.begin(), '0');
    if (group) integer = GroupThousands(integer);
    std::string fraction;
    for (int i = 0; i < decimals; ++i) fraction += DigitAt(d, d.scale + i);
    // Only the optional places lose their zeros: 1.5 with "0.00##" is first "5000" and then "50".
    while (static_cast<int>(fraction.size()) > fracZeros && fraction.back() == '0')
        fraction.pop_back();

    std::string out;
    bool numberWritten = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // The point is tested separately because it may follow the last placeholder: "0." takes it
        // into the number and writes 5 as "5".
        bool inNumber = firstPh != std::string::npos && i >= firstPh &&
                        (i <= lastPh || (point != std::string::npos && i == point));
        if (!literal[i] && inNumber && (c == '0' || c == '#' || c == '.' || c == ',')) {
            // The whole number goes out at the first placeholder; the remaining ones have done
            // their work in the counts above and write nothing.
            if (!numberWritten) {
                out += integer;
                if (!fraction.empty()) out += "." + fraction;
                numberWritten = true;
            }
            continue;
        }
        out += c;
    }
    if (!numberWritten) out += integer;
    // Judged on the rounded text, so that -0.001 with "0.00" gives "0.00" without a minus. The
    // comma is there for grouped zeros such as "0,000".
    bool isZero = integer.find_first_not_of("0,") == std::string::npos &&
                  fraction.find_first_not_of('0') == std::string::npos;
    return d.negative && !isZero ? "-" + out : out;
}

std::string FormatInteger(const FormatArg& arg, std::string_view format) {
    bool negative = arg.kind() == FormatArg::Kind::Signed && arg.AsSigned() < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating
    // it as signed would overflow.
    uint64_t magnitude = arg.kind() == FormatArg::Kind::Signed
                             ? (negative ? 0 - static_cast<uint64_t>(arg.AsSigned())
                                         : static_cast<uint64_t>(arg.AsSigned()))
                             : arg.AsUnsigned();
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision))
        return CustomNumber(FromUnsigned(magnitude, negative), format);
    Decimal d = FromUnsigned(magnitude, negative);
    switch (letter) {
        case 'G':
        case 'g':
            // With fewer significant digits than the value has, the general form rounds and may
            // switch to scientific notation, as for floating values.
            if (precision > 0 && static_cast<int>(d.digits.size()) > precision) {
                // For example 12345 with "G3" keeps "123" at scale 5, which is beyond three
                // digits, and prints "1.23E+04".
                RoundDigits(d, precision);
                return WithSign(d, GeneralText(d, precision, letter == 'G' ? 'E' : 'e'));
            }
            [[fallthrough]];
        case 0:
        case 'D':
        case 'd': {
            // Taken from the magnitude and not from `d`, whose trailing zeros are gone. The
            // padding counts digits without the sign: -42 with "D5" is "-00042".
            std::string digits = std::to_string(magnitude);
            if (letter == 'D' || letter == 'd')
                while (static_cast<int>(digits.size()) < precision)
                    digits.insert(digits.begin(), '0');
            return negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            uint64_t bits = arg.kind() == FormatArg::Kind::Signed
                                ? static_cast<uint64_t>(arg.AsSigned())
                                : arg.AsUnsigned();
            // Widening to 64 bits filled the upper bits of a negative value with ones. The mask
            // cuts it back to the argument's own width, so a 32-bit -1 prints as "FFFFFFFF". Eight
            // bytes need no mask, and shifting by 64 would be undefined.
            if (arg.Bytes() > 0 && arg.Bytes() < 8) bits &= (uint64_t{1} << (arg.Bytes() * 8)) - 1;
            const char* table = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string out;
            // Runs at least once, so that zero yields "0".
            do {
                out.insert(out.begin(), table[bits & 15]);
                bits >>= 4;
            } while (bits != 0);
            while (static_cast<int>(out.size()) < precision) out.insert(out.begin(), '0');
            return out;
        }
        default:
            break;
    }
    // The remaining letters format like a floating value, exactly.
    switch (letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
            return FixedFamilyText(d, letter, precision < 0 ? 2 : precision);
        case 'E':
        case 'e':
            return ScientificText(d, precision < 0 ? 6 : precision, letter);
        default:
            BadFormat();
    }
}

std::string FormatFloating(double v, bool isFloat, std::string_view format) {
    // NaN and the infinities have no digits to lay out, so they are answered before the format is
    // even looked at, whatever it says.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision)) {
        return CustomNumber(ExactDigits(v, std::max(1, ScaleOf(v) + 60)), format);
    }
    // The least scale at which plain notation gives way to an exponent. A value with more shortest
    // digits than this raises the limit to its own count, so a 16-digit integer in a double still
    // prints in full.
    const int roundTrip = isFloat ? 7 : 15;
    switch (letter) {
        case 0:
        case 'R':
        case 'r': {
            Decimal d = Shortest(v, isFloat);
            return WithSign(
                d, GeneralText(d, std::max(static_cast<int>(d.digits.size()), roundTrip), 'E'));
        }
        case 'G':
        case 'g': {
            // "G0" is treated as "G" without a precision.
            if (precision <= 0) {
                Decimal d = Shortest(v, isFloat);
                return WithSign(
                    d, GeneralText(d, std::max(static_cast<int>(d.digits.size()), roundTrip),
                                   letter == 'G' ? 'E' : 'e'));
            }
            Decimal d = ExactDigits(v, precision + 40);
            RoundDigits(d, precision);
            return WithSign(d, GeneralText(d, precision, letter == 'G' ? 'E' : 'e'));
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p': {
            const int decimals = precision < 0 ? 2 : precision;
            // Requests the integer digits, the decimals shown and 40 more, which leaves room for
            // the two places a percentage moves. A tiny value can make the sum negative, hence the
            // lower bound of one digit.
            return FixedFamilyText(ExactDigits(v, std::max(1, ScaleOf(v) + decimals + 40)), letter,
                                   decimals);
        }
        case 'E':
        case 'e': {
            const int p = precision < 0 ? 6 : precision;
            return ScientificText(ExactDigits(v, p + 41), p, letter);
        }
        default:
            BadFormat();
    }
}

}  // namespace

std::string DoubleToString(double value) { return FormatFloating(value, false, {}); }
std::string FloatToString(float value) { return FormatFloating(value, true, {}); }

// Only numbers use `format`; for the other kinds it is ignored, even if malformed. Null gives
// empty text, which FormatList can still pad.
std::string FormatValue(const FormatArg& value, std::string_view format) {
    switch (value.kind()) {
        case FormatArg::Kind::Null:
            return {};
        case FormatArg::Kind::Bool:
            return value.AsUnsigned() ? "True" : "False";
        case FormatArg::Kind::Char:
        case FormatArg::Kind::String:
            return value.AsString();
        case FormatArg::Kind::Signed:
        case FormatArg::Kind::Unsigned:
            return FormatInteger(value, format);
        case FormatArg::Kind::Float:
            return FormatFloating(value.AsDouble(), true, format);
        case FormatArg::Kind::Double:
            return FormatFloating(value.AsDouble(), false, format);
    }
    return {};
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    // Bounds both index and width. It is checked after each digit, so the next multiplication by
    // ten stays well inside an int.
    constexpr int kLimit = 1000000;
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t i = 0, n = format.size();
    while (i < n) {
        char c = format[i];
        // A closing brace outside an item is valid only when doubled.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // Index.
        if (i >= n || format[i] < '0' || format[i] > '9') BadFormat();
        int index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + (format[i] - '0');
            if (index >= kLimit) BadFormat();
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        // Alignment.
        int width = 0;
        bool left = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') BadFormat();
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width >= kLimit) BadFormat();
                ++i;
            }
            while (i < n && format[i] == ' ') ++i;
        }
        // Format text.
        std::string_view fmt;
        if (i < n && format[i] == ':') {
            size_t start = ++i;
            // The format text ends at the first '}', so it cannot hold a brace: "{0:X2}}}" with
            // 255 is the item "{0:X2}" followed by an escaped brace, "FF}".
            while (i < n && format[i] != '}') {
                if (format[i] == '{') BadFormat();
                ++i;
            }
            fmt = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') BadFormat();
        ++i;
        // Checked only after the whole item has parsed, and before the argument is touched.
        if (static_cast<size_t>(index) >= args.size()) BadFormat();
        std::string text = FormatValue(args[static_cast<size_t>(index)], fmt);
        // The width is compared with utf16::Length, not with the byte count of the string, which
        // differs for text beyond ASCII.
        int length = static_cast<int>(utf16::Length(text));
        // The width is a minimum and longer text is never cut. With 42, "{0,5}" pads on the left
        // and "{0,-5}" on the right.
        if (length < width) {
            std::string pad(static_cast<size_t>(width - length), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

// Any std::exception gives back the pattern unformatted, including items that had already been
// expanded before the failure.
std::string TryFormatList(std::string_view format, std::span<const FormatArg> args) {
    try {
        return FormatList(format, args);
    } catch (const std::exception&) {
        return std::string(format);
    }
}

}  // namespace qx
