#pragma once
// Integers read from JSON that came from outside: files, the network, downloads, the SDK.
// nlohmann's own conversion to an integer type (get<int32_t>, get_to, value(key, 0)) takes any
// number: a float outside the type's range (3e9 into 32 bits, 6e23, or an integer too long for 64
// bits, which its parser keeps as a float) converts with undefined behaviour, an integer outside
// the range is cut, and a fraction is dropped. These take a JSON integer within the type's range
// and nothing else. The JSON type is a template parameter (nlohmann::json, ordered_json), so this
// header needs no JSON header of its own.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/Exception.h"

namespace qx {

// The value as a T when it is a JSON integer (written without a fraction or an exponent) within
// T's range; none for anything else: a float (3e9, 1.5, 1e2), a number outside the range, a
// boolean, a text, null.
template <class T, class Json>
std::optional<T> JsonIntegerIf(const Json& value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer type");
    // The stored kind is read as itself, so these two gets are exact.
    if (value.is_number_unsigned()) {
        const auto v = value.template get<uint64_t>();
        if (!std::in_range<T>(v)) return std::nullopt;
        return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.template get<int64_t>();
        if (!std::in_range<T>(v)) return std::nullopt;
        return static_cast<T>(v);
    }
    return std::nullopt;
}

// The same as JsonIntegerIf, raising FormatException when the value is not such an integer; the
// message names `what` (a member's name, a path) and the range.
template <class T, class Json>
T JsonInteger(const Json& value, std::string_view what = "a value") {
    if (auto v = JsonIntegerIf<T>(value)) return *v;
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    throw FormatException(std::string(what) + ": " + shown + " is not an integer from " +
                          std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()));
}

// The member `key` of an object as a T: none when the object has no such member or it is null
// (or `object` is no object); raises FormatException, naming the key, when it is there and not
// such an integer.
template <class T, class Json>
std::optional<T> JsonIntegerMember(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) return std::nullopt;
    return JsonInteger<T>(*it, key);
}

}  // namespace qx
