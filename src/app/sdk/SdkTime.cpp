/*
 * Turns a clock time into local wall-clock text, to the second, and reads such text back.
 * LocalTimeNow goes through LocalTimeText, and ParseLocalTime checks the same layout before mktime
 * applies the local zone. The text names no zone, so it gives back the same instant only under the
 * same zone setting.
 */
#include "app/sdk/SdkTime.h"

#include <cstdio>
#include <ctime>

namespace qx::sdk {

namespace {
constexpr const char* kFormat = "%m/%d/%Y %H:%M:%S";
}

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, kFormat, &local);
    return text;
}

std::string LocalTimeNow() { return LocalTimeText(std::chrono::system_clock::now()); }

std::optional<std::chrono::system_clock::time_point> ParseLocalTime(const std::string& text) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    // %n is not counted in the result, hence six; `used` must reach the end of the text, so
    // "01/02/2024 03:04:05x" is refused.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour, &minute,
                    &second, &used) != 6 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || hour > 23 || minute > 59 ||
        second > 59 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 leaves it to mktime to find out whether daylight saving applies.
    local.tm_isdst = -1;
    const std::tm asked = local;
    const std::time_t t = std::mktime(&local);
    // mktime rolls an impossible date (31 February) over; such a text is no time.
    if (t == static_cast<std::time_t>(-1) || local.tm_mday != asked.tm_mday ||
        local.tm_mon != asked.tm_mon)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace qx::sdk
