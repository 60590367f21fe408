#pragma once
// The number and time texts an item cell shows: amounts shortened with a unit above a threshold,
// and the remaining time of a bag item in days or hours. Words come from the constant dictionary.
#include <cstdint>
#include <string>

namespace qx {

struct ItemCellTexts {
    // The day and hour amount texts ("{0}" = the amount).
    static constexpr int32_t DayText = 7003;
    static constexpr int32_t HourText = 7004;
    // Divisor to unit text, and divisor to the decimals shown when the value is no multiple.
    static constexpr int32_t UnitMap = 400;
    static constexpr int32_t DecimalsMap = 401;

    // value in full up to minVal; above it divided by the largest divisor of the unit map not
    // above it, with that unit.
    static std::string GetValString(int64_t value, int64_t minVal);
    // One amount: whole days from a day on, else whole hours, anything under an hour as one hour.
    static std::string GetTimeDDHH(int64_t milliseconds);
    // Milliseconds from now until serverTime (milliseconds since 1970-01-01 00:00, as the
    // server counts them in local time).
    static int64_t GetTimeSpanReverse(int64_t serverTime);
    // Now as the server counts: local milliseconds since the local 1970 epoch.
    static int64_t LocalNowSinceEpoch();
};

}  // namespace qx
