#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/regional_time_format.h"
#include "schedule/schedule_watch.h"

namespace vintalo {

// One entry of a schedule text, as written between its separators.
struct ScheduleEntry {
    std::string text;
    // Fraction of a day since midnight; empty when the entry cannot be read.
    std::optional<double> timeOfDay;
};

// A schedule text read once: its marks and its entries. The text changes only at
// start-up and through the schedule dialog, so reading it then is the same as testing
// it at every use, and a schedule of many entries costs nothing per tick.
struct Schedule {
    std::string text;
    // The marks, tested case-sensitively anywhere in the text.
    bool now = false;        // "now": act at start-up, end after a run
    bool runAtOnce = false;  // "!": with "now", run without the countdown
    bool silent = false;     // "*": no beeps in the countdown
    // Every entry in the order written, readable or not.
    std::vector<ScheduleEntry> entries;

    bool hasReadableEntry() const;
};

// Reads `text`: the marks, then the entries of the text without its marks, separated by
// ";" (a separator at the very end opens no further entry; empty entries count).
Schedule parseSchedule(std::string_view text, const RegionalTimeFormat& format);

// The entries that lie between the previous check and `now` (see isDue), in order.
std::vector<const ScheduleEntry*> dueEntries(const Schedule& schedule,
                                             const ClockReading& lastCheck,
                                             const ClockReading& now);

// The first moment after `now` at which the local clock shows the entry's time of day
// (the next day's when today's has passed); `now` itself for an unreadable entry.
std::time_t nextDueTime(const ScheduleEntry& entry, std::time_t now);

// The earliest of those over the readable entries; empty when none can be read.
std::optional<std::time_t> nextDueTime(const Schedule& schedule, std::time_t now);

// Milliseconds from `timeOfDay` to the next readable entry (0 when one is due at this very
// moment); empty when no entry can be read.
std::optional<std::int64_t> msUntilNextDue(const Schedule& schedule, double timeOfDay);

}  // namespace vintalo
