#pragma once
// The dev worlds' one clock: the date their calendars show and the instant their countdowns run
// from. The real clock unless a test sets its own (a ScopedWorldClock), so that every world reads
// the same day and the same passing minutes.
#include <chrono>
#include <cstdint>
#include <functional>

namespace qx::devserver {

using WorldTime = std::chrono::system_clock::time_point;

// The local calendar of one instant, as the player's device shows it.
struct WorldDate {
    int32_t year = 0, month = 0, day = 0;  // month and day counted from 1
    int32_t hour = 0, minute = 0, second = 0;
    int32_t daysInMonth = 0;
};

class WorldClock {
  public:
    static WorldTime Now();
    static WorldDate Today() { return DateOf(Now()); }
    static WorldDate DateOf(WorldTime t);
    // The local instant of a calendar date and time (for tests and for fixed ends of events).
    static WorldTime At(int32_t year, int32_t month, int32_t day, int32_t hour = 12,
                        int32_t minute = 0, int32_t second = 0);
    // Whole seconds from now until `end`, 0 once it has passed.
    static int32_t SecondsUntil(WorldTime end);

  private:
    friend class ScopedWorldClock;
    static void Use(std::function<WorldTime()> clock);
};

// A test's clock, standing at a set instant and moved only by Advance, for as long as it lives.
class ScopedWorldClock {
  public:
    explicit ScopedWorldClock(WorldTime start);
    ~ScopedWorldClock();
    ScopedWorldClock(const ScopedWorldClock&) = delete;
    ScopedWorldClock& operator=(const ScopedWorldClock&) = delete;
    void Advance(std::chrono::seconds by);
    void Set(WorldTime t);

  private:
    struct Held;
    Held* held_;
};

}  // namespace qx::devserver
