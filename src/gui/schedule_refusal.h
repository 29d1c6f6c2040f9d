#pragma once

#include <QString>

#include "schedule/schedule.h"

namespace vintalo {

// Why the schedule dialog does not take a schedule, in a short line in the user's language;
// empty when it takes it. Refused is a text in which no entry can be read and that has no
// "now" (nothing would ever come due), as --check words it; with `forAutostart` also one
// with any entry that cannot be read, which --autostart refuses.
QString scheduleRefusal(const Schedule& schedule, bool forAutostart);

}  // namespace vintalo
