#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace qx {

// One argument of a composite format, converted up front so the formatting core is not a
// template. Integers keep their width (hexadecimal of a negative value is two's complement of
// that width). A type with a ToString() member, or a free ToString(x) found by lookup, prints
// that text. Enums print their number.
class FormatArg {
  public:
    enum class Kind { Null, Bool, Char, Signed, Unsigned, Float, Double, String };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : kind_(Kind::Bool), u_(v ? 1 : 0) {}
    FormatArg(char v) : kind_(Kind::Char), s_(1, v) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(v ? Kind::String : Kind::Null), s_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}
    FormatArg(std::string&& v) : kind_(Kind::String), s_(std::move(v)) {}

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        FormatArg(T v)
        : bytes_(sizeof(T)) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            i_ = v;
        } else {
            kind_ = Kind::Unsigned;
            u_ = v;
        }
    }

    template <class T>
    requires std::is_enum_v<T> FormatArg(T v)
        : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

    template <class T>
    FormatArg(const std::optional<T>& v) : FormatArg() {
        if (v) *this = FormatArg(*v);
    }

    template <class T>
    requires requires(const T& t) {
        { t.ToString() } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& v) : kind_(Kind::String), s_(v.ToString()) {}

    template <class T>
    requires(!requires(const T& t) { t.ToString(); }) && requires(const T& t) {
        { ToString(t) } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& v) : kind_(Kind::String), s_(ToString(v)) {}

    Kind kind() const { return kind_; }
    int64_t AsSigned() const { return i_; }
    uint64_t AsUnsigned() const { return u_; }
    double AsDouble() const { return d_; }
    const std::string& AsString() const { return s_; }
    int Bytes() const { return bytes_; }

  private:
    Kind kind_ = Kind::Null;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double d_ = 0;
    std::string s_;
    int bytes_ = 0;
};

// C# composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces.
// Throws qx::FormatException for malformed text or an index beyond the arguments.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

// As FormatList and Format, for a pattern that comes from a table or the server: one its
// arguments do not fit comes back as written rather than throwing.
std::string TryFormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string TryFormat(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return TryFormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return TryFormatList(format, list);
    }
}

// One value as C#'s ToString(format) would write it ("" = the default text form).
std::string FormatValue(const FormatArg& value, std::string_view format = {});

// The default text form of a double or float: the shortest text that reads back to the same
// value, switching to "1E+15" style where .NET does.
std::string DoubleToString(double value);
std::string FloatToString(float value);

}  // namespace qx
