/*
 * Reads and writes the fields of a record at run time, through the descriptions in RecordInfo,
 * FieldInfo and TypeDesc. A property name leads to a FieldInfo, its offset to the address of the
 * value, and a ValueRef ties that address to a type; container elements get ValueRefs of their
 * own, so nested data is filled level by level. A ValueRef holds bare addresses, so the record
 * must outlive it and the value must not move. Writes through a field's ValueRef also raise the
 * field's set flag, while refs to map keys refuse to be written.
 */
#include "thrift/Members.h"

#include <limits>

namespace qx::thrift {

// Thrift type codes. Enum shares 8 with I32 and Binary shares 11 with String, so a code alone does
// not give the Kind back. A value outside the cases ends at 0.
int WireType(Kind kind) {
    switch (kind) {
        case Kind::Bool:
            return 2;
        case Kind::Byte:
            return 3;
        case Kind::Double:
            return 4;
        case Kind::I16:
            return 6;
        case Kind::I32:
        case Kind::Enum:
            return 8;
        case Kind::I64:
            return 10;
        case Kind::String:
        case Kind::Binary:
            return 11;
        case Kind::Struct:
            return 12;
        case Kind::Map:
            return 13;
        case Kind::Set:
            return 14;
        case Kind::List:
            return 15;
    }
    return 0;
}

int IntegerWidth(Kind kind) {
    switch (kind) {
        case Kind::Bool:
        case Kind::Byte:
            return 1;
        case Kind::I16:
            return 2;
        case Kind::I32:
        case Kind::Enum:
            return 4;
        case Kind::I64:
            return 8;
        default:
            return 0;
    }
}

// Indexed by the number of the Kind, so the names must stand in the order of its enumerators; a
// new kind needs its name at the same position.
const char* KindName(Kind kind) {
    static const char* const names[] = {"bool",   "byte",   "i16",    "i32",  "i64",
                                        "double", "string", "binary", "enum", "struct",
                                        "list",   "set",    "map"};
    return names[static_cast<int>(kind)];
}

const FieldInfo* RecordInfo::FindProperty(std::string_view property) const {
    for (const FieldInfo& f : Fields()) {
        if (property == f.propertyName) return &f;
    }
    return nullptr;
}

const FieldInfo* RecordInfo::FindWireName(std::string_view wireName) const {
    for (const FieldInfo& f : Fields()) {
        if (wireName == f.wireName) return &f;
    }
    return nullptr;
}

const FieldInfo* RecordInfo::FindId(int16_t id) const {
    for (const FieldInfo& f : Fields()) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

// offset counts bytes from the address that self returns for the record, not from the Record
// reference itself.
const void* FieldInfo::Get(const Record& record) const {
    return static_cast<const char*>(record.GetInfo().self(record)) + offset;
}

// The caller's record is not const, which is what permits the cast. The flag is not raised here; a
// writer that uses the slot directly does it itself, as SetRecord does.
void* FieldInfo::Slot(Record& record) const { return const_cast<void*>(Get(record)); }

bool FieldInfo::IsSet(const Record& record) const {
    if (flagOffset == kNoFlag) return true;
    return *(static_cast<const bool*>(static_cast<const void*>(
        static_cast<const char*>(record.GetInfo().self(record)) + flagOffset)));
}

namespace {
void RaiseFlag(Record& record, const FieldInfo& field) {
    if (field.flagOffset == kNoFlag) return;
    auto* base = static_cast<char*>(const_cast<void*>(record.GetInfo().self(record)));
    *static_cast<bool*>(static_cast<void*>(base + field.flagOffset)) = true;
}
}  // namespace

// value must point to the field's own storage type, since a void pointer cannot be checked; for a
// text field that is std::optional<std::string>. The flag goes up after the assignment, so an
// assign that throws leaves it as it was.
void FieldInfo::Set(Record& record, const void* value) const {
    assign(Slot(record), value);
    RaiseFlag(record, *this);
}

ValueRef::ValueRef(Record& owner, const FieldInfo& field)
    : type_(field.type), slot_(field.Slot(owner)), owner_(&owner), field_(&field) {}

// For container elements and map keys: with no owner or field, writes go straight to the slot and
// raise no flag.
ValueRef::ValueRef(const TypeDesc& type, void* slot, bool isKey)
    : type_(&type), slot_(slot), isKey_(isKey) {}

namespace {

// T must be the exact type stored for the kind, as both ways write through an untyped address. The
// answer is true either way, so callers can chain it after InRange with &&.
template <class T>
bool Store(const ValueRef& ref, Record* owner, const FieldInfo* field, T value) {
    if (field) {
        field->Set(*owner, &value);
    } else {
        *static_cast<T*>(ref.Slot()) = std::move(value);
    }
    return true;
}

template <class T>
bool InRange(int64_t v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

std::optional<int64_t> ValueRef::Integer() const {
    switch (GetKind()) {
        case Kind::Bool:
            return *static_cast<const bool*>(slot_) ? 1 : 0;
        case Kind::Byte:
            return *static_cast<const int8_t*>(slot_);
        case Kind::I16:
            return *static_cast<const int16_t*>(slot_);
        case Kind::I32:
        case Kind::Enum:
            return *static_cast<const int32_t*>(slot_);
        case Kind::I64:
            return *static_cast<const int64_t*>(slot_);
        default:
            return std::nullopt;
    }
}

// An out-of-range number is refused, not cut down: 300 for a Byte fails InRange, && skips Store
// and the old value stays. A Bool takes any number but 0 as true. Keys are refused because
// changing one in place could break the map's lookup.
bool ValueRef::SetInteger(int64_t v) const {
    if (isKey_) return false;
    switch (GetKind()) {
        case Kind::Bool:
            return Store<bool>(*this, owner_, field_, v != 0);
        case Kind::Byte:
            return InRange<int8_t>(v) &&
                   Store<int8_t>(*this, owner_, field_, static_cast<int8_t>(v));
        case Kind::I16:
            return InRange<int16_t>(v) &&
                   Store<int16_t>(*this, owner_, field_, static_cast<int16_t>(v));
        case Kind::I32:
        case Kind::Enum:
            // An enum is stored as its int32_t underlying type.
            return InRange<int32_t>(v) &&
                   Store<int32_t>(*this, owner_, field_, static_cast<int32_t>(v));
        case Kind::I64:
            return Store<int64_t>(*this, owner_, field_, v);
        default:
            return false;
    }
}

std::optional<double> ValueRef::Double() const {
    if (GetKind() != Kind::Double) return std::nullopt;
    return *static_cast<const double*>(slot_);
}

bool ValueRef::SetDouble(double v) const {
    if (isKey_ || GetKind() != Kind::Double) return false;
    return Store<double>(*this, owner_, field_, v);
}

const std::string* ValueRef::Text() const {
    if (GetKind() != Kind::String && GetKind() != Kind::Binary) return nullptr;
    // Text is stored in two ways: a field holds std::optional<std::string>, an element a plain
    // std::string, and field_ tells which cast is right. An empty optional gives nullptr, as a
    // wrong kind does.
    if (field_) {
        const auto& text = *static_cast<const std::optional<std::string>*>(slot_);
        return text ? &*text : nullptr;
    }
    return static_cast<const std::string*>(slot_);
}

bool ValueRef::SetText(std::optional<std::string> value) const {
    if (isKey_ || (GetKind() != Kind::String && GetKind() != Kind::Binary)) return false;
    if (field_) {
        field_->Set(*owner_, &value);
        return true;
    }
    // An element has no way to hold null, whereas a field, handled above, takes the empty optional
    // and still counts as set.
    if (!value) return false;
    *static_cast<std::string*>(slot_) = std::move(*value);
    return true;
}

Record* ValueRef::GetRecord() const {
    if (GetKind() != Kind::Struct) return nullptr;
    return type_->record().deref(slot_);
}

bool ValueRef::SetRecord(std::shared_ptr<Record> value) const {
    if (isKey_ || GetKind() != Kind::Struct) return false;
    const RecordInfo& info = type_->record();
    if (!field_) {
        if (!value) return false;
        return info.assign(slot_, value);
    }
    // The flag goes up only once assign has accepted the value, so a refused record leaves the
    // field's flag alone. A null value is passed on here, unlike for an element.
    if (!info.assign(field_->Slot(*owner_), value)) return false;
    RaiseFlag(*owner_, *field_);
    return true;
}

namespace {
bool IsList(Kind k) { return k == Kind::List || k == Kind::Set; }
}  // namespace

// Raising the flag makes an emptied field count as set, so empty differs from never written.
bool ValueRef::MakeEmpty() const {
    if (isKey_ || !type_->reset) return false;
    type_->reset(slot_);
    if (field_) RaiseFlag(*owner_, *field_);
    return true;
}

std::optional<ValueRef> ValueRef::Append() const {
    // Bool elements are left to AppendBool, which hands the value over with the append instead of
    // giving out a slot to fill later.
    if (isKey_ || !IsList(GetKind()) || type_->element->kind == Kind::Bool) return std::nullopt;
    void* element = type_->append(slot_, nullptr);
    if (field_) RaiseFlag(*owner_, *field_);
    return ValueRef(*type_->element, element);
}

bool ValueRef::AppendBool(bool value) const {
    if (isKey_ || !IsList(GetKind()) || type_->element->kind != Kind::Bool) return false;
    type_->append(slot_, &value);
    if (field_) RaiseFlag(*owner_, *field_);
    return true;
}

bool ValueRef::AppendRecord(const std::shared_ptr<Record>& record) const {
    if (isKey_ || !IsList(GetKind()) || type_->element->kind != Kind::Struct || !record)
        return false;
    const RecordInfo& info = type_->element->record();
    // Types are compared by the address of their RecordInfo. This comes before the append, so a
    // record of another type leaves no blank element behind.
    if (&record->GetInfo() != &info) return false;
    void* element = type_->append(slot_, nullptr);
    info.assign(element, record);
    if (field_) RaiseFlag(*owner_, *field_);
    return true;
}

namespace {

// Builds a key of the map's key storage type from an integer and puts it.
template <class T>
void* PutAs(const TypeDesc& map, void* slot, T key) {
    return map.put(slot, &key, nullptr);
}

}  // namespace

// The map's key kind picks the type the key is narrowed to, and the range is checked before the
// put: 40000 for an I16 key returns nullopt and adds no entry. The result refers to the entry's
// value, for the caller to fill.
std::optional<ValueRef> ValueRef::PutInteger(int64_t key) const {
    if (isKey_ || GetKind() != Kind::Map) return std::nullopt;
    void* value = nullptr;
    switch (type_->key->kind) {
        case Kind::Bool:
            value = PutAs<bool>(*type_, slot_, key != 0);
            break;
        case Kind::Byte:
            if (!InRange<int8_t>(key)) return std::nullopt;
            value = PutAs<int8_t>(*type_, slot_, static_cast<int8_t>(key));
            break;
        case Kind::I16:
            if (!InRange<int16_t>(key)) return std::nullopt;
            value = PutAs<int16_t>(*type_, slot_, static_cast<int16_t>(key));
            break;
        case Kind::I32:
        case Kind::Enum:
            if (!InRange<int32_t>(key)) return std::nullopt;
            value = PutAs<int32_t>(*type_, slot_, static_cast<int32_t>(key));
            break;
        case Kind::I64:
            value = PutAs<int64_t>(*type_, slot_, key);
            break;
        default:
            return std::nullopt;
    }
    if (field_) RaiseFlag(*owner_, *field_);
    return ValueRef(*type_->element, value);
}

std::optional<ValueRef> ValueRef::PutDouble(double key) const {
    if (isKey_ || GetKind() != Kind::Map || type_->key->kind != Kind::Double) return std::nullopt;
    void* value = PutAs<double>(*type_, slot_, key);
    if (field_) RaiseFlag(*owner_, *field_);
    return ValueRef(*type_->element, value);
}

std::optional<ValueRef> ValueRef::PutText(const std::string& key) const {
    if (isKey_ || GetKind() != Kind::Map) return std::nullopt;
    if (type_->key->kind != Kind::String && type_->key->kind != Kind::Binary) return std::nullopt;
    void* value = type_->put(slot_, &key, nullptr);
    if (field_) RaiseFlag(*owner_, *field_);
    return ValueRef(*type_->element, value);
}

std::optional<ValueRef> ValueRef::PutRecord(const std::shared_ptr<Record>& key) const {
    if (isKey_ || GetKind() != Kind::Map || !type_->recordKeys || !key) return std::nullopt;
    const RecordInfo& info = type_->key->record();
    if (&key->GetInfo() != &info) return std::nullopt;
    void* keySlot = nullptr;
    // put gets no key and so cannot look for an equal one; it gives back the slot of the key,
    // which is filled next.
    void* value = type_->put(slot_, nullptr, &keySlot);
    info.assign(keySlot, key);
    if (field_) RaiseFlag(*owner_, *field_);
    return ValueRef(*type_->element, value);
}

std::size_t ValueRef::Size() const { return type_->size ? type_->size(slot_) : 0; }

std::optional<ValueRef> Property(Record& record, std::string_view property) {
    const FieldInfo* f = record.GetInfo().FindProperty(property);
    if (!f) return std::nullopt;
    return ValueRef(record, *f);
}

std::optional<int64_t> GetInteger(const Record& record, std::string_view property, int* width) {
    auto ref = Property(const_cast<Record&>(record), property);
    if (!ref) return std::nullopt;
    auto v = ref->Integer();
    // width is written only when a value was read, so a caller's own default survives a failure.
    if (v && width) *width = IntegerWidth(ref->GetKind());
    return v;
}

std::optional<double> GetDouble(const Record& record, std::string_view property) {
    auto ref = Property(const_cast<Record&>(record), property);
    return ref ? ref->Double() : std::nullopt;
}

// Returns the optional itself, so the caller can tell a null text (an empty optional) from an
// unknown or non-text property (nullptr).
const std::optional<std::string>* GetText(const Record& record, std::string_view property) {
    const FieldInfo* f = record.GetInfo().FindProperty(property);
    if (!f || (f->type->kind != Kind::String && f->type->kind != Kind::Binary)) return nullptr;
    return static_cast<const std::optional<std::string>*>(f->Get(record));
}

Record* GetRecord(const Record& record, std::string_view property) {
    auto ref = Property(const_cast<Record&>(record), property);
    return ref ? ref->GetRecord() : nullptr;
}

bool SetInteger(Record& record, std::string_view property, int64_t value) {
    auto ref = Property(record, property);
    return ref && ref->SetInteger(value);
}

bool SetDouble(Record& record, std::string_view property, double value) {
    auto ref = Property(record, property);
    return ref && ref->SetDouble(value);
}

bool SetText(Record& record, std::string_view property, std::optional<std::string> value) {
    auto ref = Property(record, property);
    return ref && ref->SetText(std::move(value));
}

bool SetRecord(Record& record, std::string_view property, std::shared_ptr<Record> value) {
    auto ref = Property(record, property);
    return ref && ref->SetRecord(std::move(value));
}

namespace {

using Replace = std::function<std::optional<std::string>(const std::string&)>;

void ReplaceIn(const ValueRef& ref, const Replace& replace, int depth);

// depth grows by one for a container's entries and by one more for a record inside: a record in a
// list of the top record is entered at depth 2.
void ReplaceInRecord(Record& record, const Replace& replace, int depth) {
    // Records do not nest themselves by design; the bound keeps a cycle built by hand finite.
    if (depth > 64) return;
    for (const FieldInfo& f : record.GetInfo().Fields())
        ReplaceIn(ValueRef(record, f), replace, depth);
}

void ReplaceIn(const ValueRef& ref, const Replace& replace, int depth) {
    switch (ref.GetKind()) {
        case Kind::String:
            if (const std::string* text = ref.Text()) {
                // nullopt from replace means keep the text: nothing is written and no flag goes
                // up. Binary ends in the default case and is not offered to replace.
                if (auto replaced = replace(*text)) ref.SetText(std::move(replaced));
            }
            break;
        case Kind::Struct:
            if (Record* nested = ref.GetRecord()) ReplaceInRecord(*nested, replace, depth + 1);
            break;
        case Kind::List:
        case Kind::Set:
        case Kind::Map:
            ref.ForEach([&](const ValueRef* key, const ValueRef& value) {
                // Record keys are walked (they are not hashed); plain keys stay as they are.
                if (key && key->GetKind() == Kind::Struct) ReplaceIn(*key, replace, depth + 1);
                ReplaceIn(value, replace, depth + 1);
            });
            break;
        default:
            break;
    }
}

}  // namespace

void ReplaceTexts(Record& record, const Replace& replace) { ReplaceInRecord(record, replace, 0); }

}  // namespace qx::thrift
