#pragma once
// Hand-built binary-protocol bytes for the record tests.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "thrift/Protocol.h"

namespace qx::recordtest {

using apache::thrift::protocol::TType;

// Writes raw headers and values, so tests can say exactly what arrives on the wire.
class Wire {
  public:
    Wire() : out_(qx::thrift::BinaryProtocol::Writer()) {}
    Wire& Field(TType type, int16_t id) {
        out_->writeFieldBegin("", type, id);
        return *this;
    }
    Wire& Stop() {
        out_->writeFieldStop();
        return *this;
    }
    Wire& Bool(bool v) { return Do(out_->writeBool(v)); }
    Wire& Byte(int8_t v) { return Do(out_->writeByte(v)); }
    Wire& I16(int16_t v) { return Do(out_->writeI16(v)); }
    Wire& I32(int32_t v) { return Do(out_->writeI32(v)); }
    Wire& I64(int64_t v) { return Do(out_->writeI64(v)); }
    Wire& Double(double v) { return Do(out_->writeDouble(v)); }
    Wire& String(const std::string& v) { return Do(out_->writeString(v)); }
    // A list or set header: element type byte and a count that may be negative. The type is a
    // plain byte, so a test can write one no TType names.
    Wire& ListHeader(int elem, int32_t count) {
        out_->writeByte(static_cast<int8_t>(elem));
        return I32(count);
    }
    Wire& MapHeader(int key, int value, int32_t count) {
        out_->writeByte(static_cast<int8_t>(key));
        out_->writeByte(static_cast<int8_t>(value));
        return I32(count);
    }
    Wire& Raw(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) out_->writeByte(static_cast<int8_t>(b));
        return *this;
    }
    std::string Bytes() const { return out_->Written(); }

  private:
    Wire& Do(uint32_t) { return *this; }
    std::unique_ptr<qx::thrift::BinaryProtocol> out_;
};

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace qx::recordtest
