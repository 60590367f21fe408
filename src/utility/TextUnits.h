#pragma once
// UTF-8 texts seen as UTF-16 code units, where lengths and cuts count those units.
#include <string>

namespace qx::utility::text {

// Invalid UTF-8 becomes U+FFFD.
std::u16string ToUtf16(const std::string& utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& utf16);
// Re-encodes bytes as valid UTF-8, invalid sequences replaced by U+FFFD.
std::string Sanitize(const std::string& bytes);
size_t Utf16Length(const std::string& utf8);

}  // namespace qx::utility::text
