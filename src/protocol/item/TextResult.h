#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::protocol {

// Outcome of reading a text that the server put into a record field: a value, or the reason
// the text was refused. Malformed texts are refused, never read as zero.
template <class T>
class TextResult {
  public:
    static TextResult Ok(T value) {
        TextResult r;
        r.value_ = std::move(value);
        return r;
    }
    static TextResult Fail(std::string error) {
        TextResult r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return value_.value(); }
    T&& value() && { return std::move(value_).value(); }
    const T* operator->() const { return &value_.value(); }
    const T& operator*() const { return value_.value(); }
    const std::string& error() const { return error_; }

  private:
    TextResult() = default;
    std::optional<T> value_;
    std::string error_;
};

// A whole decimal number: optional "-", digits only, nothing around it, within the type's range.
std::optional<int32_t> ParseDecimal32(std::string_view text);
std::optional<int64_t> ParseDecimal64(std::string_view text);

// Splits at every occurrence of sep; n separators give n + 1 pieces (empty ones included).
std::vector<std::string_view> SplitText(std::string_view text, std::string_view sep);

}  // namespace qx::protocol
