#pragma once
// Test support for the city, clan and tournament record tests: the binary form of a record with
// every field present, written straight from the member table (not through the record), so that
// reading it and writing it back must reproduce it byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ProtocolRegistry.h"
#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"

namespace qx::protocol_test {

using qx::thrift::FieldInfo;
using qx::thrift::Kind;
using qx::thrift::RecordInfo;
using qx::thrift::TypeDesc;

// Below this depth containers get two entries; deeper they are empty and optional records are
// left out, which keeps the forms of deeply nesting records small.
inline constexpr int kFillDepth = 3;

struct WireFiller {
    apache::thrift::protocol::TProtocol& out;
    // A field the record does not take (an undeclared id, or a declared one with another wire
    // type), written last at the top level when its id is not 0.
    int16_t extraId = 0;
    Kind extraKind = Kind::I32;

    static apache::thrift::protocol::TType Wire(Kind kind) {
        return static_cast<apache::thrift::protocol::TType>(qx::thrift::WireType(kind));
    }

    void Value(const TypeDesc& type, int depth, int64_t seed) {
        switch (type.kind) {
            case Kind::Bool:
                out.writeBool(seed % 2 != 0);
                break;
            case Kind::Byte:
                out.writeByte(static_cast<int8_t>(seed));
                break;
            case Kind::I16:
                out.writeI16(static_cast<int16_t>(seed * 3));
                break;
            case Kind::I32:
            case Kind::Enum:
                out.writeI32(static_cast<int32_t>(seed * 1000 + 7));
                break;
            case Kind::I64:
                out.writeI64((seed << 33) + 5);
                break;
            case Kind::Double:
                out.writeDouble(static_cast<double>(seed) + 0.25);
                break;
            case Kind::String:
            case Kind::Binary:
                out.writeString("t" + std::to_string(seed));
                break;
            case Kind::Struct:
                Record(type.record(), depth + 1, 0);
                break;
            case Kind::List:
            case Kind::Set: {
                const uint32_t n = depth < kFillDepth ? 2 : 0;
                if (type.kind == Kind::List)
                    out.writeListBegin(Wire(type.element->kind), n);
                else
                    out.writeSetBegin(Wire(type.element->kind), n);
                for (uint32_t i = 0; i < n; ++i) Value(*type.element, depth + 1, seed * 10 + i + 1);
                if (type.kind == Kind::List)
                    out.writeListEnd();
                else
                    out.writeSetEnd();
                break;
            }
            case Kind::Map: {
                const uint32_t n = depth < kFillDepth ? 2 : 0;
                out.writeMapBegin(Wire(type.key->kind), Wire(type.element->kind), n);
                for (uint32_t i = 0; i < n; ++i) {
                    Value(*type.key, depth + 1, seed * 10 + i + 1);  // distinct keys
                    Value(*type.element, depth + 1, seed * 10 + i + 5);
                }
                out.writeMapEnd();
                break;
            }
        }
    }

    void Record(const RecordInfo& info, int depth, int16_t omitId) {
        std::vector<const FieldInfo*> fields;
        for (const auto& f : info.Fields()) fields.push_back(&f);
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->id < b->id; });
        out.writeStructBegin(info.name);
        for (const FieldInfo* f : fields) {
            if (f->id == omitId) continue;
            if (!f->required && depth > kFillDepth && f->type->kind == Kind::Struct) continue;
            out.writeFieldBegin(f->wireName, Wire(f->type->kind), f->id);
            Value(*f->type, depth, f->id);
            out.writeFieldEnd();
        }
        if (depth == 0 && extraId != 0) {
            TypeDesc extra{};
            extra.kind = extraKind;
            out.writeFieldBegin("extra", Wire(extraKind), extraId);
            Value(extra, depth, 99);
            out.writeFieldEnd();
        }
        out.writeFieldStop();
        out.writeStructEnd();
    }
};

// Every field of the record present, nested records and two-entry containers included.
inline std::string FullWireForm(const RecordInfo& info, int16_t omitId = 0) {
    auto writer = qx::thrift::BinaryProtocol::Writer();
    WireFiller filler{*writer};
    filler.Record(info, 0, omitId);
    return writer->Written();
}

inline const qx::thrift::RecordRegistry& Registry() {
    return ::com::tolvo::messages::ProtocolRegistry();
}

// A field the record must skip: reading the full form with it added and writing back gives the
// full form without it.
struct SkippedField {
    const char* fullName;
    int16_t id;
    Kind kind;  // a scalar or string kind
};

inline void CheckSkippedFields(const std::vector<SkippedField>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fullName) + " field " + std::to_string(c.id));
        const RecordInfo* info = Registry().Find(c.fullName);
        ASSERT_NE(info, nullptr);
        auto writer = qx::thrift::BinaryProtocol::Writer();
        WireFiller filler{*writer, c.id, c.kind};
        filler.Record(*info, 0, 0);
        const std::string withExtra = writer->Written();
        auto record = Registry().Create(c.fullName);
        ASSERT_NO_THROW(qx::thrift::Deserialize(*record, withExtra.data(), withExtra.size()));
        EXPECT_EQ(qx::thrift::Serialize(*record), FullWireForm(*info));
    }
}

// One row of a group's record table: full class name, role and type id (-1: none declared).
struct RecordRow {
    const char* fullName;
    const char* role;
    int32_t typeId;
};

// The registry holds every class of the table with its role and type id, and every one reads
// its full wire form and writes it back unchanged (its copy too); a missing required field fails
// the read with its own property name.
inline void CheckRecordTable(const std::vector<RecordRow>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fullName);
        const RecordInfo* info = Registry().Find(row.fullName);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->role, row.role);
        EXPECT_EQ(info->typeId, row.typeId);

        const std::string wire = FullWireForm(*info);
        auto record = Registry().Create(row.fullName);
        ASSERT_NE(record, nullptr);
        ASSERT_NO_THROW(qx::thrift::Deserialize(*record, wire.data(), wire.size()));
        EXPECT_EQ(qx::thrift::Serialize(*record), wire);
        EXPECT_EQ(qx::thrift::Serialize(*record->DeepCopyRecord()), wire);
        for (const auto& f : info->Fields()) EXPECT_TRUE(f.IsSet(*record)) << f.propertyName;

        for (const auto& f : info->Fields()) {
            if (!f.required) continue;
            const std::string lacking = FullWireForm(*info, f.id);
            auto partial = Registry().Create(row.fullName);
            try {
                qx::thrift::Deserialize(*partial, lacking.data(), lacking.size());
                ADD_FAILURE() << "read without " << f.propertyName << " succeeded";
            } catch (const apache::thrift::protocol::TProtocolException& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("required field ") + f.propertyName + " not set");
            }
        }
    }
}

template <class T>
std::string TextOf(const T& record) {
    return record.ToString();
}

}  // namespace qx::protocol_test
