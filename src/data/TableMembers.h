#pragma once
// Finding a table's "Items" and an item's "Id" through the records' member tables.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx::data {

// The declared kind that stores a C++ key type, or none for types no table keys by.
template <class N>
constexpr std::optional<thrift::Kind> KindOf() {
    if constexpr (std::is_same_v<N, bool>)
        return thrift::Kind::Bool;
    else if constexpr (std::is_same_v<N, int8_t>)
        return thrift::Kind::Byte;
    else if constexpr (std::is_same_v<N, int16_t>)
        return thrift::Kind::I16;
    else if constexpr (std::is_same_v<N, int32_t>)
        return thrift::Kind::I32;
    else if constexpr (std::is_same_v<N, int64_t>)
        return thrift::Kind::I64;
    else if constexpr (std::is_same_v<N, double>)
        return thrift::Kind::Double;
    else if constexpr (std::is_same_v<N, std::string>)
        return thrift::Kind::String;
    else
        return std::nullopt;
}

// The property, or a missing-member error naming it.
const thrift::FieldInfo& RequireProperty(const thrift::RecordInfo& info, std::string_view property);
[[noreturn]] void ThrowInvalidCast(const thrift::RecordInfo& info, std::string_view property);

inline bool IsRecordOf(const thrift::TypeDesc* type, const thrift::RecordInfo& info) {
    return type && type->kind == thrift::Kind::Struct && type->record && &type->record() == &info;
}

// The root's own list of K under the property, or null when the root leaves it unset.
template <class K>
std::shared_ptr<std::vector<std::shared_ptr<K>>> ListProperty(thrift::Record& root,
                                                              std::string_view property) {
    const auto& field = RequireProperty(root.GetInfo(), property);
    if (field.type->kind != thrift::Kind::List || !IsRecordOf(field.type->element, K::Info()))
        ThrowInvalidCast(root.GetInfo(), property);
    if (!field.IsSet(root)) return nullptr;
    return *static_cast<const std::shared_ptr<std::vector<std::shared_ptr<K>>>*>(field.Get(root));
}

// The root's own map from P to K under the property, or null when unset.
template <class P, class K>
std::shared_ptr<OrderedMap<P, std::shared_ptr<K>>> MapProperty(thrift::Record& root,
                                                               std::string_view property) {
    const auto& field = RequireProperty(root.GetInfo(), property);
    const auto* type = field.type;
    constexpr auto keyKind = KindOf<P>();
    if (type->kind != thrift::Kind::Map || type->recordKeys || !keyKind || !type->key ||
        type->key->kind != *keyKind || !IsRecordOf(type->element, K::Info()))
        ThrowInvalidCast(root.GetInfo(), property);
    if (!field.IsSet(root)) return nullptr;
    return *static_cast<const std::shared_ptr<OrderedMap<P, std::shared_ptr<K>>>*>(field.Get(root));
}

// Whether the record's property equals the key by value of the same type; another type never
// matches, nor does a null text.
template <class N>
bool PropertyEquals(const thrift::Record& record, std::string_view property, const N& key) {
    const auto& field = RequireProperty(record.GetInfo(), property);
    constexpr auto kind = KindOf<N>();
    if (!kind || field.type->kind != *kind) return false;
    const void* slot = field.Get(record);
    if constexpr (std::is_same_v<N, std::string>) {
        const auto& text = *static_cast<const std::optional<std::string>*>(slot);
        return text && *text == key;
    } else {
        return *static_cast<const N*>(slot) == key;
    }
}

}  // namespace qx::data
