/*
 * Turns amounts and server times into short display text, reading unit words, divisors and decimal
 * counts from the constant dictionary on each call. Amounts go through the divisor search; a
 * remaining time is the server stamp minus the local clock reading, which GetTimeDDHH can then cut
 * to days or hours. Nothing is kept between calls.
 */
#include "ui/toolkit/item/ItemCellTexts.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "base/Exception.h"
#include "base/Format.h"
#include "data/ConstDict.h"

namespace qx {

namespace {
constexpr const char* KVF = "{0}{1}";

// The offset is looked up for a given moment, since daylight saving and zone changes give
// different dates different offsets.
long LocalOffsetSeconds(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

std::string Amount(int32_t textId, int64_t amount) {
    const std::string& format = ConstDict::Instance().Get(textId);
    try {
        return Format(format, amount);
    } catch (const FormatException&) {
        return format;
    }
}
}  // namespace

std::string ItemCellTexts::GetValString(int64_t value, int64_t minVal) {
    const std::string plain = std::to_string(value);
    if (value <= minVal) return plain;
    auto& dict = ConstDict::Instance();
    auto units = dict.GetStringDict(UnitMap);
    auto decimals = dict.GetI32Dict(DecimalsMap);
    if (!units || !decimals) return plain;
    std::vector<int32_t> keys;
    for (const auto& [k, unit] : *units) keys.push_back(k);
    // Descending order makes the first fit the largest divisor: with 1000 and 10000, the value
    // 25000 takes 10000 and, at one decimal, reads 2.5 plus the unit.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    auto it =
        std::find_if(keys.begin(), keys.end(), [value](int32_t k) { return k > 0 && k <= value; });
    if (it == keys.end()) return plain;
    const int64_t k = *it;
    const std::string& unit = units->find(*it)->second;
    const int64_t q = value / k;
    if (value % k == 0) return Format(KVF, q, unit);
    auto n = decimals->find(*it);
    if (n == decimals->end() || n->second == 0) return Format(KVF, q, unit);
    const float quotient = static_cast<float>(value) / static_cast<float>(k);
    return Format(KVF, FormatValue(FormatArg(quotient), "F" + std::to_string(n->second)), unit);
}

std::string ItemCellTexts::GetTimeDDHH(int64_t milliseconds) {
    const auto s = static_cast<int32_t>(milliseconds / 1000);
    // Division drops the remainder: 90000 seconds show as 1 day, 7300 as 2 hours.
    if (s >= 86400) return Amount(DayText, s / 86400);
    if (s >= 3600) return Amount(HourText, s / 3600);
    return Amount(HourText, 1);
}

int64_t ItemCellTexts::LocalNowSinceEpoch() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t utcMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t nowT = system_clock::to_time_t(now);
    // The epoch takes the offset of 1970, now the present one.
    return utcMs + 1000LL * (LocalOffsetSeconds(nowT) - LocalOffsetSeconds(0));
}

int64_t ItemCellTexts::GetTimeSpanReverse(int64_t serverTime) {
    return serverTime - LocalNowSinceEpoch();
}

}  // namespace qx
