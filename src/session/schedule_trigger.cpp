/*
 * Wraps a parsed schedule as a trigger: dueNow tests it from lastCheck_, which start() reads
 * first, and asks for a run when an entry came due.
 */
#include "session/schedule_trigger.h"

namespace vintalo {

// format_ is declared before schedule_, so it is already filled when parseSchedule reads it.
ScheduleTrigger::ScheduleTrigger(Clock& clock, const std::string& text, RegionalTimeFormat format)
    : clock_(clock), format_(std::move(format)), schedule_(parseSchedule(text, format_)) {}

std::optional<std::time_t> ScheduleTrigger::nextDue() const {
    return nextDueTime(schedule_, std::time(nullptr));
}

std::optional<std::int64_t> ScheduleTrigger::msUntilWake() {
    return msUntilNextDue(schedule_, clock_.timeOfDay());
}

TriggerCall ScheduleTrigger::dueNow() {
    TriggerCall call;
    testSchedule(schedule_, clock_, lastCheck_, [&call] { call.runNow = true; });
    return call;
}

}  // namespace vintalo
