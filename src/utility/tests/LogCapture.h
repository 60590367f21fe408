/*
 * Registers a sink with the logger on construction and unregisters it on destruction, so the
 * object's scope bounds what is collected. Handling a message and reading the list take the same
 * mutex, so a test may read while other threads log.
 */
#pragma once
// Collects what reaches the logger while it lives.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/XLogger.h"

namespace qx::utility::test {

class LogCapture {
  public:
    LogCapture() : sink_(std::make_shared<Sink>()) { XLogger::Regist(sink_); }
    ~LogCapture() { XLogger::Unregist(sink_); }
    // Works on the copy that Messages() returns, so the lock is already free while the texts are
    // gathered.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : Messages()) texts.push_back(m.text);
        return texts;
    }
    std::vector<XLogger::Message> Messages() const {
        std::lock_guard lock(sink_->m);
        return sink_->messages;
    }
    // The part must lie within one message; text split over two is not found.
    bool Contains(const std::string& part) const {
        for (const auto& t : Texts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    struct Sink : IXLogger {
        mutable std::mutex m;
        std::vector<XLogger::Message> messages;
        bool HandleMessage(XLogger::Message message) override {
            std::lock_guard lock(m);
            messages.push_back(std::move(message));
            return true;
        }
    };
    std::shared_ptr<Sink> sink_;
};

}  // namespace qx::utility::test
