/*
 * Receives SDK messages by name from the engine and passes them on in two ways: callback messages
 * go unchanged to the ISDKCallback service, while memory reports are parsed here and broadcast as
 * an event. Register ties both methods and the type name to the engine. It runs during static
 * initialisation and again from the constructor, and its function-local static lets just the first
 * call do the work.
 */
#include "app/callbacks/QXGameSdkCallback.h"

#include <any>
#include <charconv>

#include "app/callbacks/ISDKCallback.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Messages.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/ResponseParseHelper.h"

namespace qx {

namespace {

// True only if the whole text is one number: "12x", "+5" and "" fail, as does a value beyond 64
// bits. "12x" still writes 12 to out, so use out only on success.
bool ParseI64(const std::string& text, int64_t& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

// Keeps empty parts, so n separators give n + 1 parts: "8,3" gives two, "8,3," three and an empty
// text one.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

QXGameSdkCallback::QXGameSdkCallback() { Register(); }

void QXGameSdkCallback::Register() {
    static const bool registered = [] {
        engine::Messages::Register<QXGameSdkCallback, const std::string&>(
            "OnGameSdkCallback", &QXGameSdkCallback::OnGameSdkCallback);
        engine::Messages::Register<QXGameSdkCallback, const std::string&>(
            "OnDevMemMonitor", &QXGameSdkCallback::OnDevMemMonitor);
        engine::ComponentTypes::Register<QXGameSdkCallback>(TypeName);
        return true;
    }();
    (void)registered;
}

void QXGameSdkCallback::Awake() { engine::Debug::Log("QXGameSdkCallback Awake"); }

void QXGameSdkCallback::OnDestroy() { engine::Debug::Log("QXGameSdkCallback OnDestroy"); }

void QXGameSdkCallback::OnGameSdkCallback(const std::string& message) {
    auto handler = QXServices::Instance().GetService<ISDKCallback>();
    if (!handler) {
        // The message may carry login data: its length only.
        XLogger::LogError("QXGameSdkCallback: no ISDKCallback is registered; a message of " +
                          std::to_string(message.size()) + " characters is lost");
        return;
    }
    handler->OnGameSdkCallback(message);
}

void QXGameSdkCallback::OnDevMemMonitor(const std::string& message) {
    strs = Split(message, ',');
    int64_t max = 0;
    int64_t used = 0;
    // strs is already replaced when a report is refused, whereas info changes only after both
    // numbers have been read.
    if (strs.size() != 2 || !ParseI64(strs[0], max) || !ParseI64(strs[1], used)) {
        XLogger::LogWarning("QXGameSdkCallback::OnDevMemMonitor: not a memory report [" + message +
                            "]");
        return;
    }
    info.max = max;
    info.used = used;
    // std::any holds a copy of info, so reusing info for the next report cannot alter this one.
    QXSimpleEvent::Instance().Send(QXSimpleEvent::DeviceMemoryReport, std::any(info));
}

}  // namespace qx

namespace {
// Templates may name the receiver before any code has made one.
[[maybe_unused]] const bool kRegistered = (qx::QXGameSdkCallback::Register(), true);
}  // namespace
