#pragma once
// Support for the item and activity record tests: every field of a record class written through
// the binary protocol from its member table, so one test can round-trip each class.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ProtocolRegistry.h"
#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"
#include "thrift/RecordRegistry.h"

namespace qx::protocoltest {

struct RecordRow {
    const char* name;
    const char* role;
    int32_t typeId;
};

using apache::thrift::protocol::TType;

inline TType WireTypeOf(const thrift::TypeDesc& t) {
    return static_cast<TType>(thrift::WireType(t.kind));
}

// Writes a value of every kind; seed varies the values so keys of one map differ.
class SyntheticWriter {
  public:
    // Below this depth optional nested records are left out and containers are empty, which keeps
    // records that nest each other finite.
    static constexpr int kFullDepth = 3;

    explicit SyntheticWriter(apache::thrift::protocol::TProtocol& p) : p_(p) {}

    // skipId: a required field to leave out (0 for none).
    void Struct(const thrift::RecordInfo& info, int depth, int16_t skipId = 0) {
        std::vector<const thrift::FieldInfo*> fields;
        for (const auto& f : info.Fields()) fields.push_back(&f);
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->id < b->id; });
        p_.writeStructBegin(info.name);
        for (const thrift::FieldInfo* f : fields) {
            if (f->id == skipId) continue;
            if (!f->required && f->type->kind == thrift::Kind::Struct && depth >= kFullDepth)
                continue;
            p_.writeFieldBegin(f->wireName, WireTypeOf(*f->type), f->id);
            Value(*f->type, depth, f->id);
            p_.writeFieldEnd();
        }
        p_.writeFieldStop();
        p_.writeStructEnd();
    }

    void Value(const thrift::TypeDesc& t, int depth, int seed) {
        using thrift::Kind;
        switch (t.kind) {
            case Kind::Bool:
                p_.writeBool(seed % 2 == 1);
                break;
            case Kind::Byte:
                p_.writeByte(static_cast<int8_t>(-seed));
                break;
            case Kind::I16:
                p_.writeI16(static_cast<int16_t>(300 + seed));
                break;
            case Kind::I32:
                p_.writeI32(-70000 - seed);
                break;
            case Kind::I64:
                p_.writeI64(5000000000LL + seed);
                break;
            case Kind::Double:
                p_.writeDouble(seed + 0.5);
                break;
            case Kind::String:
            case Kind::Binary:
                p_.writeString("t" + std::to_string(seed));
                break;
            case Kind::Enum: {
                std::size_t n = 0;
                const thrift::EnumValue* values = t.enumValues(&n);
                p_.writeI32(n ? values[static_cast<std::size_t>(seed) % n].value : seed);
                break;
            }
            case Kind::Struct:
                Struct(t.record(), depth + 1);
                break;
            case Kind::List:
            case Kind::Set: {
                const uint32_t n = depth >= kFullDepth ? 0 : 2;
                if (t.kind == Kind::List)
                    p_.writeListBegin(WireTypeOf(*t.element), n);
                else
                    p_.writeSetBegin(WireTypeOf(*t.element), n);
                for (uint32_t i = 0; i < n; ++i)
                    Value(*t.element, depth, seed + static_cast<int>(i));
                if (t.kind == Kind::List)
                    p_.writeListEnd();
                else
                    p_.writeSetEnd();
                break;
            }
            case Kind::Map: {
                // Bool keys have only two values; one entry keeps them distinct either way.
                const uint32_t n = depth >= kFullDepth ? 0 : 2;
                p_.writeMapBegin(WireTypeOf(*t.key), WireTypeOf(*t.element), n);
                for (uint32_t i = 0; i < n; ++i) {
                    Value(*t.key, depth, seed + static_cast<int>(i));
                    Value(*t.element, depth, seed + static_cast<int>(i));
                }
                p_.writeMapEnd();
                break;
            }
        }
    }

  private:
    apache::thrift::protocol::TProtocol& p_;
};

inline std::string SyntheticBytes(const thrift::RecordInfo& info, int16_t skipId = 0) {
    auto writer = thrift::BinaryProtocol::Writer();
    SyntheticWriter(*writer).Struct(info, 0, skipId);
    return writer->Written();
}

// Every class of the table is in the registry under its full name with its role and type id,
// and survives read, write, read again and a deep copy with every field set.
inline void CheckRecords(const std::vector<RecordRow>& rows) {
    const thrift::RecordRegistry& registry = com::tolvo::messages::ProtocolRegistry();
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string fullName = std::string("com.tolvo.messages.") + row.name;
        const thrift::RecordInfo* info = registry.Find(fullName);
        ASSERT_NE(info, nullptr) << fullName << " is not in the registry";
        EXPECT_STREQ(info->role, row.role);
        EXPECT_EQ(info->typeId, row.typeId);

        const std::string bytes = SyntheticBytes(*info);
        auto record = registry.Create(fullName);
        ASSERT_NE(record, nullptr);
        thrift::Deserialize(*record, bytes.data(), bytes.size());
        EXPECT_EQ(thrift::Serialize(*record), bytes);
        for (const auto& f : info->Fields()) EXPECT_TRUE(f.IsSet(*record)) << f.propertyName;

        auto again = registry.Create(fullName);
        thrift::Deserialize(*again, bytes.data(), bytes.size());
        EXPECT_EQ(again->ToString(), record->ToString());
        auto copy = record->DeepCopyRecord();
        EXPECT_EQ(thrift::Serialize(*copy), bytes);
        EXPECT_EQ(copy->ToString(), record->ToString());
    }
}

// A record read without one of its required fields names that field.
inline void CheckRequiredFields(const std::vector<RecordRow>& rows) {
    const thrift::RecordRegistry& registry = com::tolvo::messages::ProtocolRegistry();
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const thrift::RecordInfo* info =
            registry.Find(std::string("com.tolvo.messages.") + row.name);
        ASSERT_NE(info, nullptr);
        for (const auto& f : info->Fields()) {
            if (!f.required) continue;
            const std::string bytes = SyntheticBytes(*info, f.id);
            auto record = info->create();
            try {
                thrift::Deserialize(*record, bytes.data(), bytes.size());
                ADD_FAILURE() << "read without " << f.propertyName << " succeeded";
            } catch (const apache::thrift::protocol::TProtocolException& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("required field ") + f.propertyName + " not set");
                EXPECT_EQ(e.getType(), apache::thrift::protocol::TProtocolException::INVALID_DATA);
            }
        }
    }
}

}  // namespace qx::protocoltest
