#pragma once

#include <exception>
#include <string_view>

#include "framework/XLogger.h"

namespace qx::console {

// The framework's few direct writes to the engine's console log (not through XLogger).
void Write(LogLevel level, std::string_view text, std::string_view tag = {});
void WriteException(std::exception_ptr exception);
// A line the user must see (a repair of the downloads, the reason of a reconnect): to the
// logger's subscribers, and to the engine's console once: directly, unless the console subscriber
// forwards it already.
// A plain run shows it on stderr too, where no echo of the console prints it (engine::Debug::Show).
void Tell(LogLevel level, std::string_view text);
// Only the showing on stderr, for a line that reaches the console another way.
void Show(LogLevel level, std::string_view text);

}  // namespace qx::console
