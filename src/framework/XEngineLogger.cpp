/*
 * Passes log messages on to the engine's console through one shared logger. Regist and Unregist
 * hand that same instance to XLogger and keep an atomic flag beside it, which is all IsRegistered
 * reads.
 */
#include "framework/XEngineLogger.h"

#include <atomic>

#include "base/StaticReset.h"
#include "engine/Debug.h"

namespace qx {

namespace {

struct Holder {
    std::shared_ptr<XEngineLogger> instance = std::make_shared<XEngineLogger>();
    std::atomic<bool> registered{false};
    Holder() {
        // A static reset puts a new logger in place and clears the flag. Capturing this is fine
        // because the one Holder is a function-local static.
        RegisterStaticReset([this] {
            instance = std::make_shared<XEngineLogger>();
            registered = false;
        });
    }
};

Holder& holder() {
    static Holder h;
    return h;
}

}  // namespace

const std::shared_ptr<XEngineLogger>& XEngineLogger::Instance() { return holder().instance; }

void XEngineLogger::Regist() {
    XLogger::Regist(Instance());
    holder().registered = true;
}

void XEngineLogger::Unregist() {
    XLogger::Unregist(Instance());
    holder().registered = false;
}

bool XEngineLogger::IsRegistered() { return holder().registered; }

bool XEngineLogger::HandleMessage(XLogger::Message message) {
    const engine::Object* context = message.context.Get();
    // An exception is logged by itself; the message's tag and text are not added.
    if (message.exception) {
        engine::Debug::LogException(message.exception, context);
        return false;
    }
    std::string line;
    // Tag "Net" with text "up" becomes "Net: up"; an empty tag adds no separator.
    if (!message.tag.empty()) line.append(message.tag).append(": ");
    line.append(message.text);
    switch (message.type) {
        case LogLevel::Error:
        case LogLevel::Assert:
            engine::Debug::LogError(line, context);
            break;
        case LogLevel::Warning:
            engine::Debug::LogWarning(line, context);
            break;
        default:
            engine::Debug::Log(line, context);
            break;
    }
    return false;
}

}  // namespace qx
