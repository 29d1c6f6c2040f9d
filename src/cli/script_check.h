#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "schedule/regional_time_format.h"

namespace vintalo {

class ScheduleStore;
class SecretStore;

struct CheckInput {
    std::string scriptPath;
    std::optional<std::string> scheduleText;
    RegionalTimeFormat timeFormat;
    // The moment the next due times are counted from.
    std::time_t now = 0;
    // Asked whether it holds each "${secret:…}" the script names; none: not asked.
    SecretStore* secrets = nullptr;
    // Where the schedules kept for scripts are, which a start without a schedule text
    // takes; none: nothing is kept.
    const ScheduleStore* keptSchedules = nullptr;
};

// The dry run of --check: lists the script's command lines (secrets masked) with
// warnings for lines a user most likely got wrong, and the schedule entries (those of the
// schedule text given, else of the one kept for the script) with the time each next comes
// due. No network, window or program start. Returns the exit code:
// 0 without warnings, 1 with some, 66 without a script file, where `missingNote`
// follows "no such file" (where else the program looked, missingScriptNote).
int checkScript(std::ostream& out, const CheckInput& input, const std::string& missingNote = {});

}  // namespace vintalo
