#pragma once

#include <QString>

#include "schedule/schedule.h"

namespace vintalo {

// Why the schedule dialog does not take a schedule, in a short line in the user's language;
// empty when it takes it. The rule is the one of every start (judgeSchedule): the line
// names each entry that can never come due, or says that nothing would ever come due.
QString scheduleRefusal(const Schedule& schedule);

}  // namespace vintalo
