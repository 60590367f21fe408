#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace qx {

// Shared with the engine's console; the names appear in log file names.
enum class LogLevel : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogLevelName(LogLevel level);

class IXLogger;

// The one logging front: stamps each message with the local time and hands it to every
// subscriber. Without subscribers it costs one test (exceptions still reach the console).
// Any thread may log; subscribers may be added or removed while others log.
class XLogger {
  public:
    struct Message {
        std::exception_ptr exception;  // set when the logged object is an exception
        LogLevel type = LogLevel::Log;
        std::string text;                     // the time-stamped text
        std::string tag;                      // empty when the caller gave none
        engine::Ref<engine::Object> context;  // tests false once the object is gone
        bool IsValid() const { return !text.empty(); }
    };

    static constexpr const char* x_log_ST_Format = "[{0}]{1}";
    static constexpr const char* x_log_TimeStr = "yyyy/MM/dd/HH:mm:ss.ffff";
    static constexpr const char* x_log_ST_Color = "<color=#{1}>{0}</color>";

    static void Regist(std::shared_ptr<IXLogger> logger);
    static void Unregist(const std::shared_ptr<IXLogger>& logger);
    static bool IsDisable();

    static void Log(std::string_view message, std::string_view tag = {},
                    const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, std::string_view tag = {},
                           const engine::Object* context = nullptr);
    static void LogError(std::string_view message, std::string_view tag = {},
                         const engine::Object* context = nullptr);
    // A null text logs as "NULL".
    static void Log(const char* message, std::string_view tag = {},
                    const engine::Object* context = nullptr) {
        Log(std::string_view(message ? message : "NULL"), tag, context);
    }
    static void LogWarning(const char* message, std::string_view tag = {},
                           const engine::Object* context = nullptr) {
        LogWarning(std::string_view(message ? message : "NULL"), tag, context);
    }
    static void LogError(const char* message, std::string_view tag = {},
                         const engine::Object* context = nullptr) {
        LogError(std::string_view(message ? message : "NULL"), tag, context);
    }
    // Logs at the ordinary level, the text being the exception's detail message.
    static void Log(const std::exception& message, std::string_view tag = {},
                    const engine::Object* context = nullptr);
    // Never skipped: without subscribers the exception goes to the engine's console.
    static void LogException(const std::exception& exception, std::string_view tag = {},
                             const engine::Object* context = nullptr);
    static void LogException(std::exception_ptr exception, std::string_view tag = {},
                             const engine::Object* context = nullptr);

    struct Rgb {
        float r = 0, g = 0, b = 0;
    };
    static void LogWithColor(std::string_view message, Rgb colour, std::string_view tag = {},
                             const engine::Object* context = nullptr);

    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        if (IsDisable()) return;
        Log(Format(format, args...));
    }
    template <class... A>
    static void LogFormatV2(std::string_view format, std::string_view tag,
                            const engine::Object* context, const A&... args) {
        if (IsDisable()) return;
        Log(Format(format, args...), tag, context);
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        if (IsDisable()) return;
        LogWarning(Format(format, args...));
    }
    template <class... A>
    static void LogWarningFormatV2(std::string_view format, std::string_view tag,
                                   const engine::Object* context, const A&... args) {
        if (IsDisable()) return;
        LogWarning(Format(format, args...), tag, context);
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        if (IsDisable()) return;
        LogError(Format(format, args...));
    }
    template <class... A>
    static void LogErrorFormatV2(std::string_view format, std::string_view tag,
                                 const engine::Object* context, const A&... args) {
        if (IsDisable()) return;
        LogError(Format(format, args...), tag, context);
    }

    static std::string FormatWithTime(std::string_view text);
    static std::string FormatWithTime(std::string_view text,
                                      std::chrono::system_clock::time_point at);
    static std::string FormatWithColor(std::string_view text, Rgb colour);

    // The composite format; a failing format is reported to the console and the format text used.
    template <class... A>
    static std::string Format(std::string_view format, const A&... args);

  private:
    static void Dispatch(LogLevel level, std::string text, std::exception_ptr exception,
                         std::string_view tag, const engine::Object* context);
    static void FormatFailed(const std::exception& failure);
};

class IXLogger {
  public:
    virtual ~IXLogger() = default;
    // May be called from any thread. The result is ignored.
    virtual bool HandleMessage(XLogger::Message message) = 0;
};

}  // namespace qx

#include "base/Format.h"

template <class... A>
std::string qx::XLogger::Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return std::string(format);
    } else {
        try {
            return qx::Format(format, args...);
        } catch (const std::exception& e) {
            FormatFailed(e);
            return std::string(format);
        }
    }
}
