#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text is UTF-8; where lengths and substrings count characters they count UTF-16 code units.
// Invalid UTF-8 bytes read as U+FFFD (one unit each); a lone surrogate written back to UTF-8
// becomes U+FFFD.
namespace qx::utf16 {

size_t Length(std::string_view utf8);

// Code units [start, start + length). Throws qx::ArgumentOutOfRangeException when the range
// does not lie inside the text. A surrogate pair cut in half leaves U+FFFD for the half.
std::string Substring(std::string_view utf8, size_t start, size_t length);
std::string Substring(std::string_view utf8, size_t start);

std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view text);

}  // namespace qx::utf16
