/*
 * Turns a record into one line of text: the record's name, then its printed fields in parentheses.
 * FormatRecord chooses the fields from the record's field table, and AppendField renders each
 * value by the kind in its type description. Slots are untyped pointers, so that kind alone picks
 * the cast and has to match what the slot really holds. Nested structs print through their own
 * ToString, which lets the output nest.
 */
#include <cmath>
#include <cstdio>

#include "thrift/RecordSupport.h"

namespace qx::thrift::detail {

// Settles NaN, infinities and zero by hand because %G would spell them NAN, INF and, for negative
// zero, -0. Other values keep 15 significant digits, so 0.1 + 0.2 prints as 0.3.
void AppendDouble(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    out += buf;
}

// The first entry with the value wins, so an alias later in the table is not printed; a value the
// table lacks prints as its number.
void AppendEnum(std::string& out, int32_t value, const EnumValue* (*values)(std::size_t*)) {
    std::size_t count = 0;
    const EnumValue* all = values(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (all[i].value == value) {
            out += all[i].name;
            return;
        }
    }
    out += std::to_string(value);
}

namespace {

// Only texts, structs and collections can be null; scalars and enums always hold a value.
bool IsNullField(const FieldInfo& f, const void* slot) {
    switch (f.type->kind) {
        case Kind::String:
        case Kind::Binary:
            return !static_cast<const std::optional<std::string>*>(slot)->has_value();
        case Kind::Struct:
        case Kind::List:
        case Kind::Set:
        case Kind::Map:
            return f.type->isNull(slot);
        default:
            return false;
    }
}

void AppendField(std::string& s, const TypeDesc& type, const void* slot) {
    switch (type.kind) {
        case Kind::Bool:
            s += *static_cast<const bool*>(slot) ? "True" : "False";
            break;
        case Kind::Byte:
            s += std::to_string(static_cast<int>(*static_cast<const int8_t*>(slot)));
            break;
        case Kind::I16:
            s += std::to_string(*static_cast<const int16_t*>(slot));
            break;
        case Kind::I32:
            s += std::to_string(*static_cast<const int32_t*>(slot));
            break;
        case Kind::I64:
            s += std::to_string(*static_cast<const int64_t*>(slot));
            break;
        case Kind::Double:
            AppendDouble(s, *static_cast<const double*>(slot));
            break;
        case Kind::String: {
            const auto& text = *static_cast<const std::optional<std::string>*>(slot);
            if (text) s += *text;
            break;
        }
        case Kind::Binary:
            if (static_cast<const std::optional<std::string>*>(slot)->has_value()) s += "binary";
            break;
        case Kind::Enum:
            AppendEnum(s, *static_cast<const int32_t*>(slot), type.enumValues);
            break;
        case Kind::Struct: {
            const Record* nested = type.record().deref(slot);
            s += nested ? nested->ToString() : "<null>";
            break;
        }
        case Kind::List:
        case Kind::Set:
        case Kind::Map:
            // Collections print a fixed label of their type, never their contents.
            if (!type.isNull(slot)) s += type.label;
            break;
    }
}

}  // namespace

std::string FormatRecord(const Record& record, const RecordInfo& info) {
    std::string s(info.name);
    s += '(';
    bool first = true;
    for (const FieldInfo& f : info.Fields()) {
        if (f.hidden) continue;
        const void* slot = f.Get(record);
        // A required field prints even when unset or null, while another has to be both set and
        // non-null. A required null text therefore leaves nothing after the colon, as in "(name:
        // )".
        if (!f.required && (!f.IsSet(record) || IsNullField(f, slot))) continue;
        if (!first) s += ", ";
        first = false;
        s += f.propertyName;
        s += ": ";
        AppendField(s, *f.type, slot);
    }
    s += ')';
    return s;
}

}  // namespace qx::thrift::detail
