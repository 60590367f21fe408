#include "ui/toolkit/StreamExtension.h"

#include <array>
#include <vector>

#include "base/Utf16.h"

namespace qx {
namespace {

template <class T>
T ReadLittleEndian(std::istream& stream) {
    std::array<unsigned char, sizeof(T)> bytes{};
    stream.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    // A short read sets failbit; clear it so later readers keep asking (and keep reading zeros).
    if (!stream) stream.clear(stream.rdstate() & ~std::ios::failbit);
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
    return static_cast<T>(value);
}

}  // namespace

int16_t StreamExtension::ReadI16(std::istream& stream) { return ReadLittleEndian<int16_t>(stream); }

int32_t StreamExtension::ReadI32(std::istream& stream) { return ReadLittleEndian<int32_t>(stream); }

int64_t StreamExtension::ReadLong(std::istream& stream) {
    return ReadLittleEndian<int64_t>(stream);
}

std::string StreamExtension::ReadString(std::istream& stream) {
    const int32_t count = ReadI32(stream);
    if (count <= 0) return {};
    std::vector<char> bytes(static_cast<size_t>(count), '\0');
    stream.read(bytes.data(), count);
    if (!stream) stream.clear(stream.rdstate() & ~std::ios::failbit);
    return utf16::FromUtf16(utf16::ToUtf16(std::string_view(bytes.data(), bytes.size())));
}

}  // namespace qx
