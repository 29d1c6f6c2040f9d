#include "schedule/schedule_watch.h"

#include <cmath>
#include <exception>

#include "common/run_log.h"
#include "common/text_fields.h"
#include "schedule/schedule_text.h"

namespace vintalo {

namespace {

constexpr std::int64_t kDayMs = 86400000;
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

void testSchedule(const std::string& scheduleText, const RegionalTimeFormat& format, Clock& clock,
                  ClockReading& lastCheck, const std::function<void()>& showWindow) {
    const std::string entries = stripScheduleFlags(scheduleText);
    const long long count = fieldCount(entries, ';');
    for (long long i = 1; i <= count; ++i) {
        try {
            const std::string text = textField(entries, ';', i);
            const std::optional<double> entry = parseTimeOfDay(text, format);
            if (!entry) {
                continue;
            }
            if (isDue(*entry, lastCheck, readClock(clock))) {
                logEvent("schedule entry \"" + text + "\" came due");
                showWindow();
            }
        } catch (const std::exception&) {
            // A failure while one entry is tested skips that entry only.
        }
    }
    lastCheck = readClock(clock);
}

}  // namespace vintalo
