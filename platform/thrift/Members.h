#pragma once
// Reaching record members by property name, and walking into nested records, list elements and
// map entries through the member tables.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx::thrift {

// One stored value: a field of a record (then writes go through the field's setter, which sets an
// optional field's flag) or an element, key or value inside a container (written in place; keys
// are read-only).
class ValueRef {
  public:
    // A field of a record.
    ValueRef(Record& owner, const FieldInfo& field);
    // An element inside a container.
    ValueRef(const TypeDesc& type, void* slot, bool isKey = false);

    const TypeDesc& Type() const { return *type_; }
    Kind GetKind() const { return type_->kind; }
    const FieldInfo* Field() const { return field_; }
    void* Slot() const { return slot_; }

    // Integer kinds (bool, byte, i16, i32, i64, enum); their width is IntegerWidth(GetKind()).
    std::optional<int64_t> Integer() const;
    // False when not an integer kind, out of the kind's range, or a key.
    bool SetInteger(int64_t value) const;
    std::optional<double> Double() const;
    bool SetDouble(double value) const;
    // String and binary kinds: the text, or null when it is null (or the kind is another).
    const std::string* Text() const;
    // A null text is refused inside containers, which hold no null.
    bool SetText(std::optional<std::string> value) const;
    // Struct kind: the nested record, or null.
    Record* GetRecord() const;
    // Stores a record of the declared class (or null); false for another class.
    bool SetRecord(std::shared_ptr<Record> value) const;

    // Building containers (JSON-to-record conversion). On a field these raise its flag, as its
    // setter would. MakeEmpty stores a new empty container. Append (lists and sets, the container
    // made when null) adds a default element, 0, "", a new record or a new empty container, and
    // gives it; bool elements go through AppendBool, records of the declared class through
    // AppendRecord. Put (maps) gives the value of the key's entry, added with a default value when
    // absent; a record-keyed map always adds a pair. Each fails (none or false) on another kind,
    // a key out of range or a record of another class.
    bool MakeEmpty() const;
    std::optional<ValueRef> Append() const;
    bool AppendBool(bool value) const;
    bool AppendRecord(const std::shared_ptr<Record>& record) const;
    std::optional<ValueRef> PutInteger(int64_t key) const;
    std::optional<ValueRef> PutDouble(double key) const;
    std::optional<ValueRef> PutText(const std::string& key) const;
    std::optional<ValueRef> PutRecord(const std::shared_ptr<Record>& key) const;

    // Containers: the number of entries (0 when null), and each entry in stored order as
    // fn(const ValueRef* key, const ValueRef& value), key null for lists and sets.
    std::size_t Size() const;
    template <class F>
    void ForEach(F&& fn) const;

  private:
    const TypeDesc* type_;
    void* slot_;
    Record* owner_ = nullptr;
    const FieldInfo* field_ = nullptr;
    bool isKey_ = false;
};

template <class F>
void ValueRef::ForEach(F&& fn) const {
    if (!type_->each) return;
    struct Context {
        const ValueRef* self;
        F* fn;
    } context{this, &fn};
    type_->each(
        slot_,
        [](void* ctx, void* key, void* value) {
            auto& c = *static_cast<Context*>(ctx);
            ValueRef v(*c.self->type_->element, value);
            if (key) {
                ValueRef k(*c.self->type_->key, key, true);
                (*c.fn)(&k, v);
            } else {
                (*c.fn)(static_cast<const ValueRef*>(nullptr), v);
            }
        },
        &context);
}

// The property of that name (as the member table names it), or none.
std::optional<ValueRef> Property(Record& record, std::string_view property);

// By property name; none (or false) when the record has no such property of a fitting kind.
std::optional<int64_t> GetInteger(const Record& record, std::string_view property,
                                  int* width = nullptr);
std::optional<double> GetDouble(const Record& record, std::string_view property);
// Null when there is no such text property; else the stored text, null included.
const std::optional<std::string>* GetText(const Record& record, std::string_view property);
Record* GetRecord(const Record& record, std::string_view property);
bool SetInteger(Record& record, std::string_view property, int64_t value);
bool SetDouble(Record& record, std::string_view property, double value);
bool SetText(Record& record, std::string_view property, std::optional<std::string> value);
bool SetRecord(Record& record, std::string_view property, std::shared_ptr<Record> value);

// Visits every string in the record, nested records, list and set elements and map values
// included (map keys are left alone), and stores what `replace` returns in its place; fields go
// through their setters, so their flags are set.
void ReplaceTexts(Record& record,
                  const std::function<std::optional<std::string>(const std::string&)>& replace);

}  // namespace qx::thrift
