#include "framework/EngineConsole.h"

#include <iostream>

#include "framework/ExceptionExtension.h"

namespace qx::console {

void Write(LogLevel level, std::string_view text, std::string_view tag) {
    std::clog << '[' << LogLevelName(level) << ']';
    if (!tag.empty()) std::clog << '[' << tag << ']';
    std::clog << text << '\n';
}

void WriteException(std::exception_ptr exception) {
    std::clog << "[Exception]" << ExceptionExtension::GetDetailMessage(exception) << '\n';
}

}  // namespace qx::console
