#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "records/run_store.h"

namespace vintalo {

// The command-line readers of the store in `directory` (stateDirectory()). Each reads the
// store line by line, keeping only what it prints, prints to `out`, says on `err` why the
// store cannot be read, and returns the exit code: 0, or 1 when the store cannot be read.
// Only the last `readCap` bytes of the file are read; when it is larger, a note says so,
// after the text output or on `err` beside JSON or CSV.

// --history [N] [--json]
int printHistoryCommand(const std::string& directory, std::size_t count, bool json,
                        std::ostream& out, std::ostream& err,
                        std::size_t readCap = RunStore::kReadCap);

// --outages [--since DATE] [--csv]; `sinceMs` is parseLocalDate's reading of DATE.
int printOutagesCommand(const std::string& directory, std::optional<std::int64_t> sinceMs, bool csv,
                        std::ostream& out, std::ostream& err,
                        std::size_t readCap = RunStore::kReadCap);

// Without --since, the report covers this many days, today included.
inline constexpr int kReportDays = 30;
// The exit code when the report cannot be written.
inline constexpr int kExitReportNotWritten = 2;

// --report FILE [--since DATE]: writes the HTML report (reportPage) of the period from
// `sinceMs` (else the last kReportDays days) to `nowMs` to `file`, replacing it whole (a
// new file beside it renamed into place, made with the user's umask), and says on `out`
// where it went. Refuses, before reading anything, a file whose folder does not exist or
// that is a folder. Returns 0, 1 when the store cannot be read, kExitReportNotWritten when
// the file cannot be written.
int writeReportCommand(const std::string& directory, const std::string& file,
                       std::optional<std::int64_t> sinceMs, std::int64_t nowMs, std::ostream& out,
                       std::ostream& err, std::size_t readCap = RunStore::kReadCap);

}  // namespace vintalo
