#include "schedule/next_entry.h"

#include <algorithm>
#include <cmath>

#include "common/text_fields.h"
#include "schedule/schedule_text.h"

namespace vintalo {

std::optional<std::int64_t> msUntilNextEntry(const std::string& scheduleText,
                                             const RegionalTimeFormat& format, double timeOfDay) {
    constexpr std::int64_t kDayMs = 86400000;
    const std::int64_t nowMs = std::llround(timeOfDay * static_cast<double>(kDayMs));
    const std::string entries = stripScheduleFlags(scheduleText);
    const long long count = fieldCount(entries, ';');
    std::optional<std::int64_t> next;
    for (long long i = 1; i <= count; ++i) {
        const std::optional<double> entry = parseTimeOfDay(textField(entries, ';', i), format);
        if (!entry) {
            continue;
        }
        const std::int64_t entryMs = std::llround(*entry * static_cast<double>(kDayMs));
        const std::int64_t untilMs = ((entryMs - nowMs) % kDayMs + kDayMs) % kDayMs;
        next = next ? std::min(*next, untilMs) : untilMs;
    }
    return next;
}

}  // namespace vintalo
