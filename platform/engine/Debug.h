#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

struct LogEntry {
    LogType type;
    std::string message;  // with the tag in front ("tag: text") when there is one
    int contextId = 0;    // instance id of the context object, 0 when none
    std::string tag;
};

// The engine's console log. Entries are kept (the latest 10000) so tests can read them, and are
// echoed to stderr when echo is on (off by default; on when $QX_CONSOLE_ECHO is set); the lines a
// user must see reach stderr either way (Show).
class Debug {
  public:
    static void Log(const std::string& message, const Object* context = nullptr);
    static void LogWarning(const std::string& message, const Object* context = nullptr);
    static void LogError(const std::string& message, const Object* context = nullptr);
    // Any level, with a tag (may be empty).
    static void LogWithTag(LogType type, const std::string& tag, const std::string& message,
                           const Object* context = nullptr);
    // The exception's chain as qx::DescribeException writes it.
    static void LogException(const std::exception_ptr& error, const Object* context = nullptr);
    static void LogException(const std::exception& error, const Object* context = nullptr);

    // A copy, so other threads may go on logging.
    static std::vector<LogEntry> Entries();
    static std::vector<std::string> Messages(LogType type);
    static void ClearEntries();
    static void SetEcho(bool echo);
    // A line the user must see (a repair of his files, why the game reconnected) on stderr, as
    // the echo prints an entry, when the echo is off: with it on, the entry logged for the line
    // is printed already.
    static void Show(LogType type, const std::string& message);
    // Every entry also goes to the listeners (the one log-received event).
    static uint64_t AddListener(std::function<void(const LogEntry&)> listener);
    static void RemoveListener(uint64_t id);
};

}  // namespace engine
