#include "schedule/schedule.h"

#include <algorithm>
#include <cmath>

#include "schedule/schedule_flags.h"
#include "schedule/schedule_text.h"

namespace vintalo {

bool Schedule::hasReadableEntry() const {
    return std::any_of(entries.begin(), entries.end(),
                       [](const ScheduleEntry& entry) { return entry.timeOfDay.has_value(); });
}

Schedule parseSchedule(std::string_view text, const RegionalTimeFormat& format) {
    Schedule schedule;
    schedule.text = std::string(text);
    schedule.now = hasMark(text, kNowMark);
    schedule.runAtOnce = hasMark(text, kRunAtOnceMark);
    schedule.silent = hasMark(text, kSilentMark);
    const std::string entries = stripScheduleFlags(text);
    std::size_t start = 0;
    while (start < entries.size()) {
        std::size_t end = entries.find(';', start);
        if (end == std::string::npos) {
            end = entries.size();
        }
        ScheduleEntry entry;
        entry.text = entries.substr(start, end - start);
        entry.timeOfDay = parseTimeOfDay(entry.text, format);
        schedule.entries.push_back(std::move(entry));
        start = end + 1;
    }
    return schedule;
}

std::vector<const ScheduleEntry*> dueEntries(const Schedule& schedule,
                                             const ClockReading& lastCheck,
                                             const ClockReading& now) {
    std::vector<const ScheduleEntry*> due;
    for (const ScheduleEntry& entry : schedule.entries) {
        if (entry.timeOfDay && isDue(*entry.timeOfDay, lastCheck, now)) {
            due.push_back(&entry);
        }
    }
    return due;
}

std::time_t nextDueTime(const ScheduleEntry& entry, std::time_t now) {
    if (!entry.timeOfDay) {
        return now;
    }
    std::tm parts{};
    localtime_r(&now, &parts);
    const long seconds = static_cast<long>(*entry.timeOfDay * 86400.0);
    // By the calendar, so that a day with a daylight-saving change still finds the hour.
    for (int day = 0; day < 2; ++day) {
        std::tm due = parts;
        due.tm_mday += day;
        due.tm_hour = static_cast<int>(seconds / 3600);
        due.tm_min = static_cast<int>(seconds / 60 % 60);
        due.tm_sec = static_cast<int>(seconds % 60);
        due.tm_isdst = -1;
        const std::time_t time = std::mktime(&due);
        if (time > now) {
            return time;
        }
    }
    return now;
}

std::optional<std::time_t> nextDueTime(const Schedule& schedule, std::time_t now) {
    std::optional<std::time_t> next;
    for (const ScheduleEntry& entry : schedule.entries) {
        if (entry.timeOfDay) {
            const std::time_t time = nextDueTime(entry, now);
            next = next ? std::min(*next, time) : time;
        }
    }
    return next;
}

std::optional<std::int64_t> msUntilNextDue(const Schedule& schedule, double timeOfDay) {
    const std::int64_t nowMs = std::llround(timeOfDay * static_cast<double>(kDayMs));
    std::optional<std::int64_t> next;
    for (const ScheduleEntry& entry : schedule.entries) {
        if (!entry.timeOfDay) {
            continue;
        }
        const std::int64_t entryMs = std::llround(*entry.timeOfDay * static_cast<double>(kDayMs));
        const std::int64_t untilMs = ((entryMs - nowMs) % kDayMs + kDayMs) % kDayMs;
        next = next ? std::min(*next, untilMs) : untilMs;
    }
    return next;
}

}  // namespace vintalo
