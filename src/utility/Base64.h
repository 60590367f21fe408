#pragma once
// Base64 with the standard alphabet and "=" padding. The decoder is strict: only the alphabet,
// correct padding and the white space between groups that the platform's decoder also skips.
#include <cstdint>
#include <string>
#include <vector>

namespace qx::utility::base64 {

std::string Encode(const uint8_t* data, size_t n);
inline std::string Encode(const std::vector<uint8_t>& v) { return Encode(v.data(), v.size()); }
inline std::string Encode(const std::string& s) {
    return Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
// Raises FormatException for text that is not Base64.
std::vector<uint8_t> Decode(const std::string& text);

}  // namespace qx::utility::base64
