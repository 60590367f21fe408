/*
 * Tells the dev worlds the time through one process-wide replaceable function, falling back to the
 * system clock while none is set. SecondsUntil measures against Now, while DateOf and At convert
 * between instants and local calendar fields. A ScopedWorldClock installs a function that reads
 * its own held time and removes it when destroyed, so what Advance and Set change shows in the
 * next Now.
 */
#include "testing/devserver/WorldClock.h"

#include <ctime>
#include <memory>
#include <mutex>

namespace qx::devserver {

namespace {
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::function<WorldTime()>& Current() {
    static std::function<WorldTime()> clock;
    return clock;
}
}  // namespace

WorldTime WorldClock::Now() {
    // The function is copied under the lock but called after it is released, so a clock that takes
    // its own lock does not run inside this one.
    std::function<WorldTime()> clock;
    {
        std::lock_guard g(Lock());
        clock = Current();
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

void WorldClock::Use(std::function<WorldTime()> clock) {
    std::lock_guard g(Lock());
    Current() = std::move(clock);
}

WorldDate WorldClock::DateOf(WorldTime t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    WorldDate d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    // The day before the first of the next month.
    std::tm next{};
    next.tm_year = local.tm_year;
    next.tm_mon = local.tm_mon + 1;
    next.tm_mday = 0;
    next.tm_hour = 12;
    next.tm_isdst = -1;
    // Normalizes day 0 in place: for February 2024, month 2 and day 0 become 29 February, and
    // December's month 12 rolls over and gives 31.
    std::mktime(&next);
    d.daysInMonth = next.tm_mday;
    return d;
}

WorldTime WorldClock::At(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 leaves it to mktime to decide whether daylight saving holds at that local time.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

int32_t WorldClock::SecondsUntil(WorldTime end) {
    // A part of a second left counts as a second, as a countdown shows it.
    const auto left = std::chrono::ceil<std::chrono::seconds>(end - Now()).count();
    // With 1.2 seconds left the answer is 2.
    return left > 0 ? static_cast<int32_t>(left) : 0;
}

struct ScopedWorldClock::Held {
    std::mutex lock;
    WorldTime now;
};

ScopedWorldClock::ScopedWorldClock(WorldTime start) : held_(new Held{{}, start}) {
    WorldClock::Use([held = held_] {
        std::lock_guard g(held->lock);
        return held->now;
    });
}

ScopedWorldClock::~ScopedWorldClock() {
    WorldClock::Use(nullptr);
    delete held_;
}

void ScopedWorldClock::Advance(std::chrono::seconds by) {
    std::lock_guard g(held_->lock);
    held_->now += by;
}

void ScopedWorldClock::Set(WorldTime t) {
    std::lock_guard g(held_->lock);
    held_->now = t;
}

}  // namespace qx::devserver
