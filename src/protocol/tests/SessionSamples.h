#pragma once

// Sample wire bytes for any record class, built from its member table alone.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"

namespace session_test {

namespace tp = apache::thrift::protocol;
using qx::thrift::FieldInfo;
using qx::thrift::Kind;
using qx::thrift::RecordInfo;
using qx::thrift::TypeDesc;

inline tp::TType WireOf(Kind kind) { return static_cast<tp::TType>(qx::thrift::WireType(kind)); }

// Writes a sample value of every declared type, fields in ascending id order exactly as a
// record writes them, so a record that reads and writes every field faithfully gives the same
// bytes back. Values differ by field id and position so that swapped fields show.
class SampleWriter {
 public:
  explicit SampleWriter(tp::TProtocol& p) : p_(p) {}

  // Leaves out field dropId (0: none) and calls extra just before the field stop.
  void Record(const RecordInfo& info, int depth, int16_t dropId = 0,
              const std::function<void(tp::TProtocol&)>& extra = {}) {
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo& f : info.Fields()) fields.push_back(&f);
    std::sort(fields.begin(), fields.end(),
              [](const FieldInfo* a, const FieldInfo* b) { return a->id < b->id; });
    p_.writeStructBegin(info.name);
    for (const FieldInfo* f : fields) {
      if (f->id == dropId) continue;
      p_.writeFieldBegin(f->wireName, WireOf(f->type->kind), f->id);
      Value(*f->type, f->id, depth);
      p_.writeFieldEnd();
    }
    if (extra) extra(p_);
    p_.writeFieldStop();
    p_.writeStructEnd();
  }

  void Value(const TypeDesc& t, int seed, int depth) {
    switch (t.kind) {
      case Kind::Bool: p_.writeBool(seed % 2 == 1); break;
      case Kind::Byte: p_.writeByte(static_cast<int8_t>(seed * 3 - 60)); break;
      case Kind::I16: p_.writeI16(static_cast<int16_t>(-300 - seed)); break;
      case Kind::I32: p_.writeI32(70000 + seed); break;
      case Kind::Enum: p_.writeI32(FirstEnumValue(t)); break;
      case Kind::I64: p_.writeI64(int64_t{5000000000} + seed); break;
      case Kind::Double: p_.writeDouble(seed + 0.25); break;
      case Kind::String:
      case Kind::Binary: p_.writeString("v" + std::to_string(seed)); break;
      case Kind::Struct: Record(t.record(), depth + 1); break;
      case Kind::List:
      case Kind::Set: {
        const int count = depth < 2 ? 2 : 1;
        if (t.kind == Kind::List) {
          p_.writeListBegin(WireOf(t.element->kind), count);
        } else {
          p_.writeSetBegin(WireOf(t.element->kind), count);
        }
        for (int i = 0; i < count; ++i) Value(*t.element, seed * 10 + i, depth + 1);
        if (t.kind == Kind::List) {
          p_.writeListEnd();
        } else {
          p_.writeSetEnd();
        }
        break;
      }
      case Kind::Map: {
        const int count = t.key->kind == Kind::Bool || t.key->kind == Kind::Enum ? 1 : 2;
        p_.writeMapBegin(WireOf(t.key->kind), WireOf(t.element->kind), count);
        for (int i = 0; i < count; ++i) {
          Value(*t.key, seed * 10 + i, depth + 1);
          Value(*t.element, seed * 10 + i + 5, depth + 1);
        }
        p_.writeMapEnd();
        break;
      }
    }
  }

 private:
  static int32_t FirstEnumValue(const TypeDesc& t) {
    std::size_t count = 0;
    const auto* values = t.enumValues(&count);
    return count ? values[0].value : 0;
  }

  tp::TProtocol& p_;
};

// The record's sample, as SampleWriter::Record writes it.
inline std::string SampleBytes(const RecordInfo& info, int16_t dropId = 0,
                               const std::function<void(tp::TProtocol&)>& extra = {}) {
  auto writer = qx::thrift::BinaryProtocol::Writer();
  SampleWriter(*writer).Record(info, 0, dropId, extra);
  return writer->Written();
}

}  // namespace session_test
