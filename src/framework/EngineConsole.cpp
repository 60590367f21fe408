#include "framework/EngineConsole.h"

#include "engine/Debug.h"

namespace qx::console {

void Write(LogLevel level, std::string_view text, std::string_view tag) {
    std::string line;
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

}  // namespace qx::console
