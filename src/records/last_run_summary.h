#pragma once

#include <string>
#include <vector>

#include "records/store_contents.h"

namespace vintalo {

// The last run of the script at `scriptPath` (matched by its real path) in a few words
// of the command line and the log, with its local start time: "03:00 completed",
// "03:00 failed at line 2 (conectar)", "03:00 interrupted", "03:00 completed with an HTTP
// failure at line 5 (post)", "03:00 no script", "03:00 running". Empty when the script
// has no recorded run. (The desktop words a run in its own language: gui/run_words.)
std::string lastRunSummary(const std::vector<RunRecord>& runs, const std::string& scriptPath);

// The last run of the script at `scriptPath` (matched by its real path), or null.
const RunRecord* lastRunOf(const std::vector<RunRecord>& runs, const std::string& scriptPath);

// The same for one run: its start's hour and minute, then its outcome.
std::string runSummary(const RunRecord& run);

}  // namespace vintalo
