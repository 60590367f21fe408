#pragma once
// Shared support of the record group tests: the binary form of a record with every field present,
// written straight from its member table (not through the record), so that reading it and writing
// it back must reproduce it byte for byte; and the checks every group makes of its record table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ProtocolRegistry.h"
#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"
#include "thrift/RecordRegistry.h"

namespace qx::protocol_test {

namespace tp = apache::thrift::protocol;
using qx::thrift::FieldInfo;
using qx::thrift::Kind;
using qx::thrift::RecordInfo;
using qx::thrift::TypeDesc;
using tp::TType;

inline tp::TType WireOf(Kind kind) { return static_cast<tp::TType>(qx::thrift::WireType(kind)); }

inline const qx::thrift::RecordRegistry& Registry() {
    return ::com::tolvo::messages::ProtocolRegistry();
}

inline std::string FullName(std::string_view name) {
    return "com.tolvo.messages." + std::string(name);
}

// What a filled form leaves out or adds at its top level.
struct FillOptions {
    int16_t omitId = 0;                                   // a field left out (0: none)
    std::function<void(tp::TProtocol&)> extra = nullptr;  // written just before the field stop
};

// Writes a value of every declared kind, fields in ascending id order exactly as a record writes
// them. Values vary with the field id and the position, so swapped fields show, and each integer
// is too wide for the next narrower kind, so a truncating codec shows too.
class RecordFiller {
  public:
    // Below this depth containers get two entries; at it they are empty and optional records are
    // left out, which keeps the forms of records that nest each other small.
    static constexpr int kFillDepth = 3;

    explicit RecordFiller(tp::TProtocol& out) : out_(out) {}

    void Record(const RecordInfo& info, int depth, const FillOptions& options = {}) {
        std::vector<const FieldInfo*> fields;
        for (const FieldInfo& f : info.Fields()) fields.push_back(&f);
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->id < b->id; });
        out_.writeStructBegin(info.name);
        for (const FieldInfo* f : fields) {
            if (f->id == options.omitId) continue;
            if (!f->required && depth >= kFillDepth && f->type->kind == Kind::Struct) continue;
            out_.writeFieldBegin(f->wireName, WireOf(f->type->kind), f->id);
            Value(*f->type, f->id, depth);
            out_.writeFieldEnd();
        }
        if (options.extra) options.extra(out_);
        out_.writeFieldStop();
        out_.writeStructEnd();
    }

    void Value(const TypeDesc& t, int seed, int depth) {
        switch (t.kind) {
            case Kind::Bool:
                out_.writeBool(seed % 2 == 1);
                break;
            case Kind::Byte:
                out_.writeByte(static_cast<int8_t>(seed * 3 - 60));
                break;
            case Kind::I16:
                out_.writeI16(static_cast<int16_t>(-300 - seed));
                break;
            case Kind::I32:
                out_.writeI32(70000 + seed);
                break;
            case Kind::Enum:
                out_.writeI32(EnumValue(t, seed));
                break;
            case Kind::I64:
                out_.writeI64(int64_t{5000000000} + seed);
                break;
            case Kind::Double:
                out_.writeDouble(seed + 0.25);
                break;
            case Kind::String:
                out_.writeString("t" + std::to_string(seed));
                break;
            case Kind::Binary:
                out_.writeBinary(std::string("\x01\x00", 2) + std::to_string(seed));
                break;
            case Kind::Struct:
                Record(t.record(), depth + 1);
                break;
            case Kind::List:
            case Kind::Set: {
                const uint32_t n = depth < kFillDepth ? Distinct(*t.element) : 0;
                if (t.kind == Kind::List)
                    out_.writeListBegin(WireOf(t.element->kind), n);
                else
                    out_.writeSetBegin(WireOf(t.element->kind), n);
                for (uint32_t i = 0; i < n; ++i)
                    Value(*t.element, seed * 10 + int(i) + 1, depth + 1);
                if (t.kind == Kind::List)
                    out_.writeListEnd();
                else
                    out_.writeSetEnd();
                break;
            }
            case Kind::Map: {
                const uint32_t n = depth < kFillDepth ? Distinct(*t.key) : 0;
                out_.writeMapBegin(WireOf(t.key->kind), WireOf(t.element->kind), n);
                for (uint32_t i = 0; i < n; ++i) {
                    Value(*t.key, seed * 10 + int(i) + 1, depth + 1);
                    Value(*t.element, seed * 10 + int(i) + 5, depth + 1);
                }
                out_.writeMapEnd();
                break;
            }
        }
    }

  private:
    // A declared enum value; consecutive seeds give different ones when there are several.
    static int32_t EnumValue(const TypeDesc& t, int seed) {
        std::size_t n = 0;
        const auto* values = t.enumValues ? t.enumValues(&n) : nullptr;
        return n ? values[static_cast<std::size_t>(seed) % n].value : seed;
    }
    // Two entries, unless the kind cannot give two keys that are sure to differ.
    static uint32_t Distinct(const TypeDesc& t) {
        if (t.kind == Kind::Bool) return 1;
        if (t.kind == Kind::Enum) {
            std::size_t n = 0;
            if (t.enumValues) t.enumValues(&n);
            return n == 1 ? 1 : 2;
        }
        return 2;
    }

    tp::TProtocol& out_;
};

// Every field of the record present, nested records and two-entry containers included.
inline std::string FilledBytes(const RecordInfo& info, const FillOptions& options = {}) {
    auto writer = qx::thrift::BinaryProtocol::Writer();
    RecordFiller(*writer).Record(info, 0, options);
    return writer->Written();
}
inline std::string FilledBytes(const RecordInfo& info, int16_t omitId) {
    return FilledBytes(info, FillOptions{omitId, nullptr});
}

// One row of a group's record table: short class name, role and type id (-1: none declared).
struct RecordRow {
    const char* name;
    const char* role;
    int32_t typeId;
};

// Every class of the table is in the registry under its full name, once, with its role and type
// id; the registry makes it and finds it by role and type id.
inline void CheckRegistered(const std::vector<RecordRow>& rows) {
    std::set<std::string_view> seen;
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.name).second) << "listed twice";
        const RecordInfo* info = Registry().Find(FullName(row.name));
        ASSERT_NE(info, nullptr) << "not registered";
        EXPECT_STREQ(info->name, row.name);
        EXPECT_STREQ(info->role, row.role);
        EXPECT_EQ(info->typeId, row.typeId);
        auto made = Registry().Create(info->fullName);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(&made->GetInfo(), info);
        if (row.typeId >= 0) {
            EXPECT_EQ(Registry().FindByType(row.role, row.typeId), info);
        }
    }
}

// Every class reads its filled form whole, with every field flagged, and writes it back unchanged;
// so does its deep copy, and a second read gives the same text form.
inline void CheckRoundTrips(const std::vector<RecordRow>& rows) {
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RecordInfo* info = Registry().Find(FullName(row.name));
        ASSERT_NE(info, nullptr) << "not registered";
        const std::string bytes = FilledBytes(*info);
        auto record = info->create();
        uint32_t consumed = 0;
        ASSERT_NO_THROW(consumed = qx::thrift::Deserialize(*record, bytes.data(), bytes.size()));
        EXPECT_EQ(consumed, bytes.size());
        for (const FieldInfo& f : info->Fields()) EXPECT_TRUE(f.IsSet(*record)) << f.propertyName;
        EXPECT_EQ(qx::thrift::Serialize(*record), bytes);

        auto again = info->create();
        qx::thrift::Deserialize(*again, bytes.data(), bytes.size());
        EXPECT_EQ(again->ToString(), record->ToString());
        auto copy = record->DeepCopyRecord();
        EXPECT_EQ(qx::thrift::Serialize(*copy), bytes);
        EXPECT_EQ(copy->ToString(), record->ToString());
    }
}

// The message of the invalid-data failure that reading the bytes into a fresh T raises; empty
// when the read succeeds.
inline std::string ReadFailureOf(qx::thrift::Record& record, const std::string& bytes) {
    try {
        qx::thrift::Deserialize(record, bytes.data(), bytes.size());
    } catch (const tp::TProtocolException& e) {
        EXPECT_EQ(e.getType(), tp::TProtocolException::INVALID_DATA) << e.what();
        return e.what();
    }
    return {};
}
template <class T>
std::string ReadFailure(const std::string& bytes) {
    T record;
    return ReadFailureOf(record, bytes);
}

// The message of the invalid-data failure that writing the record raises; empty when it writes.
inline std::string WriteFailure(const qx::thrift::Record& record) {
    try {
        qx::thrift::Serialize(record);
    } catch (const tp::TProtocolException& e) {
        EXPECT_EQ(e.getType(), tp::TProtocolException::INVALID_DATA) << e.what();
        return e.what();
    }
    return {};
}

// A class read without one of its required fields fails with that field's property name.
inline void CheckRequiredFieldsNamed(const std::vector<RecordRow>& rows) {
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RecordInfo* info = Registry().Find(FullName(row.name));
        ASSERT_NE(info, nullptr) << "not registered";
        for (const FieldInfo& f : info->Fields()) {
            if (!f.required) continue;
            auto partial = info->create();
            EXPECT_EQ(ReadFailureOf(*partial, FilledBytes(*info, f.id)),
                      std::string("required field ") + f.propertyName + " not set");
        }
    }
}

// The three checks above, for a group's whole table.
inline void CheckRecordTable(const std::vector<RecordRow>& rows) {
    CheckRegistered(rows);
    CheckRoundTrips(rows);
    CheckRequiredFieldsNamed(rows);
}

// A field the record must skip: an undeclared id, or a declared one arriving with another wire
// type. The filled form gets it added last; an optional declared field of that id is left out
// then and must stay unflagged. Writing back gives the filled form without the skipped field.
struct SkippedField {
    const char* name;
    int16_t id;
    Kind kind;  // a scalar or string kind
};

inline void CheckSkippedFields(const std::vector<SkippedField>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " field " + std::to_string(c.id));
        const RecordInfo* info = Registry().Find(FullName(c.name));
        ASSERT_NE(info, nullptr);
        const FieldInfo* declared = info->FindId(c.id);
        const int16_t omitId = declared && !declared->required ? c.id : 0;
        FillOptions options{omitId, [&](tp::TProtocol& out) {
                                TypeDesc extra{};
                                extra.kind = c.kind;
                                out.writeFieldBegin("extra", WireOf(c.kind), c.id);
                                RecordFiller(out).Value(extra, 99, 0);
                                out.writeFieldEnd();
                            }};
        const std::string withExtra = FilledBytes(*info, options);
        auto record = info->create();
        uint32_t consumed = 0;
        ASSERT_NO_THROW(consumed =
                            qx::thrift::Deserialize(*record, withExtra.data(), withExtra.size()));
        EXPECT_EQ(consumed, withExtra.size());
        if (omitId) {
            EXPECT_FALSE(declared->IsSet(*record));
        }
        EXPECT_EQ(qx::thrift::Serialize(*record), FilledBytes(*info, omitId));
    }
}

}  // namespace qx::protocol_test
