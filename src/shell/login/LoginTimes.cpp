/*
 * Turns a time point into a fixed UTC text and reads it back without consulting the device's
 * locale. Reading is strict: the shape is checked first, then the field ranges, then whether the
 * day exists in its month, and a failure at any step gives no value instead of an exception. Token
 * times try this form first and then the SDK's local-time form.
 */
#include "shell/login/LoginTimes.h"

#include <cstdio>
#include <ctime>

#include "app/sdk/SdkTime.h"

namespace qx::shell::login {

namespace {

// The day is checked only against 31; the month comparison after timegm catches shorter months.
// Second 60 passes as a leap second, and timegm carries it into the next minute.
bool ValidFields(const std::tm& t) {
    return t.tm_year >= 70 && t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_mday >= 1 && t.tm_mday <= 31 &&
           t.tm_hour >= 0 && t.tm_hour < 24 && t.tm_min >= 0 && t.tm_min < 60 && t.tm_sec >= 0 &&
           t.tm_sec < 61;
}

}  // namespace

std::string FormatLoginTime(LoginClock::time_point at) {
    const std::time_t seconds = LoginClock::to_time_t(at);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // Six ints of at most 11 characters, six separators and the terminator come to 73, so 80 holds
    // any value.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::optional<LoginClock::time_point> ParseLoginTime(const std::string& text) {
    // Exactly the written form: 20 characters, digits where digits belong.
    if (text.size() != 20) return std::nullopt;
    static constexpr const char* kShape = "dddd-dd-ddTdd:dd:ddZ";
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    // The shape check has proved these are digits, four at most, so stoi can neither throw nor
    // overflow.
    auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    std::tm t{};
    t.tm_year = num(0, 4) - 1900;
    t.tm_mon = num(5, 2) - 1;
    t.tm_mday = num(8, 2);
    t.tm_hour = num(11, 2);
    t.tm_min = num(14, 2);
    t.tm_sec = num(17, 2);
    if (!ValidFields(t)) return std::nullopt;
    // timegm writes the normalised date back into t, so the month must be saved before the call:
    // 2026-02-31 goes in as month 1 and comes out as 2.
    const int month = t.tm_mon;
    const std::time_t seconds = timegm(&t);
    // timegm normalises 31 February into March: refuse it.
    if (seconds == static_cast<std::time_t>(-1) || t.tm_mon != month) return std::nullopt;
    return LoginClock::from_time_t(seconds);
}

std::optional<LoginClock::time_point> ParseTokenTime(const std::string& text) {
    // The two forms cannot be confused: the SDK's text has 19 characters and fails the length
    // check of 20.
    if (auto iso = ParseLoginTime(text)) return iso;
    return sdk::ParseLocalTime(text);
}

}  // namespace qx::shell::login
