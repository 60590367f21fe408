/*
 * Converts between UTF-8 and UTF-16 with ICU in two passes: the first has no buffer and only
 * measures, the second fills a string of exactly that length. Sanitize and Utf16Length are built
 * on these conversions and so treat invalid input the same way.
 */
#include "utility/TextUnits.h"

#include <unicode/ustring.h>

namespace qx::utility::text {

std::u16string ToUtf16(const std::string& utf8) {
    if (utf8.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()),
                         0xFFFD, nullptr, &status);
    std::u16string out(static_cast<size_t>(length), u'\0');
    // The measuring pass ends with a buffer overflow status, and ICU functions return at once when
    // given a failed status, so it must be cleared here.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    return out;
}

std::string ToUtf8(const std::u16string& utf16) {
    if (utf16.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, utf16.data(), static_cast<int32_t>(utf16.size()),
                       0xFFFD, nullptr, &status);
    std::string out(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, utf16.data(),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    return out;
}

std::string Sanitize(const std::string& bytes) { return ToUtf8(ToUtf16(bytes)); }

// "é" counts as 1, an emoji beyond U+FFFF as 2.
size_t Utf16Length(const std::string& utf8) { return ToUtf16(utf8).size(); }

}  // namespace qx::utility::text
