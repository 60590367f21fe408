#pragma once
// Little-endian readers over a byte stream, used by the update's archive reader. Each reader asks
// for its whole width at once into a zeroed buffer, so a stream that ends early reads as zeros.
#include <cstdint>
#include <istream>
#include <string>

namespace qx {

class StreamExtension {
  public:
    static int16_t ReadI16(std::istream& stream);
    static int32_t ReadI32(std::istream& stream);
    static int64_t ReadLong(std::istream& stream);
    // A ReadI32 byte count, then that many bytes as UTF-8; malformed sequences become U+FFFD. A
    // negative count reads nothing further and gives the empty text.
    static std::string ReadString(std::istream& stream);
};

}  // namespace qx
