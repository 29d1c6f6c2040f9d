#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "records/store_contents.h"

namespace vintalo {

// What --history prints without N.
inline constexpr std::size_t kDefaultHistoryRuns = 20;

// Where a run failed: "line 2 (conectar)", "line 2", or empty.
std::string failurePlace(const RunRecord& run);

// The columns of --history's table for one run: when (local time), trigger, outcome, line
// and command, duration, the script's path; "-" where the run has none.
std::vector<std::string> runColumns(const RunRecord& run);

// The last `count` of `runs` (oldest first, as read), newest first, as --history prints
// them in English: a header line, then one line a run, each column as wide as its longest
// text so that a long one ("second start", a long path) moves the columns after it for
// every line alike:
//   STARTED              TRIGGER   OUTCOME      LINE               DURATION  SCRIPT    VERIFIC...
//   2026-12-15 03:00:00  schedule  ended-early  line 2 (conectar)  12 s      /s/r.txt  still down
// when (local time), trigger, outcome, line and command, duration, the script's path, then
// the verification and the error where a run has them; "-" where a run has none.
// "No runs recorded." when there is none.
void printHistory(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out);

// One run as one JSON object: id, start (local ISO-8601), startMs, end, endMs,
// durationMs, script, trigger, outcome, line, command, error, verification; null where
// the run has none.
std::string historyJsonLine(const RunRecord& run);

// As printHistory, one JSON object a line; nothing at all when there is no run.
void printHistoryJson(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out);

}  // namespace vintalo
