/*
 * Forwards the utility library's log calls: information goes to the console writer, errors and
 * exceptions go to XLogger.
 */
#include "utility/UtilityLog.h"

#include "framework/EngineConsole.h"
#include "framework/XLogger.h"

namespace qx::utility::log {

void Info(const std::string& text) { console::Write(LogLevel::Log, text); }

void Error(const std::string& text) { XLogger::LogError(text); }

void Exception(const std::exception& e) { XLogger::LogException(e); }

void CurrentException() { XLogger::LogException(std::current_exception()); }

}  // namespace qx::utility::log
