#pragma once

#include <string>

#include "engine/Debug.h"

namespace qx::testing {

// What reached the engine's console since the capture began, one entry per line.
class ConsoleCapture {
  public:
    ConsoleCapture() : start_(engine::Debug::Entries().size()) {}
    std::string Text() const {
        std::string out;
        const auto& entries = engine::Debug::Entries();
        for (std::size_t i = start_; i < entries.size(); ++i) {
            if (entries[i].type == engine::LogType::Exception) out += "[Exception]";
            out += entries[i].message + "\n";
        }
        return out;
    }

  private:
    std::size_t start_;
};

}  // namespace qx::testing
