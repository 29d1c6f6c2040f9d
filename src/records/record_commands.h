#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace vintalo {

// The command-line readers of the store in `directory` (stateDirectory()). Each prints to
// `out`, says on `err` why the store cannot be read, and returns the exit code: 0, or 1
// when the store cannot be read.

// --history [N] [--json]
int printHistoryCommand(const std::string& directory, std::size_t count, bool json,
                        std::ostream& out, std::ostream& err);

// --outages [--since DATE] [--csv]; `sinceMs` is parseLocalDate's reading of DATE.
int printOutagesCommand(const std::string& directory, std::optional<std::int64_t> sinceMs, bool csv,
                        std::ostream& out, std::ostream& err);

}  // namespace vintalo
