#include "framework/ExceptionExtension.h"

#include <string>

namespace qx {

std::string ExceptionExtension::GetDetailMessage(const std::exception& exception,
                                                 std::string_view lastStackTrace, int exCount) {
    std::string text(lastStackTrace);
    text += "#" + std::to_string(exCount) + ": " + exception.what() + "\r\n";
    if (auto* nested = dynamic_cast<const std::nested_exception*>(&exception)) {
        if (auto inner = nested->nested_ptr()) {
            text += "\r\n\r\n";
            return GetDetailMessage(inner, text, exCount + 1);
        }
    }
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
        return std::string(lastStackTrace) + "#" + std::to_string(exCount) +
               ": Unknown exception\r\n";
    }
}

}  // namespace qx
