#include "schedule/schedule_verdict.h"

namespace vintalo {

bool canNeverComeDue(const ScheduleEntry& entry) {
    // Blanks are spaces alone, as the entry reader skips them.
    return !entry.timeOfDay && entry.text.find_first_not_of(' ') != std::string::npos;
}

ScheduleVerdict judgeSchedule(const Schedule& schedule) {
    ScheduleVerdict verdict;
    for (const ScheduleEntry& entry : schedule.entries) {
        if (canNeverComeDue(entry)) {
            verdict.deadEntries.push_back(entry.text);
        }
    }
    verdict.nothingDue = !schedule.now && !schedule.hasReadableEntry();
    return verdict;
}

std::string scheduleFaultText(const ScheduleVerdict& verdict) {
    const std::vector<std::string>& dead = verdict.deadEntries;
    if (!dead.empty()) {
        std::string names;
        for (std::size_t i = 0; i < dead.size(); ++i) {
            if (i > 0) {
                names += i + 1 == dead.size() ? " and " : ", ";
            }
            names += "\"" + dead[i] + "\"";
        }
        return (dead.size() == 1 ? "schedule entry " : "schedule entries ") + names +
               " cannot be read and will never come due";
    }
    if (verdict.nothingDue) {
        return "the schedule text holds no time of day and no \"now\": nothing would ever come "
               "due";
    }
    return {};
}

}  // namespace vintalo
