/*
 * Reads point ids and notice times from text strictly, writes the notice time, and decides from a
 * stored time whether the notice is due. A text that fails a check yields no value, and NoticeDue
 * turns that into "due". NoticeTimeText and ParseNoticeTime must keep the same 19-character local
 * form, since one reads what the other wrote.
 */
#include "features/clanwar/texts/WarTexts.h"

#include <charconv>
#include <cstdio>

namespace qx::features::clanwar {

namespace {

// Exactly `width` decimal digits at `at`.
std::optional<int> Digits(std::string_view text, size_t at, size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be within 1 to 12, as it indexes the table; ParseNoticeTime tests it
// earlier in the same condition.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<int32_t> ParsePointId(std::string_view msg) {
    // from_chars takes a leading minus by itself, so the first character is checked here to keep
    // "-5" out.
    if (msg.empty() || msg.front() < '0' || msg.front() > '9') return std::nullopt;
    int32_t value = 0;
    const auto* end = msg.data() + msg.size();
    auto [ptr, ec] = std::from_chars(msg.data(), end, value);
    // from_chars stops at the first non-digit without an error: "10a" gives 10 with ptr at the
    // 'a', so the end has to be compared as well.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string NoticeTimeText(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    // Six ints of at most 11 characters, five separators and the terminator come to 72, so the
    // text is not cut.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::optional<std::time_t> ParseNoticeTime(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
               hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // mktime would quietly turn 31 April into 1 May, so ranges are refused before it is called.
    if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > DaysIn(*year, *month) ||
        *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = *second;
    // Negative lets mktime work out whether daylight saving applies at that local time.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return time;
}

bool NoticeDue(bool hasNotice, std::string_view stored, std::time_t now, double days,
               int32_t seconds) {
    if (!hasNotice) return false;
    const auto opened = ParseNoticeTime(stored);
    if (!opened) return true;
    // A time ahead of now counts as zero elapsed, which is never greater than a limit of zero or
    // more.
    const double elapsed = now > *opened ? static_cast<double>(now - *opened) : 0.0;
    if (days >= 1) return elapsed / 86400.0 > days;
    return elapsed > seconds;
}

}  // namespace qx::features::clanwar
