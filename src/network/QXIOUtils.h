#pragma once
// Big-endian byte helpers of the wire format, and hex and decimal dumps for diagnostics.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

struct QXIOUtils {
    static std::array<uint8_t, 4> int2ByteArray(int32_t value);
    static std::array<uint8_t, 2> short2ByteArray(int16_t value);
    // The first 2 (or 4) bytes, big-endian; the caller gives at least that many.
    static int16_t byteArray2Short(const uint8_t* bytes);
    static int16_t byteArray2Short(const int8_t* bytes);
    static int32_t byteArray2Int(const uint8_t* bytes);
    static const std::string& HexChars();
    static std::string toHex(uint8_t value);
    static std::string toHex(const std::vector<uint8_t>& bytes);
    // The first `length` bytes (all when 0), each followed by a blank; empty for an empty array.
    static std::string ToHexString(const std::vector<uint8_t>& bytes, int length = 0);
    static std::string ToString(const std::vector<uint8_t>& bytes, int length = 0);
};

}  // namespace qx
