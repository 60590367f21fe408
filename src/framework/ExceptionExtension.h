#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace qx {

// The logged text of an exception chain: each exception as "#n: message", CR LF, stack trace,
// then its data entries, then an empty line and the next inner exception.
class ExceptionExtension {
  public:
    static constexpr const char* x_log_entryFormat = "#{0}: {1}\r\n{2}";
    static constexpr const char* x_log_ST1 = "\r\n    Data: ";
    static constexpr const char* x_log_ST2 = "\r\n\t{0}: {1}";
    static constexpr const char* x_log_ST3 = "{0}\r\n\r\n";

    static std::string GetDetailMessage(const std::exception& exception,
                                        std::string_view lastStackTrace = {}, int exCount = 1);
    static std::string GetDetailMessage(std::exception_ptr exception,
                                        std::string_view lastStackTrace = {}, int exCount = 1);
};

}  // namespace qx
