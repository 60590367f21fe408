/*
 * Builds the log text of an exception chain by recursion, outermost first. The text so far travels
 * down as lastStackTrace while exCount numbers the entries. The exception_ptr overload rethrows to
 * reach the object, then hands it to the reference overload.
 */
#include "framework/ExceptionExtension.h"

#include "base/Exception.h"
#include "base/Format.h"

namespace qx {

std::string ExceptionExtension::GetDetailMessage(const std::exception& exception,
                                                 std::string_view lastStackTrace, int exCount) {
    // C++ keeps no stack trace, so that part of an entry stays empty.
    std::string text(lastStackTrace);
    text += Format(x_log_entryFormat, exCount, exception.what(), "");
    const auto* rich = dynamic_cast<const Exception*>(&exception);
    if (rich && !rich->Data().empty()) {
        text += x_log_ST1;
        for (const auto& [key, value] : rich->Data()) text += Format(x_log_ST2, key, value);
    }
    std::exception_ptr inner;
    if (rich) {
        // For an Exception only this link counts, even when null; nested_exception is tried for
        // other types.
        inner = rich->InnerException();
    } else if (auto* nested = dynamic_cast<const std::nested_exception*>(&exception)) {
        inner = nested->nested_ptr();
    }
    // With outer "a" and inner "b", text starts "#1: a" and the call appends "#2: b".
    if (inner) return GetDetailMessage(inner, Format(x_log_ST3, text), exCount + 1);
    return text;
}

std::string ExceptionExtension::GetDetailMessage(std::exception_ptr exception,
                                                 std::string_view lastStackTrace, int exCount) {
    if (!exception) return std::string(lastStackTrace);
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return GetDetailMessage(e, lastStackTrace, exCount);
    } catch (...) {
        // A thrown non-std::exception offers no message or inner link, so the chain ends here.
        return std::string(lastStackTrace) +
               Format(x_log_entryFormat, exCount, "Unknown exception", "");
    }
}

}  // namespace qx
