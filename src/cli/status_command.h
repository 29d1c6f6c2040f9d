#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "schedule/regional_time_format.h"

namespace vintalo {

class ScheduleStore;

struct StatusInput {
    // The script as this start would run it (--script, or the one found by itself).
    std::string scriptPath;
    // Where the run records are (stateDirectory()).
    std::string stateDirectory;
    ScheduleStore& store;
    RegionalTimeFormat timeFormat;
    std::time_t now = 0;
};

// --status: the schedule, the next due time and the last run of the program that runs the
// script, asked over its socket; when none runs, the schedule kept for the script and its
// next due time. The last run comes from the run records either way. Returns 0, or 1 when
// the records cannot be read.
int printStatusCommand(const StatusInput& input, std::ostream& out, std::ostream& err);

}  // namespace vintalo
