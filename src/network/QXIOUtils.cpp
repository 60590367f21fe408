/*
 * Turns integers into big-endian bytes and back, and prints byte arrays as text for people to
 * read. The dumps leave a blank after the last byte too.
 */
#include "network/QXIOUtils.h"

#include <algorithm>

namespace qx {

std::array<uint8_t, 4> QXIOUtils::int2ByteArray(int32_t value) {
    // Unsigned, so the shifts bring in zeros whatever the sign: 258 gives 00 00 01 02, and -2
    // gives FF FF FF FE.
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

std::array<uint8_t, 2> QXIOUtils::short2ByteArray(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

int16_t QXIOUtils::byteArray2Short(const uint8_t* b) {
    // The cast to 16 bits restores the sign: FF FE becomes 0xFFFE, which is -2.
    return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

int16_t QXIOUtils::byteArray2Short(const int8_t* b) {
    // Read as unsigned, since a low byte such as 0x80 would otherwise widen to a negative int and
    // overwrite the high byte in the OR.
    return byteArray2Short(reinterpret_cast<const uint8_t*>(b));
}

int32_t QXIOUtils::byteArray2Int(const uint8_t* b) {
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) |
                                (static_cast<uint32_t>(b[1]) << 16) |
                                (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]));
}

const std::string& QXIOUtils::HexChars() {
    static const std::string hexs = "0123456789ABCDEF";
    return hexs;
}

std::string QXIOUtils::toHex(uint8_t value) {
    const auto& h = HexChars();
    return {h[value >> 4], h[value & 0x0F]};
}

std::string QXIOUtils::toHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) out += toHex(b) + " ";
    return out;
}

namespace {
size_t Count(const std::vector<uint8_t>& bytes, int length) {
    if (length <= 0) return bytes.size();
    // A length beyond the end is cut to the array's size.
    return std::min(bytes.size(), static_cast<size_t>(length));
}
}  // namespace

std::string QXIOUtils::ToHexString(const std::vector<uint8_t>& bytes, int length) {
    std::string out;
    for (size_t i = 0; i < Count(bytes, length); ++i) out += toHex(bytes[i]) + ' ';
    return out;
}

std::string QXIOUtils::ToString(const std::vector<uint8_t>& bytes, int length) {
    std::string out;
    for (size_t i = 0; i < Count(bytes, length); ++i) out += std::to_string(bytes[i]) + ' ';
    return out;
}

}  // namespace qx
