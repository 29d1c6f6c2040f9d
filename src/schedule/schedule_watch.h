#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/clock.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

// Milliseconds in a day: the times of day of a schedule are read modulo it.
constexpr std::int64_t kDayMs = 86400000;

// One read of the clock: the time of day together with the steady time at that moment,
// which tells a day boundary crossed by time passing from a clock set back by hand.
struct ClockReading {
    double timeOfDay = 0.0;
    std::int64_t elapsedMs = 0;
};

ClockReading readClock(Clock& clock);

// Whether the entry lies between the previous check and `now`, both ends included.
// When the time of day went back, the interval runs across midnight only if the
// steady clock shows that the day really ended in between; after a clock set back
// nothing is due.
bool isDue(double entry, const ClockReading& lastCheck, const ClockReading& now);

struct Schedule;

// The schedule test of a tick: `showWindow` is called for each entry that came due since
// `lastCheck`, which then takes this test's clock read. An entry that cannot be read is
// never due.
void testSchedule(const Schedule& schedule, Clock& clock, ClockReading& lastCheck,
                  const std::function<void()>& showWindow);

}  // namespace vintalo
