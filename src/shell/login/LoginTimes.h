#pragma once
// Times the login screens keep as text (the last announcement, the remembered platform token):
// one fixed form, UTC ISO 8601 ("2026-12-28T14:05:09Z"), whatever the device's locale.
#include <chrono>
#include <optional>
#include <string>

namespace qx::shell::login {

using LoginClock = std::chrono::system_clock;

std::string FormatLoginTime(LoginClock::time_point at);
// The time of a text FormatLoginTime wrote; none for any other text (callers take that as never).
std::optional<LoginClock::time_point> ParseLoginTime(const std::string& text);

// The SDK callback's stored form of the token time, "MM/DD/YYYY hh:mm:ss" in local time, taken
// as well as the ISO form; none for anything else.
std::optional<LoginClock::time_point> ParseTokenTime(const std::string& text);

}  // namespace qx::shell::login
