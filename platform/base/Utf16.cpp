/*
 * Converts between UTF-8 and UTF-16 and cuts UTF-8 text by UTF-16 positions. Next decodes UTF-8
 * for both Length and ToUtf16, so a count and a conversion of the same text agree even on
 * malformed bytes. Append is the encoder that FromUtf16 uses for the way back. Substring goes
 * through UTF-16 and returns through FromUtf16, so malformed input comes out repaired with U+FFFD.
 */
#include "base/Utf16.h"

#include "base/Exception.h"

namespace qx::utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed sequences give U+FFFD and consume one
// byte, so the walk always progresses.
char32_t Next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    // The smallest code point that needs this many bytes; anything below it was written in an
    // overlong form.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // i + extra is the index of the last byte needed. For E4 B8 at the end of the text, 0 + 2 >= 2
    // gives U+FFFD for E4, and B8 is then read alone as a second U+FFFD.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 AF decodes to 0x2F, below its minimum of 0x80, and ED A0 80 to the surrogate 0xD800; both
    // are refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Writes one code point as one to four bytes: 0xE9 becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29. A
// surrogate has no valid UTF-8 form and is replaced first.
void Append(std::string& out, char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

size_t Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) units += Next(utf8, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a sequence never gives more units than it has bytes, four bytes giving
    // two.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Next(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // Only a high surrogate directly followed by a low one is joined; a lone half, also at the
        // end of the text, reaches Append and becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, u);
        }
    }
    return out;
}

std::string Substring(std::string_view utf8, size_t start, size_t length) {
    std::u16string units = ToUtf16(utf8);
    // start is tested first so that the subtraction cannot wrap, and start + length is never
    // formed because it could overflow.
    if (start > units.size() || length > units.size() - start) {
        throw ArgumentOutOfRangeException(
            "Index and length must refer to a location within the string.",
            start > units.size() ? "startIndex" : "length");
    }
    return FromUtf16(std::u16string_view(units).substr(start, length));
}

std::string Substring(std::string_view utf8, size_t start) {
    size_t total = Length(utf8);
    if (start > total) {
        throw ArgumentOutOfRangeException("startIndex cannot be larger than length of string.",
                                          "startIndex");
    }
    // start equal to total passes with length 0 and gives an empty text.
    return Substring(utf8, start, total - start);
}

}  // namespace qx::utf16
