#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "records/store_contents.h"

namespace vintalo {

// Whether --since shows the outage: one that had not ended before `sinceMs` (an outage
// still going on, or whose end is unknown, always shows).
bool outageSince(const OutageRecord& outage, std::optional<std::int64_t> sinceMs);

// "ended", "ongoing", "unknown end".
std::string_view outageStateWord(OutageState state);

// One outage as --outages prints it, in English:
//   2026-12-15 03:00:00  2026-12-15 03:12:40  12 min 40 s  runs: 03:01:10 still down,
//   03:05:00 recovered  recovered: yes  probes: ping 192.168.1.1: timeout
// (one line); start, end ("ongoing", "unknown end"), duration, the runs made during it,
// whether one of them recovered the connection, what started that run ("fixed by:
// watch") and the outage's cause ("cause: internet") where the record knows them, each
// probe's last error.
std::string outageLine(const OutageRecord& outage);

// The outages `sinceMs` shows, oldest first, one a line; "No outages recorded." when none.
void printOutages(const std::vector<OutageRecord>& outages, std::optional<std::int64_t> sinceMs,
                  std::ostream& out);

// The same as CSV with a header row: start, end (local ISO-8601), state, duration_s,
// runs, recovered (yes/no), run_starts, probe_errors, cause ("unknown" for a record
// older than it), fixed_by (the trigger of the run after which the line came back, "run"
// where the record does not say; empty when it came back by itself).
void printOutagesCsv(const std::vector<OutageRecord>& outages, std::optional<std::int64_t> sinceMs,
                     std::ostream& out);

// One CSV field: quoted when it holds a comma, a quote, a line end or blanks at its
// ends, a quote doubled; and a text a spreadsheet would take for a formula (first
// character =, +, -, @) starts with a "'" so that it stays a text.
std::string csvField(std::string_view text);

}  // namespace vintalo
