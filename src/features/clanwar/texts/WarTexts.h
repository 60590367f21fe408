#pragma once
// The clan war's texts that come from outside and are read back: a goto message's point id and
// the time the clan notice was last opened, kept as a preference. Pure functions, no state.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace qx::features::clanwar {

// The point id a goto message names: decimal digits only, within range; none otherwise.
std::optional<int32_t> ParsePointId(std::string_view msg);

// The notice time's one stored form, local time: "YYYY-MM-DD HH:MM:SS".
std::string NoticeTimeText(std::time_t time);
// The time a stored text names; none for anything but that form with a real date and time (an
// unreadable text counts as never stored).
std::optional<std::time_t> ParseNoticeTime(std::string_view text);

// Whether the map opens the notice by itself: a notice is there, and it was never opened (or the
// stored time does not read), or the last opening is older than `days` (when at least one) or
// `seconds` (when days are fewer). A stored time in the future counts as just opened.
bool NoticeDue(bool hasNotice, std::string_view stored, std::time_t now, double days,
               int32_t seconds);

}  // namespace qx::features::clanwar
