#pragma once
// Member tables: what a record class declares, for code that reaches record members by property
// name (the connection monitor, text translation, JSON-to-record conversion). Light header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace qx::thrift {

class Record;
struct RecordInfo;

// Declared kinds. Binary travels as a string, Enum as an i32.
enum class Kind : uint8_t {
    Bool,
    Byte,
    I16,
    I32,
    I64,
    Double,
    String,
    Binary,
    Enum,
    Struct,
    List,
    Set,
    Map
};

// The Thrift wire type code of a kind (2 bool ... 15 list).
int WireType(Kind kind);
// The width in bytes of an integer kind (bool and byte 1, i16 2, i32 and enum 4, i64 8); 0
// otherwise.
int IntegerWidth(Kind kind);
// "bool", "byte", "i16", ... "map".
const char* KindName(Kind kind);

struct EnumValue {
    const char* name;
    int32_t value;
};

// Called once per container entry with the key (maps only, else null; keys are read-only) and the
// value, both pointing at the stored element.
using EntryFn = void (*)(void* context, void* key, void* value);

// One declared type. Storage, by kind: scalars as their C++ type (enum as the generated enum
// class), a text field as std::optional<std::string> but a text element, key or value as
// std::string, a record as std::shared_ptr<T>, a list or set as std::shared_ptr<std::vector<E>>,
// a map as std::shared_ptr<qx::OrderedMap<K, V>>, and a map keyed by records as
// std::shared_ptr<std::vector<std::pair<std::shared_ptr<K>, V>>>.
struct TypeDesc {
    Kind kind;
    const char* label;                        // IDL spelling: "list<i32>", "ServerRole"
    const TypeDesc* element = nullptr;        // list and set elements, map values
    const TypeDesc* key = nullptr;            // map keys
    const RecordInfo& (*record)() = nullptr;  // Struct: the nested record's class
    // Enum: its values in declaration order, their number through *count.
    const EnumValue* (*enumValues)(std::size_t* count) = nullptr;
    bool (*isNull)(const void* slot) = nullptr;                     // records and containers
    std::size_t (*size)(const void* slot) = nullptr;                // containers; 0 when null
    void (*each)(void* slot, EntryFn fn, void* context) = nullptr;  // containers, in stored order
    bool recordKeys = false;  // Map keyed by records, kept as pairs
    // Containers, for building them (JSON-to-record conversion). reset stores a new empty
    // container into the slot. append (lists, sets) adds a copy of `value` (an element of the
    // storage type), or a default element when it is null (0, "", a new record, a new empty
    // container), and returns the element, null for bool elements. put (maps) finds or adds the
    // entry of `key` (a key of the storage type; record keys always add a pair, with a new record
    // as key when `key` is null) and returns its value, the key's address through *keyOut.
    void (*reset)(void* slot) = nullptr;
    void* (*append)(void* slot, const void* value) = nullptr;
    void* (*put)(void* slot, const void* key, void** keyOut) = nullptr;
};

inline constexpr std::size_t kNoFlag = static_cast<std::size_t>(-1);

struct FieldInfo {
    int16_t id;
    const char* wireName;
    const char* propertyName;
    const TypeDesc* type;
    bool required;
    bool hidden;         // left out of ToString
    std::size_t offset;  // of the stored value (see TypeDesc for its C++ type) in the record class
    std::size_t
        flagOffset;  // of the optional field's flag in the record class; kNoFlag if required
    // Copy-assigns a value of the field's storage type.
    void (*assign)(void* slot, const void* value);

    // The stored value.
    const void* Get(const Record& record) const;
    void* Slot(Record& record) const;
    // The optional field's flag; always true for a required field.
    bool IsSet(const Record& record) const;
    // Stores a value of the storage type and sets an optional field's flag, as the setter does.
    void Set(Record& record, const void* value) const;
};

struct RecordInfo {
    const char* name;         // "ServerResponse"
    const char* fullName;     // "com.tolvo.messages.ServerResponse"
    const char* role;         // "request", "response", "element" or ""
    int32_t typeId;           // the 16-bit type id, or -1 where none is declared
    const FieldInfo* fields;  // declaration order
    std::size_t fieldCount;
    std::shared_ptr<Record> (*create)();
    // The address of the record's most-derived object, which field offsets count from.
    const void* (*self)(const Record& record);
    // On a slot holding std::shared_ptr<T> of this class: the record, or null.
    Record* (*deref)(const void* slot);
    // Stores the record into such a slot; false when it is not of this class.
    bool (*assign)(void* slot, const std::shared_ptr<Record>& value);

    std::span<const FieldInfo> Fields() const { return {fields, fieldCount}; }
    const FieldInfo* FindProperty(std::string_view property) const;
    const FieldInfo* FindWireName(std::string_view wireName) const;
    const FieldInfo* FindId(int16_t id) const;
};

}  // namespace qx::thrift
