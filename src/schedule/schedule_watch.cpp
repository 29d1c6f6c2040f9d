#include "schedule/schedule_watch.h"

#include <cmath>

#include "log/run_log.h"
#include "schedule/schedule.h"

namespace vintalo {

namespace {

// The time of day and the steady time are read one after the other, never further apart.
constexpr std::int64_t kReadSkewMs = 1000;

std::int64_t toMs(double timeOfDay) {
    return std::llround(timeOfDay * static_cast<double>(kDayMs));
}

}  // namespace

ClockReading readClock(Clock& clock) {
    ClockReading reading;
    reading.timeOfDay = clock.timeOfDay();
    reading.elapsedMs = clock.elapsedMs();
    return reading;
}

bool isDue(double entry, const ClockReading& lastCheck, const ClockReading& now) {
    if (now.timeOfDay >= lastCheck.timeOfDay) {
        return entry >= lastCheck.timeOfDay && entry <= now.timeOfDay;
    }
    const std::int64_t acrossMidnightMs = kDayMs - toMs(lastCheck.timeOfDay) + toMs(now.timeOfDay);
    const std::int64_t passedMs = now.elapsedMs - lastCheck.elapsedMs;
    if (passedMs + kReadSkewMs < acrossMidnightMs) {
        return false;  // the clock was set back
    }
    return entry >= lastCheck.timeOfDay || entry <= now.timeOfDay;
}

void testSchedule(const Schedule& schedule, Clock& clock, ClockReading& lastCheck,
                  const std::function<void()>& showWindow) {
    const ClockReading now = readClock(clock);
    for (const ScheduleEntry* entry : dueEntries(schedule, lastCheck, now)) {
        logEvent("schedule entry \"" + entry->text + "\" came due");
        showWindow();
    }
    lastCheck = now;
}

}  // namespace vintalo
