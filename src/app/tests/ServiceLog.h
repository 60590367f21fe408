/*
 * Hands the logger a shared sink for the object's lifetime and takes it back in the destructor;
 * the query methods read straight from that sink.
 */
#pragma once
// Collects the text of what reaches the logger while it lives (the time stamp cut off).
#include <memory>
#include <string>
#include <vector>

#include "framework/XLogger.h"

namespace qx::test {

class ServiceLog {
  public:
    ServiceLog() : sink_(std::make_shared<Sink>()) { XLogger::Regist(sink_); }
    ~ServiceLog() { XLogger::Unregist(sink_); }
    // A copy would share the sink and unregister it while the other object still collects.
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    const std::vector<std::string>& Lines() const { return sink_->lines; }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : sink_->lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }

  private:
    struct Sink : IXLogger {
        std::vector<std::string> lines;
        bool HandleMessage(XLogger::Message m) override {
            // Cuts after the first ']', so "[t] text" is kept as " text" with its leading space; a
            // message without one stays whole.
            const auto cut = m.text.find(']');
            lines.push_back(cut == std::string::npos ? m.text : m.text.substr(cut + 1));
            return false;
        }
    };
    std::shared_ptr<Sink> sink_;
};

}  // namespace qx::test
