#pragma once

#include <memory>

#include "framework/XLogger.h"

namespace qx {

// Forwards every message to the engine's console: exceptions as exceptions, the rest with their
// level, tag, stamped text and context object.
class XEngineLogger : public IXLogger {
  public:
    static const std::shared_ptr<XEngineLogger>& Instance();
    static void Regist();
    static void Unregist();
    // Whether it is subscribed: the console then gets every logged line through it.
    static bool IsRegistered();

    bool HandleMessage(XLogger::Message message) override;
};

}  // namespace qx
