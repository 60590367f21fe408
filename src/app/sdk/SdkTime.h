#pragma once
// The local date and time as the SDK paths store and send it ("MM/dd/yyyy HH:mm:ss"), and back.
#include <chrono>
#include <optional>
#include <string>

namespace qx::sdk {

std::string LocalTimeText(std::chrono::system_clock::time_point when);
std::string LocalTimeNow();
// None for a text that is not such a time.
std::optional<std::chrono::system_clock::time_point> ParseLocalTime(const std::string& text);

}  // namespace qx::sdk
