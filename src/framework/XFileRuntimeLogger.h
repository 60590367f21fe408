#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"
#include "framework/XLogger.h"

namespace qx {

// Buffers messages from any thread and appends them, grouped by subject (the tag, or the level's
// name), to "Log_<subject>.txt" under the log folder on each OnUpdate.
class XFileRuntimeLogger : public QXSingleton<XFileRuntimeLogger>, public IXLogger {
  public:
    static void Regist();
    static void Unregist();

    bool HandleMessage(XLogger::Message message) override;
    // Writes the buffer. A failed write keeps the unwritten messages for the next call and
    // reports the failure to the caller.
    void OnUpdate();

    // The log folder; the download root's "log" folder until set.
    const std::string& Root();
    void SetRoot(std::string root) { root_ = std::move(root); }
    std::string GetFilePath(const std::string& subject);
    // A released logger writes what it holds and leaves the logger's subscribers: otherwise it
    // would buffer every later message for ever, since the next Instance() is a new object.
    void OnSingletonRelease() override;

  private:
    std::mutex sync_;
    std::vector<XLogger::Message> list_;
    std::string root_;
    OrderedMap<std::string, std::string> cachePaths_;
};

}  // namespace qx
