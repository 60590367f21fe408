#pragma once

#include <exception>
#include <string_view>

#include "framework/XLogger.h"

namespace qx::console {

// The framework's few direct writes to the engine's console log (not through XLogger).
void Write(LogLevel level, std::string_view text, std::string_view tag = {});
void WriteException(std::exception_ptr exception);

}  // namespace qx::console
