#pragma once

#include <string>
#include <vector>

#include "schedule/schedule.h"

namespace vintalo {

// Whether a schedule text can be taken, by the one rule every place that takes one follows
// (the command line, a second start, the schedule dialog, --autostart, --timer, --check):
// every entry written must read as a time of day, since one that does not can never come
// due, and the text must hold a time of day or "now". An empty entry (two separators side
// by side, a mark that stood alone between them, blanks only) is no entry.
struct ScheduleVerdict {
    // The entries, as written and in order, that can never come due.
    std::vector<std::string> deadEntries;
    // No entry can be read and there is no "now": nothing would ever come due.
    bool nothingDue = false;

    bool valid() const { return deadEntries.empty() && !nothingDue; }
};

ScheduleVerdict judgeSchedule(const Schedule& schedule);

// An entry with some text that does not read as a time of day.
bool canNeverComeDue(const ScheduleEntry& entry);

// Why the text is refused, in English for the command line and the log; empty when valid:
//   schedule entry "25:00" cannot be read and will never come due
//   schedule entries "25:00" and "19h30" cannot be read and will never come due
//   the schedule text holds no time of day and no "now": nothing would ever come due
std::string scheduleFaultText(const ScheduleVerdict& verdict);

}  // namespace vintalo
