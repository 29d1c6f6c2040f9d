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

}  // namespace vintalo
