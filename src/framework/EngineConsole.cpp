/*
 * Sends framework lines by level to the engine's console, the logger and the engine's Show. Tell
 * joins the three: the logger gets the text first, Write follows only when XEngineLogger is not
 * registered, and Show runs in either case.
 */
#include "framework/EngineConsole.h"

#include "engine/Debug.h"
#include "framework/XEngineLogger.h"

namespace qx::console {

namespace {

// Assert shares Error's type; levels not named here fall back to Log, as in Write.
engine::LogType TypeOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
        case LogLevel::Assert:
            return engine::LogType::Error;
        case LogLevel::Warning:
            return engine::LogType::Warning;
        default:
            return engine::LogType::Log;
    }
}

}  // namespace

void Write(LogLevel level, std::string_view text, std::string_view tag) {
    std::string line;
    // Tag "Net" with text "up" gives "Net: up"; an empty tag adds no separator.
    if (!tag.empty()) line.append(tag).append(": ");
    line.append(text);
    switch (level) {
        case LogLevel::Error:
        case LogLevel::Assert:
            engine::Debug::LogError(line);
            break;
        case LogLevel::Warning:
            engine::Debug::LogWarning(line);
            break;
        default:
            engine::Debug::Log(line);
            break;
    }
}

void WriteException(std::exception_ptr exception) { engine::Debug::LogException(exception); }

void Tell(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::Error:
        case LogLevel::Assert:
            XLogger::LogError(text);
            break;
        case LogLevel::Warning:
            XLogger::LogWarning(text);
            break;
        default:
            XLogger::Log(text);
            break;
    }
    // Write adds no time itself, so the text is stamped here; Show does its own stamping.
    if (!XEngineLogger::IsRegistered()) Write(level, XLogger::FormatWithTime(text));
    Show(level, text);
}

void Show(LogLevel level, std::string_view text) {
    engine::Debug::Show(TypeOf(level), XLogger::FormatWithTime(text));
}

}  // namespace qx::console
