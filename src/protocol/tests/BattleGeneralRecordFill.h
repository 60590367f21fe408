#pragma once
// Test support for the battle and general record tests: writes a fully populated record of any
// class straight from its member table, so every field of every class goes through the real codec
// without a hand-written builder per class.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"

namespace qx::protocol_test {

// Writes one value of the declared type. `seed` varies the values so that list elements and map
// keys differ; numbers are chosen so that the 64-bit ones do not fit 32 bits.
inline void WriteFilledValue(qx::thrift::TProtocol& out, const qx::thrift::TypeDesc& type,
                             int seed);

inline void WriteFilledRecord(qx::thrift::TProtocol& out, const qx::thrift::RecordInfo& info,
                              int seed) {
    std::vector<const qx::thrift::FieldInfo*> fields;
    for (const auto& field : info.Fields()) fields.push_back(&field);
    // The codec writes by ascending id; so does this, so that re-encoding gives the same bytes.
    std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->id < b->id; });
    out.writeStructBegin(info.name);
    for (const auto* field : fields) {
        out.writeFieldBegin(field->wireName,
                            static_cast<qx::thrift::TType>(qx::thrift::WireType(field->type->kind)),
                            field->id);
        WriteFilledValue(out, *field->type, seed + field->id);
        out.writeFieldEnd();
    }
    out.writeFieldStop();
    out.writeStructEnd();
}

inline void WriteFilledValue(qx::thrift::TProtocol& out, const qx::thrift::TypeDesc& type,
                             int seed) {
    using qx::thrift::Kind;
    auto wire = [](const qx::thrift::TypeDesc& t) {
        return static_cast<qx::thrift::TType>(qx::thrift::WireType(t.kind));
    };
    switch (type.kind) {
        case Kind::Bool:
            out.writeBool(seed % 2 == 1);
            break;
        case Kind::Byte:
            out.writeByte(static_cast<int8_t>(seed % 100 + 1));
            break;
        case Kind::I16:
            out.writeI16(static_cast<int16_t>(1000 + seed));
            break;
        case Kind::I32:
            out.writeI32(100000 + seed);
            break;
        case Kind::I64:
            out.writeI64(int64_t{5000000000} + seed);
            break;
        case Kind::Double:
            out.writeDouble(seed + 0.25);
            break;
        case Kind::String:
            out.writeString("text " + std::to_string(seed));
            break;
        case Kind::Binary:
            out.writeBinary(std::string("\x01\x00\x02", 3));
            break;
        case Kind::Enum:
            out.writeI32(0);
            break;  // these groups declare no enums
        case Kind::Struct:
            WriteFilledRecord(out, type.record(), seed);
            break;
        case Kind::List:
            out.writeListBegin(wire(*type.element), 2);
            WriteFilledValue(out, *type.element, seed + 1);
            WriteFilledValue(out, *type.element, seed + 2);
            out.writeListEnd();
            break;
        case Kind::Set:
            out.writeSetBegin(wire(*type.element), 2);
            WriteFilledValue(out, *type.element, seed + 1);
            WriteFilledValue(out, *type.element, seed + 2);
            out.writeSetEnd();
            break;
        case Kind::Map: {
            // Bool keys cannot take two distinct values without a clash; one pair is enough then.
            const uint32_t pairs = type.key->kind == Kind::Bool ? 1 : 2;
            out.writeMapBegin(wire(*type.key), wire(*type.element), pairs);
            for (uint32_t i = 0; i < pairs; ++i) {
                WriteFilledValue(out, *type.key, seed + 3 + static_cast<int>(i));
                WriteFilledValue(out, *type.element, seed + 5 + static_cast<int>(i));
            }
            out.writeMapEnd();
            break;
        }
    }
}

// The bytes of a record of this class with every field set.
inline std::string FilledRecordBytes(const qx::thrift::RecordInfo& info, int seed = 0) {
    auto writer = qx::thrift::BinaryProtocol::Writer();
    WriteFilledRecord(*writer, info, seed);
    return writer->Written();
}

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

template <class T>
std::string ReadError(const std::string& bytes) {
    T record;
    try {
        qx::thrift::Deserialize(record, bytes.data(), bytes.size());
    } catch (const qx::thrift::TProtocolException& e) {
        return e.what();
    }
    return "";
}

}  // namespace qx::protocol_test
