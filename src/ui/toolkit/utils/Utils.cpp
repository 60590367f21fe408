/*
 * Turns durations, dates, amounts and ids into the texts, colours and sprite names that the UI
 * shows, with some parsing and random helpers beside them. Unit words, names and patterns come
 * from ConstDict by id and are mostly filled in through Format, so the wording lives in data.
 * Durations arrive in seconds or, where the parameter says so, in milliseconds that are divided by
 * 1000 first. The only state kept here is the colour cache and the random generator.
 */
#include "ui/toolkit/utils/Utils.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "base/Format.h"
#include "base/Utf16.h"
#include "data/ConstDict.h"
#include "engine/Random.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

constexpr int32_t kDay = 86400, kHour = 3600, kMinute = 60;
constexpr std::string_view kRandChars = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string Amount(int32_t textId, int64_t value) {
    return Format(ConstDict::Instance().Get(textId), value);
}

// Below 10 with a leading zero.
void TwoDigits(std::string& out, int32_t v) {
    if (v < 10) out += '0';
    out += std::to_string(v);
}

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::tm LocalTime(int64_t serverTime) {
    // Server times are in milliseconds while time_t counts seconds here; the result is in the
    // device's own time zone.
    std::time_t seconds = static_cast<std::time_t>(serverTime / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

std::string Utils::GetTimeHHMMSS(int32_t duration, bool keepHour, int32_t minDay,
                                 bool isNeglectDay) {
    const int32_t days = duration / kDay;
    // From minDay days on only the whole days are shown, without a clock part.
    if (days >= minDay) return Amount(DayText, days);
    const int32_t hours = duration / kHour;
    const int32_t minutes = (duration / kMinute) % 60;
    const int32_t seconds = duration % 60;
    std::string text;
    if (!isNeglectDay && days >= 1) text += Amount(DayText, days);
    // Without keepHour a zero hour is left out: 65 seconds give "01:05", and "00:01:05" with it.
    if (hours > 0 || keepHour) {
        TwoDigits(text, hours);
        text += ':';
    }
    TwoDigits(text, minutes);
    text += ':';
    TwoDigits(text, seconds);
    return text;
}

std::string Utils::GetTimeMMSS(int32_t duration) {
    std::string text;
    // Whole hours are dropped, so 3725 gives "02:05"; longer durations need GetTimeHHMMSS.
    TwoDigits(text, (duration / kMinute) % 60);
    text += ':';
    TwoDigits(text, duration % 60);
    return text;
}

std::string Utils::GetTimeResidue(int32_t time, bool ignoreSecond) {
    std::string text;
    // Each larger unit takes its share and leaves the rest to the next; units that come to zero
    // are skipped. Seconds are the exception: 3600 gives one hour and zero seconds. With
    // ignoreSecond, anything under a minute gives an empty text.
    if (time >= kDay) {
        text += Amount(DayText, time / kDay);
        time %= kDay;
    }
    if (time >= kHour) {
        text += Amount(HourText, time / kHour);
        time %= kHour;
    }
    if (time >= kMinute) text += Amount(MinuteText, time / kMinute);
    if (!ignoreSecond) text += Amount(SecondText, time % kMinute);
    return text;
}

// Names the largest unit that fits at least once, so 7200 gives Hour; zero and negative times give
// None.
Utils::CalendarBySecond Utils::GetTimeResidueUnit(int32_t time) {
    if (time >= kDay) return CalendarBySecond::Day;
    if (time % kDay >= kHour) return CalendarBySecond::Hour;
    if (time % kHour >= kMinute) return CalendarBySecond::Miunte;
    if (time >= 1) return CalendarBySecond::Second;
    return CalendarBySecond::None;
}

std::string Utils::GetTimeDDHH(int64_t milliseconds) {
    const auto s = static_cast<int32_t>(milliseconds / 1000);
    if (s >= kDay) return Amount(DayText, s / kDay);
    if (s >= kHour) return Amount(HourText, s / kHour);
    // Anything under an hour is shown as one hour, so a remaining time never reads as zero.
    return Amount(HourText, 1);
}

std::string Utils::GetTimeDDHHMMSS(int64_t milliseconds) {
    const auto s = static_cast<int32_t>(milliseconds / 1000);
    if (s >= kDay) return Amount(DayText, s / kDay);
    if (s >= kHour) return Amount(HourText, s / kHour);
    if (s / kMinute >= 1) return Amount(MinuteText, s / kMinute);
    // The lower bound of 1 keeps the last fraction of a second, and times already past, from
    // showing as zero or less.
    return Amount(SecondText, std::max(1, s % kMinute));
}

// Seconds and minutes are the parts within their next larger unit, but hours count the whole span:
// 90000 seconds give Hour 25 and Day 1.
int32_t Utils::GetCalendarBySecond(int32_t totalSecond, CalendarBySecond calendarType) {
    switch (calendarType) {
        case CalendarBySecond::Second:
            return totalSecond % 60;
        case CalendarBySecond::Miunte:
            return (totalSecond / 60) % 60;
        case CalendarBySecond::Hour:
            return totalSecond / kHour;
        case CalendarBySecond::Day:
            return totalSecond / kDay;
        default:
            return 0;
    }
}

// Spans are measured on UTC: server times are UTC, and a daylight-saving offset that differs
// from the one of 1970 must not shift a message's age.
int64_t Utils::GetTimeSpan(int64_t serverTime) { return NowMilliseconds() - serverTime; }
int64_t Utils::GetTimeSpanReverse(int64_t serverTime) { return serverTime - NowMilliseconds(); }

std::string Utils::GetCalendar(int64_t serverTime) {
    std::tm local = LocalTime(serverTime);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

std::string Utils::GetMonthAndDay(int64_t serverTime) {
    std::tm local = LocalTime(serverTime);
    auto& dict = ConstDict::Instance();
    // tm_mon counts from 0 while the month names are keyed from 1. A missing name leaves an empty
    // text in the pattern.
    const std::string* month = dict.GetStringDictValue(MonthNames, local.tm_mon + 1);
    return Format(dict.Get(MonthDayText), month ? *month : std::string(), local.tm_mday);
}

std::string Utils::GetValString(int64_t value, int64_t minVal) {
    const std::string plain = std::to_string(value);
    if (value <= minVal) return plain;
    auto& dict = ConstDict::Instance();
    auto units = dict.GetStringDict(UnitTexts);
    auto decimals = dict.GetI32Dict(UnitDecimals);
    if (!units || !decimals) return plain;
    int64_t divisor = 0;
    // Finds the largest unit key not above the value, whatever order the entries come in. With a
    // key 1000 for "K" and one decimal place, 1500 becomes "1.5K"; a value below every key stays
    // plain.
    for (const auto& [k, unit] : *units)
        if (k > 0 && k <= value && k > divisor) divisor = k;
    if (divisor == 0) return plain;
    const std::string& unit = units->at(static_cast<int32_t>(divisor));
    const int64_t quotient = value / divisor;
    // Exact multiples skip the decimals, so 2000 reads "2K" and not "2.0K".
    if (value % divisor == 0) return Format("{0}{1}", quotient, unit);
    auto places = decimals->find(static_cast<int32_t>(divisor));
    const int32_t n = places == decimals->end() ? 0 : places->second;
    // Without decimal places the integer quotient is used, which cuts rather than rounds: 1999
    // reads "1K".
    if (n == 0) return Format("{0}{1}", quotient, unit);
    const float q = static_cast<float>(value) / static_cast<float>(divisor);
    return Format("{0}{1}", FormatValue(q, "F" + std::to_string(n)), unit);
}

std::string Utils::GetFileSize(int64_t length) {
    // There is no plain byte form, so small files show a fraction of a KB. A length of exactly MB
    // falls to the next line and reads "1.00MB".
    if (length < MB) return Format("{0}KB", FormatValue(static_cast<float>(length) / KB, "F2"));
    if (length < GB) return Format("{0}MB", FormatValue(static_cast<float>(length) / MB, "F2"));
    return Format("{0}GB", FormatValue(static_cast<float>(length) / GB, "F2"));
}

engine::Color Utils::GetGameColor(GameColorEnum color) {
    static std::map<GameColorEnum, engine::Color> cache;
    auto it = cache.find(color);
    if (it != cache.end()) return it->second;
    static constexpr uint8_t rgb[][3] = {
        {129, 255, 150}, {255, 129, 129}, {12, 156, 255},  {142, 142, 142}, {204, 141, 63},
        {115, 105, 101}, {55, 25, 0},     {254, 254, 254}, {219, 219, 219}, {0, 99, 0},
        {190, 75, 24},   {255, 105, 105}, {232, 214, 202}};
    // The enum's number is the row index, so the rows must keep the enum's order. A number outside
    // the table gives white.
    const auto index = static_cast<int32_t>(color);
    engine::Color c = engine::Color::white();
    if (index >= 0 && index < static_cast<int32_t>(std::size(rgb)))
        c = {rgb[index][0] / 255.0f, rgb[index][1] / 255.0f, rgb[index][2] / 255.0f, 1};
    cache.emplace(color, c);
    return c;
}

void Utils::SetLabelGray(const engine::Ref<widgets::Label>& label) {
    if (!label) return;
    if (label->applyGradient()) label->set_applyGradient(false);
    label->set_color({0.6901f, 0.6901f, 0.6901f, 1});
}

void Utils::SetLabelNomal(const engine::Ref<widgets::Label>& label) {
    if (label) label->set_color(label->defaultColor());
}

std::string Utils::GetAttributeName(int32_t id, std::optional<std::string_view> prefix) {
    const std::string* name = ConstDict::Instance().GetStringDictValue(AttributeNames, id);
    // An unknown id gives an empty text without the prefix, so no prefix is left standing alone.
    if (!name) return "";
    return std::string(prefix.value_or("")) + *name;
}

int32_t Utils::GetAttributeIcon(int32_t id) {
    return ConstDict::Instance().GetI32DictValue(AttributeIcons, id, 0);
}

std::string Utils::GetAttribute(int32_t id, int64_t value, int32_t templateId) {
    return Format(ConstDict::Instance().Get(templateId), GetAttributeName(id), value);
}

std::optional<std::string> Utils::GetAttribute(const OrderedMap<int8_t, int32_t>* attributes,
                                               int32_t templateId) {
    // A null map and an empty one both give no value; otherwise only the first entry in the map's
    // order is used.
    if (!attributes || attributes->empty()) return std::nullopt;
    const auto& first = *attributes->begin();
    return GetAttribute(first.first, first.second, templateId);
}

std::vector<std::string> Utils::GetAttributes(const OrderedMap<int8_t, int32_t>* attributes,
                                              int32_t templateId) {
    std::vector<std::string> lines;
    if (!attributes) return lines;
    for (const auto& [id, value] : *attributes)
        lines.push_back(GetAttribute(id, value, templateId));
    return lines;
}

void Utils::FillChildStar(int32_t level, const std::vector<engine::Ref<widgets::Sprite>>* stars,
                          int32_t mapId) {
    if (!stars) return;
    auto& dict = ConstDict::Instance();
    // Five levels make a tier: level 7 is tier 2 with two stars filled, level 10 is tier 2 with
    // all five, level 11 is tier 3 with one.
    const auto tier = static_cast<int32_t>(std::ceil(static_cast<float>(level) / 5.0f));
    int32_t filled = level % 5;
    if (filled == 0) filled = 5;
    const int32_t cur = dict.GetI32DictValue(mapId, tier, 0);
    // Unfilled stars show the filled sprite of the tier below. If the map gives 100 for tier 1 and
    // 200 for tier 2, tier 2 uses "150" for unfilled and "250" for filled. Tier 1 has nothing
    // below it and uses "0".
    const int32_t base = tier <= 1 ? cur : dict.GetI32DictValue(mapId, tier - 1, 0) + 50;
    const std::string unfilled = tier == 1 ? "0" : std::to_string(base);
    // All stars are reset first, so those filled by an earlier call do not stay lit at a lower
    // level.
    for (const auto& star : *stars)
        if (star) star->set_spriteName(unfilled);
    for (int32_t i = 0; i < filled && i < static_cast<int32_t>(stars->size()); ++i)
        if ((*stars)[i]) (*stars)[i]->set_spriteName(std::to_string(cur + 50));
}

// Splits text into the pieces outside and inside brackets and appends them to list without
// clearing it: "a[b]c" adds a, b and c. Empty pieces between brackets' outsides are skipped, while
// "[]" still adds an empty string for its inside.
void Utils::ParseString(std::string_view text, std::vector<std::string>& list) {
    // One kind of bracket per text: square ones when it has any, so "a[b]c{d}" keeps "c{d}".
    const bool square = text.find('[') != std::string_view::npos;
    const char open = square ? '[' : '{';
    const char close = square ? ']' : '}';
    bool noOpening = false;
    for (;;) {
        const size_t o = text.find(open);
        const size_t c = text.find(close);
        if (o == std::string_view::npos || c == std::string_view::npos) {
            noOpening = o == std::string_view::npos;
            break;
        }
        if (c < o) break;  // a closing bracket first: the rest stays one piece
        if (o > 0) list.emplace_back(text.substr(0, o));
        list.emplace_back(text.substr(o + 1, c - o - 1));
        text = text.substr(c + 1);
    }
    if (!(noOpening && text.empty())) list.emplace_back(text);
}

std::string Utils::VerticalText(std::string_view text, int32_t rows, int32_t columns) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos || rows <= 0 || columns <= 0)
        return "";
    // Indexes below count UTF-16 units, not UTF-8 bytes, so a Chinese character fills one cell.
    const std::u16string chars = utf16::ToUtf16(text);
    std::u16string out;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t col = columns - 1; col >= 0; --col) {
            // Text runs down each column, and columns go from right to left, but the output is
            // written row by row. "ABCD" with 2 rows and 2 columns becomes "CADB", that is CA
            // above DB. No line breaks are added. Empty cells get a full-width space to keep the
            // grid aligned, and text beyond rows * columns is cut.
            const size_t index = static_cast<size_t>(col) * rows + r;
            out += index < chars.size() ? chars[index] : u'\u3000';
        }
    return utf16::FromUtf16(out);
}

std::mt19937& Utils::Rand() {
    static std::mt19937 rand{std::random_device{}()};
    return rand;
}

int32_t Utils::GetRand(int32_t min, int32_t max) {
    if (min == max) return max;
    // Both ends can be drawn. The 64-bit sum keeps a wide range from overflowing, and a max below
    // min gives a range of 1, which always yields min.
    int64_t range = static_cast<int64_t>(max) - min + 1;
    if (range < 1) range = 1;
    const auto r = static_cast<int64_t>(Rand()() & 0x7fffffffu);
    return static_cast<int32_t>(min + r % range);
}

float Utils::GetRandF(float min, float max) { return engine::Random::Range(min, max); }

std::string Utils::GetRandString(int32_t min, int32_t max, bool containsNumeric) {
    // The first character is always a letter, since the digits start at index 26. It counts
    // towards the length, so a drawn length of 1 or less still gives one character.
    std::string text(1, kRandChars[GetRand(0, 25)]);
    const int32_t n = GetRand(min, max);
    for (int32_t i = 1; i < n; ++i) text += kRandChars[GetRand(0, containsNumeric ? 35 : 25)];
    return text;
}

std::vector<int32_t> Utils::StringToIntList(std::string_view content, char separator) {
    std::vector<int32_t> list;
    size_t start = 0;
    // The <= lets the part after the last separator be read, even an empty one; start then passes
    // the size and ends the loop.
    while (start <= content.size()) {
        size_t end = content.find(separator, start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view part = content.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos) {
            part = part.substr(first, part.find_last_not_of(" \t\r\n") - first + 1);
            int32_t v = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
            // A part counts only if all of it parses, so "1, 2,x,,3" with a comma gives 1, 2, 3.
            // Parts such as "12a", "+5" or a number beyond 32 bits are dropped without a
            // placeholder, so positions in the list may not match those in the text.
            if (ec == std::errc() && ptr == part.data() + part.size()) list.push_back(v);
        }
        start = end + 1;
    }
    return list;
}

}  // namespace qx
