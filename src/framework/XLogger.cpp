/*
 * Turns a log call into a time-stamped Message and hands it to the loggers registered at that
 * moment. The public calls test IsDisable first, except LogException, and then meet in Dispatch,
 * which takes a snapshot of the subscriber list and calls each subscriber on the logging thread.
 * The list is shared state in one Registry: changes replace it under the mutex, and a counter
 * beside it lets callers skip work without locking. The formatting functions build the time stamp
 * and colour markup and touch no shared state.
 */
#include "framework/XLogger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "base/StaticReset.h"
#include "framework/EngineConsole.h"
#include "framework/ExceptionExtension.h"

namespace qx {
namespace {

using Subscribers = std::vector<std::shared_ptr<IXLogger>>;

// Copy on write: a dispatch walks the snapshot it took, so subscribers can change meanwhile.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<const Subscribers> list = std::make_shared<Subscribers>();
    std::atomic<std::size_t> count{0};  // lets a disabled logger cost one test
    Registry() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            // A new list is installed instead of clearing the old one, so a dispatch still walking
            // its snapshot is not disturbed.
            list = std::make_shared<Subscribers>();
            count = 0;
        });
    }
    std::shared_ptr<const Subscribers> snapshot() {
        std::lock_guard lock(mutex);
        return list;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

std::exception_ptr pointerTo(const std::exception& e) {
    // Inside a handler the logged exception is usually the one being handled: keep it whole.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& handled) {
            // Compares addresses, not types or texts: only the very object being handled matches.
            // Where rethrowing yields a copy, the addresses differ and the result is null.
            if (&handled == &e) return current;
        } catch (...) {
        }
    }
    return nullptr;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "Error";
        case LogLevel::Assert:
            return "Assert";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Log:
            return "Log";
        case LogLevel::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Log";
}

void XLogger::Regist(std::shared_ptr<IXLogger> logger) {
    if (!logger) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A logger already present is not added again, so it gets each message once and a single
    // Unregist removes it.
    if (std::find(r.list->begin(), r.list->end(), logger) != r.list->end()) return;
    auto next = std::make_shared<Subscribers>(*r.list);
    next->push_back(std::move(logger));
    // The count is taken before the move below, which leaves next null.
    r.count = next->size();
    r.list = std::move(next);
}

// A dispatch that already holds a snapshot may still call the logger after this returns; the
// snapshot's shared pointer keeps the object alive until then.
void XLogger::Unregist(const std::shared_ptr<IXLogger>& logger) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = std::find(r.list->begin(), r.list->end(), logger);
    if (it == r.list->end()) return;
    auto next = std::make_shared<Subscribers>(*r.list);
    // The iterator belongs to the old list, so its offset is applied to the copy: a match at index
    // 2 erases index 2 there.
    next->erase(next->begin() + (it - r.list->begin()));
    r.count = next->size();
    r.list = std::move(next);
}

// The relaxed read may lag behind a concurrent Regist or Unregist. That is acceptable because
// Dispatch reads the real list under the lock.
bool XLogger::IsDisable() { return registry().count.load(std::memory_order_relaxed) == 0; }

void XLogger::Log(std::string_view message, std::string_view tag, const engine::Object* context) {
    if (IsDisable()) return;
    Dispatch(LogLevel::Log, std::string(message), nullptr, tag, context);
}

void XLogger::LogWarning(std::string_view message, std::string_view tag,
                         const engine::Object* context) {
    if (IsDisable()) return;
    Dispatch(LogLevel::Warning, std::string(message), nullptr, tag, context);
}

void XLogger::LogError(std::string_view message, std::string_view tag,
                       const engine::Object* context) {
    if (IsDisable()) return;
    Dispatch(LogLevel::Error, std::string(message), nullptr, tag, context);
}

void XLogger::Log(const std::exception& message, std::string_view tag,
                  const engine::Object* context) {
    if (IsDisable()) return;
    // The message keeps the Log level but carries the exception too, provided it is the one being
    // handled; otherwise the pointer is null.
    Dispatch(LogLevel::Log, ExceptionExtension::GetDetailMessage(message), pointerTo(message), tag,
             context);
}

void XLogger::LogException(const std::exception& exception, std::string_view tag,
                           const engine::Object* context) {
    auto ptr = pointerTo(exception);
    // Outside a matching handler only the text can be kept; the original type is lost in this
    // replacement.
    if (!ptr) ptr = std::make_exception_ptr(std::runtime_error(exception.what()));
    Dispatch(LogLevel::Exception, ExceptionExtension::GetDetailMessage(exception), ptr, tag,
             context);
}

void XLogger::LogException(std::exception_ptr exception, std::string_view tag,
                           const engine::Object* context) {
    if (!exception) {
        // With no subscribers this writes nothing, since Dispatch sends only a non-null exception
        // to the console.
        Dispatch(LogLevel::Exception, "NULL", nullptr, tag, context);
        return;
    }
    Dispatch(LogLevel::Exception, ExceptionExtension::GetDetailMessage(exception), exception, tag,
             context);
}

void XLogger::LogWithColor(std::string_view message, Rgb colour, std::string_view tag,
                           const engine::Object* context) {
    if (IsDisable()) return;
    Dispatch(LogLevel::Log, FormatWithColor(message, colour), nullptr, tag, context);
}

void XLogger::Dispatch(LogLevel level, std::string text, std::exception_ptr exception,
                       std::string_view tag, const engine::Object* context) {
    // The registry lock is released before any handler runs, so a handler may call Regist or
    // Unregist without blocking on it.
    auto subscribers = registry().snapshot();
    if (subscribers->empty()) {
        // Reached by LogException, and by other calls when the last subscriber leaves after their
        // IsDisable test.
        if (exception) console::WriteException(exception);
        return;
    }
    Message message;
    message.exception = std::move(exception);
    message.type = level;
    message.text = FormatWithTime(text);
    message.tag = std::string(tag);
    if (context)
        message.context = engine::Ref<engine::Object>(const_cast<engine::Object*>(context));
    for (const auto& subscriber : *subscribers) {
        if (subscriber) subscriber->HandleMessage(message);
    }
}

void XLogger::FormatFailed(const std::exception& failure) {
    auto ptr = pointerTo(failure);
    // Goes straight to the console instead of through Dispatch, so a failed format does not become
    // another log message.
    console::WriteException(ptr ? ptr
                                : std::make_exception_ptr(std::runtime_error(failure.what())));
}

std::string XLogger::FormatWithTime(std::string_view text) {
    return FormatWithTime(text, std::chrono::system_clock::now());
}

std::string XLogger::FormatWithTime(std::string_view text,
                                    std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(at);
    std::tm local{};
    // The reentrant form fills the caller's own buffer, so threads logging at once do not
    // overwrite each other's time.
    localtime_r(&seconds, &local);
    auto sinceSecond = at - system_clock::from_time_t(seconds);
    // to_time_t may round up, which would make the remainder negative; it then counts as 0.
    if (sinceSecond.count() < 0) sinceSecond = {};
    // Yields 0 to 9999: a remainder of 123456 microseconds gives 1234, printed as ".1234".
    const auto tenThousandths = duration_cast<microseconds>(sinceSecond).count() / 100;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "[%04d/%02d/%02d/%02d:%02d:%02d.%04d]", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(tenThousandths));
    std::string out(stamp);
    out.append(text);
    return out;
}

std::string XLogger::FormatWithColor(std::string_view text, Rgb colour) {
    auto byte = [](float v) {
        if (!(v > 0.0f)) v = 0.0f;  // NaN counts as 0
        if (v > 1.0f) v = 1.0f;
        // Clamping keeps the result within 0 to 255, hence two hex digits. Components 1, 0.5 and 0
        // give 255, 128 (from 127.5) and 0, so "FF8000".
        return static_cast<unsigned>(std::nearbyint(v * 255.0f));  // ties to even
    };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(colour.r), byte(colour.g), byte(colour.b));
    std::string out = "<color=#";
    out += hex;
    out += ">";
    out.append(text);
    out += "</color>";
    return out;
}

}  // namespace qx
