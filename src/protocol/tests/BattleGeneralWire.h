/*
 * Chained field calls write binary-protocol bytes into one owned writer, Done ends the record and
 * returns them, and ReadAs decodes such bytes into a new record. The typed methods go through
 * Field, which pairs each header with its value. Fields land in call order, so a test that
 * compares bytes must add them in the order the codec writes them.
 */
#pragma once
// Test support for the battle and general record tests: record bytes built field by field, and
// reading them into a record.
#include <cstdint>
#include <memory>
#include <string>

#include "thrift/Protocol.h"

namespace qx::protocol_test {

// Builds the bytes of a record field by field.
class Wire {
  public:
    Wire() : out_(qx::thrift::BinaryProtocol::Writer()) { out_->writeStructBegin("x"); }
    template <class F>
    Wire& Field(int16_t id, qx::thrift::TType type, F&& value) {
        out_->writeFieldBegin("f", type, id);
        value(*out_);
        out_->writeFieldEnd();
        return *this;
    }
    Wire& Byte(int16_t id, int8_t v) {
        return Field(id, qx::thrift::TType::T_BYTE, [&](auto& p) { p.writeByte(v); });
    }
    Wire& I16(int16_t id, int16_t v) {
        return Field(id, qx::thrift::TType::T_I16, [&](auto& p) { p.writeI16(v); });
    }
    Wire& I32(int16_t id, int32_t v) {
        return Field(id, qx::thrift::TType::T_I32, [&](auto& p) { p.writeI32(v); });
    }
    Wire& I64(int16_t id, int64_t v) {
        return Field(id, qx::thrift::TType::T_I64, [&](auto& p) { p.writeI64(v); });
    }
    Wire& Dbl(int16_t id, double v) {
        return Field(id, qx::thrift::TType::T_DOUBLE, [&](auto& p) { p.writeDouble(v); });
    }
    Wire& Str(int16_t id, const std::string& v) {
        return Field(id, qx::thrift::TType::T_STRING, [&](auto& p) { p.writeString(v); });
    }
    // Call this last: it writes the stop marker, and a field added afterwards would lie outside
    // the record.
    std::string Done() {
        out_->writeFieldStop();
        out_->writeStructEnd();
        return out_->Written();
    }

  private:
    std::unique_ptr<qx::thrift::BinaryProtocol> out_;
};

template <class T>
std::shared_ptr<T> ReadAs(const std::string& bytes) {
    auto record = std::make_shared<T>();
    qx::thrift::Deserialize(*record, bytes.data(), bytes.size());
    return record;
}

}  // namespace qx::protocol_test
