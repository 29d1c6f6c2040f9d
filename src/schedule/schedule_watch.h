#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/clock.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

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

// The schedule test of a tick: every entry of the schedule text is read and tested
// with its own clock read, `showWindow` is called for each due entry, and `lastCheck`
// then takes a fresh read. An entry that cannot be read is skipped.
void testSchedule(const std::string& scheduleText, const RegionalTimeFormat& format, Clock& clock,
                  ClockReading& lastCheck, const std::function<void()>& showWindow);

}  // namespace vintalo
