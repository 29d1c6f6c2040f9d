#pragma once

#include <string>
#include <vector>

#include "records/store_contents.h"

namespace vintalo {

// The last run of the script at `scriptPath` (matched by its real path) in a few
// Portuguese words for the tray tip and --status, with its local start time:
//   "03:00 concluída", "03:00 falhou na linha 2 (conectar)", "03:00 interrompida",
//   "03:00 concluída com falha HTTP na linha 5 (post)", "03:00 sem script",
//   "03:00 em curso". Empty when the script has no recorded run.
std::string lastRunSummary(const std::vector<RunRecord>& runs, const std::string& scriptPath);

// The last run of the script at `scriptPath` (matched by its real path), or null.
const RunRecord* lastRunOf(const std::vector<RunRecord>& runs, const std::string& scriptPath);

// The same for one run: its start's hour and minute, then its outcome.
std::string runSummary(const RunRecord& run);

}  // namespace vintalo
