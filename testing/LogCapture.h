#pragma once
// Collects what reaches the framework logger while it lives; any thread may log meanwhile.
// Header-only, for the tests of modules that link the framework.
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/XLogger.h"

namespace qx::testing {

class LogCapture {
  public:
    LogCapture() : sink_(std::make_shared<Sink>()) { XLogger::Regist(sink_); }
    ~LogCapture() { XLogger::Unregist(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<XLogger::Message> Messages() const {
        std::lock_guard lock(sink_->m);
        return sink_->messages;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : Messages()) texts.push_back(m.text);
        return texts;
    }
    // The same texts as Texts, under the name some tests read better.
    std::vector<std::string> Lines() const { return Texts(); }
    // Every text, one a line.
    std::string All() const {
        std::string all;
        for (const auto& t : Texts()) all += t + "\n";
        return all;
    }
    int CountLevel(LogLevel level) const {
        int n = 0;
        for (const auto& m : Messages()) n += m.type == level;
        return n;
    }
    // Lines holding the part.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& t : Texts()) n += t.find(part) != std::string::npos;
        return n;
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }
    // The texts of the logged exceptions' own messages, in order.
    std::vector<std::string> Exceptions() const {
        std::vector<std::string> out;
        for (const auto& m : Messages()) {
            if (m.type != LogLevel::Exception || !m.exception) continue;
            try {
                std::rethrow_exception(m.exception);
            } catch (const std::exception& e) {
                out.push_back(e.what());
            } catch (...) {
                out.push_back("<not an std::exception>");
            }
        }
        return out;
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

}  // namespace qx::testing
